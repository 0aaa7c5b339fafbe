/*
 * Drives the buffered reader over sources in memory: lines taken one at a time, a line longer than
 * the buffer, and a source that fails partway. Together they pin down that no byte is lost between
 * fills, between line and block reads, or before an error.
 */
#include "temel/tampon.hpp"

#include <gtest/gtest.h>

#include "testler/bellek_akis.hpp"

namespace zentrik {
namespace {

class BozukOkuyucu final : public Okuyucu {
  public:
    Sonuc<size_t> Read(char* tampon, size_t n) override {
        if (!verildi_ && n >= 2) {
            verildi_ = true;
            tampon[0] = 'a';
            tampon[1] = 'b';
            return size_t{2};
        }
        return hataDon(Hata("okunamadi"));
    }

  private:
    bool verildi_ = false;
};

TEST(Tampon, SatirlarTekTekOkunurFazlasiTampondaBekler) {
    auto kaynak = std::make_shared<test::BellekOkuyucu>("bir\niki\r\nuc");
    TamponluOkuyucu t(kaynak);
    EXPECT_EQ(t.boyut(), 4096u);
    EXPECT_EQ(t.satirOku(), "bir\n");
    // 4 bytes for "bir\n", 5 for "iki\r\n" and 2 for "uc".
    EXPECT_EQ(kaynak->okunan(), 11u);  // one read filled the buffer
    EXPECT_EQ(t.satirOku(), "iki\r\n");
    Hata h;
    EXPECT_EQ(t.satirOku(&h), "uc");
    EXPECT_FALSE(h);
    EXPECT_EQ(t.satirOku(), "");
}

TEST(Tampon, ParcaParcaGelenVeTampondanUzunSatir) {
    // The first line has 11 bytes and the buffer 4, so it cannot arrive in a single fill.
    auto kaynak = std::make_shared<test::BellekOkuyucu>(std::string(10, 'x') + "\nson", 3);
    TamponluOkuyucu t(kaynak, 4);
    EXPECT_EQ(t.satirOku(), std::string(10, 'x') + "\n");
    std::string kalan;
    char b[8];
    for (size_t n; (n = t.Read(b, sizeof b).value()) > 0;) kalan.append(b, n);
    EXPECT_EQ(kalan, "son");
}

TEST(Tampon, OkumaHatasiOkunaniBirakir) {
    TamponluOkuyucu t(std::make_shared<BozukOkuyucu>());
    Hata h;
    // "ab" has no line feed, so satirOku asks again and meets the error.
    EXPECT_EQ(t.satirOku(&h), "ab");
    EXPECT_EQ(h.metin(), "okunamadi");
}

}  // namespace
}  // namespace zentrik

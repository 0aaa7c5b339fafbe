#include "araclar/yuk-denemesi/is_uretici.hpp"

#include <gtest/gtest.h>

namespace zentrik::yuk {
namespace {

TEST(IsUretici, AyniNoAyniIs) {
    const IsTanimi a = isUret(17, 3, Karisim::karisik, 40);
    const IsTanimi b = isUret(17, 3, Karisim::karisik, 40);
    EXPECT_EQ(a.bicim, b.bicim);
    EXPECT_TRUE(a.govde == b.govde);
    EXPECT_FALSE(isUret(17, 4, Karisim::ham, 40).govde == isUret(17, 3, Karisim::ham, 40).govde);
}

TEST(IsUretici, KarisimdaIkiTurVeBoyutlar) {
    int fis = 0;
    size_t enKucuk = SIZE_MAX, enBuyuk = 0;
    for (int no = 1; no <= 2000; ++no) {
        const IsTanimi is = isUret(no, 1, Karisim::karisik, 40);
        if (is.bicim == "TERMAL") {
            ++fis;
            continue;
        }
        EXPECT_EQ(is.bicim, "HAM");
        enKucuk = std::min(enKucuk, is.govde.size());
        enBuyuk = std::max(enBuyuk, is.govde.size());
    }
    EXPECT_NEAR(fis, 600, 80);
    EXPECT_LT(enKucuk, 200u);
    EXPECT_GT(enBuyuk, 256u * 1024);
}

// The jobs of a run with seed 9 and 40-line receipts.
IsTanimi tohum9(Karisim k, int no) { return isUret(no, 9, k, 40); }

TEST(IsUretici, HamIsBaytBaytTaninir) {
    const auto isi = [](int no) { return tohum9(Karisim::ham, no); };
    const IsTanimi is = isi(5);
    const auto tam = baskiCoz(is.govde, isi);
    ASSERT_TRUE(tam.has_value());
    EXPECT_EQ(tam->no, 5);
    EXPECT_TRUE(tam->tam);

    std::string eksik = is.govde;
    eksik.erase(eksik.size() / 2, 1);
    EXPECT_FALSE(baskiCoz(eksik, isi)->tam);
    EXPECT_FALSE(baskiCoz(is.govde.substr(0, is.govde.size() - 1), isi)->tam);
    EXPECT_FALSE(baskiCoz("baska bir sey", isi).has_value());

    // A job of a size of its own is whole when it is the job its number stands for.
    const std::string buyuk = hamIs(8, 300000).govde;
    EXPECT_TRUE(baskiCoz(buyuk, [](int no) { return hamIs(no, 300000); })->tam);
    EXPECT_FALSE(baskiCoz(buyuk, [](int no) { return hamIs(no, 1000); })->tam);
}

TEST(IsUretici, FisinSonuIsaretiyleTamdir) {
    const auto isi = [](int no) { return tohum9(Karisim::fis, no); };
    EXPECT_EQ(isi(12).bicim, "TERMAL");
    // What the printer gets from a receipt: its raw steps around raster blocks.
    const std::string basilan =
        std::string("\x1b@ZSOAK-BAS 12;") + "\x1dv0 raster" + "ZSOAK-SON 12;";
    EXPECT_EQ(baskiCoz(basilan, isi)->no, 12);
    EXPECT_TRUE(baskiCoz(basilan, isi)->tam);
    EXPECT_FALSE(baskiCoz(basilan.substr(0, basilan.size() - 3), isi)->tam);
    // Asked about before and after: DLE EOT and GS ( H fn 48 are no print data.
    const std::string resimli = std::string("\x1b@ZSOAK-BAS 12;") +
                                std::string("\x1dv0\x00\x01\x00\x01\x00\xff", 9) + "ZSOAK-SON 12;";
    const std::string sorulu = std::string("\x10\x04\x01", 3) + resimli +
                               std::string("\x1d\x28\x48\x06\x00\x30\x30", 7) + "abcd" +
                               std::string("\x10\x04\x04", 3);
    EXPECT_TRUE(baskiCoz(sorulu, isi)->tam);
    EXPECT_FALSE(baskiCoz(sorulu + "x", isi)->tam);
}

// A raw job that does not speak ESC/POS is whole only byte for byte: an
// office printer gets nothing its job did not hold.
TEST(IsUretici, HamIsteSorguTamSayilmaz) {
    const auto isi = [](int no) { return tohum9(Karisim::ham, no); };
    const std::string govde = isi(5).govde;
    EXPECT_FALSE(baskiCoz(std::string("\x10\x04\x01", 3) + govde, isi)->tam);
}

}  // namespace
}  // namespace zentrik::yuk

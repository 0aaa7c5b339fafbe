/*
 * Tests autostart registration in two ways: the Otobaslat cases write to the real Run key and read
 * the value back, while the OtobaslatAdimlari cases use substitutes that log each step, so that
 * order, arguments and failures can be checked. The registry cases share two value names, so the
 * fixture deletes both before and after each test. The last case runs konsolGizle without a
 * console window.
 */
#include "ajan/baslangic_windows.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "ajan/baslangic.hpp"
#include "temel/winapi_windows.hpp"

namespace zentrik {
namespace {

using ::testing::AnyOf;
using ::testing::ElementsAre;

constexpr const wchar_t* kRun = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// Against the registry of the Wine prefix.
class Otobaslat : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kRun, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &run_, nullptr),
                  ERROR_SUCCESS);
        // Leftovers of an interrupted run would otherwise count as results; an absent value only
        // gives an error code, which is ignored.
        RegDeleteValueW(run_, L"ZentrikAjan");
        RegDeleteValueW(run_, L"HarvoldenAjan");
    }
    void TearDown() override {
        RegDeleteValueW(run_, L"ZentrikAjan");
        RegDeleteValueW(run_, L"HarvoldenAjan");
        RegCloseKey(run_);
    }

    struct Deger {
        DWORD tur = 0;
        std::vector<BYTE> veri;
    };
    // Gives nullopt when the value cannot be queried, which is how the tests see a deletion. The
    // first query passes no buffer and yields type and size; the second fills a buffer of that
    // size.
    std::optional<Deger> oku(const wchar_t* ad) {
        Deger d;
        DWORD boyut = 0;
        if (RegQueryValueExW(run_, ad, nullptr, &d.tur, nullptr, &boyut) != ERROR_SUCCESS) {
            return std::nullopt;
        }
        d.veri.resize(boyut);
        EXPECT_EQ(RegQueryValueExW(run_, ad, nullptr, &d.tur, d.veri.data(), &boyut),
                  ERROR_SUCCESS);
        return d;
    }
    // Keeps the terminating zero in the result, so a value stored without it compares unequal.
    static std::wstring metin(const Deger& d) {
        return std::wstring(reinterpret_cast<const wchar_t*>(d.veri.data()),
                            d.veri.size() / sizeof(wchar_t));
    }

    HKEY run_ = nullptr;
};

TEST_F(Otobaslat, DegerYaziliEskiDegerSilinir) {
    const std::wstring eski = L"C:\\Harvolden\\ajan.exe";
    ASSERT_EQ(RegSetValueExW(run_, L"HarvoldenAjan", 0, REG_SZ,
                             reinterpret_cast<const BYTE*>(eski.c_str()),
                             static_cast<DWORD>((eski.size() + 1) * 2)),
              ERROR_SUCCESS);

    ASSERT_EQ(otomatikBaslatKaydet("C:\\Program Files\\Zentrik Ajan\\zentrik-ajan.exe"), Hata());

    const auto d = oku(L"ZentrikAjan");
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->tur, static_cast<DWORD>(REG_SZ));
    // The stored bytes are the text and its terminating zero unit.
    EXPECT_EQ(
        metin(*d),
        std::wstring(L"\"C:\\Program Files\\Zentrik Ajan\\zentrik-ajan.exe\" --sessiz") + L'\0');
    EXPECT_FALSE(oku(L"HarvoldenAjan").has_value());
}

TEST_F(Otobaslat, YenidenKayitMetniDegistirir) {
    ASSERT_EQ(otomatikBaslatKaydet("C:\\eski\\zentrik-ajan.exe"), Hata());
    ASSERT_EQ(otomatikBaslatKaydet("C:\\Kullanıcılar\\Şule\\Masaüstü\\zentrik-ajan.exe"), Hata());
    const auto d = oku(L"ZentrikAjan");
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(metin(*d), std::wstring(L"\"C:\\Kullan\u0131c\u0131lar\\\u015eule\\Masa\u00fcst\u00fc"
                                      L"\\zentrik-ajan.exe\" --sessiz") +
                             L'\0');
    EXPECT_FALSE(oku(L"HarvoldenAjan").has_value());
}

// Substitutes record what passes and fail where a test asks them to.
struct SahteKayit {
    // Results of the open and write substitutes; a test changes one to make that step fail.
    LSTATUS acma = ERROR_SUCCESS;
    LSTATUS yazma = ERROR_SUCCESS;
    // Steps in call order, such as "yaz ZentrikAjan", so one comparison covers both what ran and
    // when.
    std::vector<std::string> cagrilar;
    std::wstring yazilan;
    DWORD boyut = 0;
    // An arbitrary non-null mark that shows whether later calls get the key the open gave.
    HKEY anahtar = reinterpret_cast<HKEY>(0x1234);

    // The lambdas capture this, so the object must outlive the table made from it.
    KayitCagrilari cagrilari() {
        return {
            [this](HKEY kok, LPCWSTR alt, DWORD ayrilmis, LPWSTR sinif, DWORD secenek,
                   REGSAM erisim, LPSECURITY_ATTRIBUTES guvenlik, PHKEY sonuc, LPDWORD durum) {
                cagrilar.push_back("ac");
                EXPECT_EQ(kok, HKEY_CURRENT_USER);
                EXPECT_EQ(std::wstring(alt), kRun);
                EXPECT_EQ(ayrilmis, 0u);
                EXPECT_EQ(sinif, nullptr);
                EXPECT_EQ(secenek, 0u);
                // The right to set values also covers deleting them, so no wider access is asked
                // for.
                EXPECT_EQ(erisim, static_cast<REGSAM>(KEY_SET_VALUE));
                EXPECT_EQ(guvenlik, nullptr);
                EXPECT_EQ(durum, nullptr);
                // On failure the caller's handle stays null, as nothing was opened.
                if (acma == ERROR_SUCCESS) *sonuc = anahtar;
                return acma;
            },
            [this](HKEY k, LPCWSTR ad, DWORD ayrilmis, DWORD tur, const BYTE* veri, DWORD n) {
                cagrilar.push_back("yaz " + dar(ad));
                EXPECT_EQ(k, anahtar);
                EXPECT_EQ(ayrilmis, 0u);
                EXPECT_EQ(tur, static_cast<DWORD>(REG_SZ));
                yazilan.assign(reinterpret_cast<const wchar_t*>(veri), n / sizeof(wchar_t));
                boyut = n;
                return yazma;
            },
            [this](HKEY k, LPCWSTR ad) {
                cagrilar.push_back("sil " + dar(ad));
                EXPECT_EQ(k, anahtar);
                return LSTATUS{ERROR_FILE_NOT_FOUND};
            },
            [this](HKEY k) {
                cagrilar.push_back("kapat");
                EXPECT_EQ(k, anahtar);
                return LSTATUS{ERROR_SUCCESS};
            },
        };
    }
};

TEST(OtobaslatAdimlari, BasariliKayit) {
    SahteKayit s;
    // An absent legacy value (the substitute's delete fails) is fine.
    EXPECT_EQ(otomatikBaslatKaydet(s.cagrilari(), "C:\\a b\\ajan.exe"), Hata());
    EXPECT_THAT(s.cagrilar, ElementsAre("ac", "yaz ZentrikAjan", "sil HarvoldenAjan", "kapat"));
    const std::wstring beklenen = L"\"C:\\a b\\ajan.exe\" --sessiz";
    // The text has 26 characters: 52 bytes, plus 2 for the terminating zero, make 54.
    EXPECT_EQ(s.boyut, 2 * beklenen.size() + 2);
    EXPECT_EQ(s.yazilan, beklenen + L'\0');
}

TEST(OtobaslatAdimlari, AnahtarAcilamazsaBaskaAdimYok) {
    SahteKayit s;
    s.acma = ERROR_ACCESS_DENIED;
    const Hata h = otomatikBaslatKaydet(s.cagrilari(), "C:\\ajan.exe");
    // The text after the colon comes from the system, and two wordings are accepted.
    EXPECT_THAT(h.metin(), AnyOf("Run anahtari acilamadi: Access is denied.",
                                 "Run anahtari acilamadi: Access denied."));
    EXPECT_THAT(s.cagrilar, ElementsAre("ac"));
}

TEST(OtobaslatAdimlari, YazilamazsaEskiDegerKalirAnahtarKapanir) {
    SahteKayit s;
    // A code without a system text, so the message falls back to the number itself.
    s.yazma = 1234567;
    const Hata h = otomatikBaslatKaydet(s.cagrilari(), "C:\\ajan.exe");
    EXPECT_EQ(h.metin(), "Run degeri yazilamadi: winapi error #1234567");
    // No deletion follows a failed write, yet the key is still closed.
    EXPECT_THAT(s.cagrilar, ElementsAre("ac", "yaz ZentrikAjan", "kapat"));
}

TEST(OtobaslatAdimlari, SifirKarakterliYolYazilmaz) {
    SahteKayit s;
    // The explicit length keeps the text from ending at the zero: 4 characters, the zero and 5
    // more make 10.
    const Hata h = otomatikBaslatKaydet(s.cagrilari(), std::string("C:\\a\0b.exe", 10));
    EXPECT_EQ(h.metin(), "yol sifir karakteri iceriyor");
    // The path is checked after the open, so the key still has to be closed although nothing is
    // written.
    EXPECT_THAT(s.cagrilar, ElementsAre("ac", "kapat"));
}

TEST(KonsolGizle, PencereYokkenSessizce) {
    // The case needs a process without a console; with one, it fails here before anything is
    // hidden.
    ASSERT_EQ(GetConsoleWindow(), nullptr);
    konsolGizle();
}

}  // namespace
}  // namespace zentrik

#include "temel/yeniden_deneme.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace zentrik {
namespace {

using namespace std::chrono_literals;

// 1994-11-06 08:49:37 UTC, the day of the standard's own example.
const DuvarZamani ornekAn =
    std::chrono::sys_days(std::chrono::year(1994) / 11 / 6) + 8h + 49min + 37s;

struct TitretSatiri {
    Sure enUzun;
    double sapma;
    Sure beklenen;
};

TEST(Titret, YaridanTamaKadarMilisaniyeyle) {
    const std::vector<TitretSatiri> tablo{
        {1s, 0.0, 1s},
        {1s, 1.0, 500ms},
        {1s, 0.5, 750ms},
        {30s, 0.0, 30s},
        {30s, 1.0, 15s},
        {16s, 0.2, 14400ms},
        // A draw outside the range stays inside the bounds.
        {2s, 7.0, 1s},
        {2s, -1.0, 2s},
        // Whole milliseconds, never past the value nor under its half.
        {1001us, 0.0, 1ms},
        {3ms + 1us, 1.0, 2ms},
        {2s + 999us, 0.0, 2s},
        {Sure::zero(), 0.5, Sure::zero()},
    };
    for (const TitretSatiri& s : tablo) {
        SabitZar zar(s.sapma);
        EXPECT_EQ(titret(s.enUzun, zar), s.beklenen) << s.enUzun.count() << " " << s.sapma;
    }
}

// The process's own draws stay inside the bounds and do not repeat one value.
TEST(Titret, SurecZariSinirlarIcindeDagitir) {
    std::set<Sure> gorulen;
    for (int i = 0; i < 1000; ++i) {
        const Sure d = titret(30s, surecZari());
        ASSERT_GE(d, 15s);
        ASSERT_LE(d, 30s);
        gorulen.insert(d);
    }
    EXPECT_GT(gorulen.size(), 500u);
}

TEST(IstenenBekleme, EnAzIstenenEnCokYarisiKadarFazlasiOnDakikadaKesilir) {
    const std::vector<TitretSatiri> tablo{
        {15s, 0.0, 15s},     {15s, 1.0, 22500ms},     {15s, 0.5, 18750ms},
        {2s, 1.0, 3s},       {Sure::zero(), 1.0, 0s}, {500s, 1.0, 10min},
        {10min, 0.0, 10min}, {24h, 1.0, 10min},       {-5s, 1.0, 0s},
    };
    for (const TitretSatiri& s : tablo) {
        SabitZar zar(s.sapma);
        EXPECT_EQ(istenenBekleme(s.enUzun, zar), s.beklenen) << s.enUzun.count() << " " << s.sapma;
    }
}

struct OkumaSatiri {
    const char* deger;
    std::optional<Sure> beklenen;
};

TEST(YenidenDeneOku, SaniyelerVeHttpTarihleri) {
    const std::vector<OkumaSatiri> tablo{
        {"0", 0s},
        {"15", 15s},
        {" 120\t", 120s},
        {"0000042", 42s},
        {"600", 10min},
        {"601", 10min},
        {"99999999999999999999999999", 10min},
        // IMF-fixdate, and the two obsolete forms, 75 s ahead.
        {"Sun, 06 Nov 1994 08:50:52 GMT", 75s},
        {"Sunday, 06-Nov-94 08:50:52 GMT", 75s},
        {"Sun Nov  6 08:50:52 1994", 75s},
        {"Sun Nov 16 08:49:37 1994", 10min},
        // A date already past asks for no wait.
        {"Sun, 06 Nov 1994 08:49:36 GMT", 0s},
        {"Thu, 01 Jan 1970 00:00:00 GMT", 0s},
        {"Fri, 31 Dec 9999 23:59:59 GMT", 10min},
        {"Sat, 31 Dec 1994 23:59:60 GMT", 10min},
        // Neither form.
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"-5", std::nullopt},
        {"+5", std::nullopt},
        {"1.5", std::nullopt},
        {"15 s", std::nullopt},
        {"0x10", std::nullopt},
        {"yarin", std::nullopt},
        {"Sun, 06 Nov 1994 08:50:52 UTC", std::nullopt},
        {"sun, 06 Nov 1994 08:50:52 GMT", std::nullopt},
        {"Sun, 6 Nov 1994 08:50:52 GMT", std::nullopt},
        {"Sun, 31 Feb 1994 08:50:52 GMT", std::nullopt},
        {"Sun, 06 Nov 1994 24:00:00 GMT", std::nullopt},
        {"Sun, 06 Nov 1994 08:60:00 GMT", std::nullopt},
        {"Sun, 06 Nov 1994 08:50:52 GMT x", std::nullopt},
        {"Sun, 06 Foo 1994 08:50:52 GMT", std::nullopt},
        {"Sun Nov 6 08:50:52 1994", std::nullopt},
        {"Sun, 06-Nov-94 08:50:52 GMT", std::nullopt},
    };
    for (const OkumaSatiri& s : tablo) {
        EXPECT_EQ(yenidenDeneOku(s.deger, ornekAn), s.beklenen) << '"' << s.deger << '"';
    }
}

// A two-digit year lies within 50 years ahead of the reader's year, else a century back.
TEST(YenidenDeneOku, IkiBasamakliYilEnCokElliYilIleride) {
    const DuvarZamani an2026 = std::chrono::sys_days(std::chrono::year(2026) / 12 / 18);
    EXPECT_EQ(yenidenDeneOku("Friday, 18-Dec-26 00:01:00 GMT", an2026), 60s);
    EXPECT_EQ(yenidenDeneOku("Friday, 18-Dec-76 00:01:00 GMT", an2026), 10min);
    // 2077 would be more than 50 years ahead: it is 1977, long past.
    EXPECT_EQ(yenidenDeneOku("Friday, 18-Dec-77 00:01:00 GMT", an2026), 0s);
}

}  // namespace
}  // namespace zentrik

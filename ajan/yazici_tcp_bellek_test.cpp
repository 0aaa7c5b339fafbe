/*
 * Checks the printer memory without sleeping: each test passes made-up times counted from `t0`, so
 * expiry can be tried at its exact boundary. The tests cover forgetting and relearning answers,
 * state changes with the listing, and the low-paper notice. Each builds its own memory, so nothing
 * carries over between them.
 */
#include "ajan/yazici_tcp_bellek.hpp"

#include <gtest/gtest.h>

namespace zentrik {
namespace {

using namespace std::chrono_literals;

// Well past the zero time an unwritten record carries, by more than either period used here.
const Zaman t0 = Zaman{} + 100h;

TEST(TcpYaziciBellegi, OgrenilenBirSureSonraUnutulur) {
    TcpYaziciBellegi b(10min, 1h);
    EXPECT_EQ(b.durumSorgusu("a:9100", t0), Yetenek::bilinmiyor);
    EXPECT_TRUE(b.durumSorgusuOgrenildi("a:9100", Yetenek::yok, t0));
    EXPECT_EQ(b.durumSorgusu("a:9100", t0 + 9min), Yetenek::yok);
    EXPECT_EQ(b.durumSorgusu("b:9100", t0 + 9min), Yetenek::bilinmiyor);
    // Learning about status queries leaves the confirmation answer of the same address unknown.
    EXPECT_EQ(b.onay("a:9100", t0), Yetenek::bilinmiyor);
    EXPECT_EQ(b.durumSorgusu("a:9100", t0 + 10min), Yetenek::bilinmiyor);
    // Asked again and still silent: known already, no news for the log.
    EXPECT_FALSE(b.durumSorgusuOgrenildi("a:9100", Yetenek::yok, t0 + 10min));
    // The repeat at 10 minutes renewed the time, so the answer is 9 minutes old here, not 19.
    EXPECT_EQ(b.durumSorgusu("a:9100", t0 + 19min), Yetenek::yok);
    // Answering now is news; going silent again is news again.
    EXPECT_TRUE(b.durumSorgusuOgrenildi("a:9100", Yetenek::var, t0 + 20min));
    EXPECT_TRUE(b.durumSorgusuOgrenildi("a:9100", Yetenek::yok, t0 + 21min));

    EXPECT_TRUE(b.onayOgrenildi("a:9100", Yetenek::var, t0));
    EXPECT_FALSE(b.onayOgrenildi("a:9100", Yetenek::var, t0 + 1min));
    EXPECT_EQ(b.onay("a:9100", t0 + 5min), Yetenek::var);
}

TEST(TcpYaziciBellegi, DurumDegisimleriVeSonSaatinYazicilari) {
    TcpYaziciBellegi b(10min, 1h);
    const EscposDurumu hazir{}, kagitsiz{YaziciDurumu::kagitYok, "", false};
    const EscposDurumu kapak{YaziciDurumu::hata, "kapak acik", false};
    EXPECT_TRUE(b.durumGoruldu("a:9100", hazir, t0));
    EXPECT_FALSE(b.durumGoruldu("a:9100", hazir, t0 + 1min));
    EXPECT_TRUE(b.durumGoruldu("a:9100", kagitsiz, t0 + 2min));
    EXPECT_TRUE(b.durumGoruldu("a:9100", kapak, t0 + 3min));
    EXPECT_TRUE(b.durumGoruldu("b:9100", hazir, t0 + 30min));
    // A printer known only as silent has no state to list.
    static_cast<void>(b.durumSorgusuOgrenildi("c:9100", Yetenek::yok, t0 + 30min));

    // The last checks are 37 and 10 minutes old; a:9100 shows only its latest state.
    EXPECT_EQ(
        b.sonKullanilanlar(t0 + 40min),
        (std::vector<AgYazicisi>{{"a:9100", YaziciDurumu::hata}, {"b:9100", YaziciDurumu::hazir}}));
    // Exactly one hour after its last check a:9100 drops out, while b:9100 is 33 minutes old.
    EXPECT_EQ(b.sonKullanilanlar(t0 + 3min + 1h),
              (std::vector<AgYazicisi>{{"b:9100", YaziciDurumu::hazir}}));
    EXPECT_TRUE(b.sonKullanilanlar(t0 + 31min + 1h).empty());
}

TEST(TcpYaziciBellegi, KagitAzalmasiBirKezSoylenir) {
    TcpYaziciBellegi b;
    // The single false in fifth place ends the first run, so the last true is reported again.
    const bool sirayla[] = {false, true, true, true, false, true};
    const bool beklenen[] = {false, true, false, false, false, true};
    for (size_t i = 0; i < std::size(sirayla); ++i) {
        EXPECT_EQ(b.kagitAzaldiYeni("a:9100", sirayla[i]), beklenen[i]) << i;
    }
    EXPECT_TRUE(b.kagitAzaldiYeni("b:9100", true));
}

}  // namespace
}  // namespace zentrik

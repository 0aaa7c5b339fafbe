#include "araclar/filo-benzetimi/benzetim.hpp"

#include <gtest/gtest.h>

namespace zentrik::filo {
namespace {

using namespace std::chrono_literals;

// Without the draw the fleet moves as one: every agent asks at 1, 3, 7, 15,
// 31 s and then every 30 s, and all of it comes back in the same second.
TEST(Benzetim, CekilisizFiloBirlikteHareketEder) {
    SabitZar zar;
    const Olcum o = benzet({.ajanSayisi = 50, .kesinti = 300s, .yenidenDene = {}}, zar);
    EXPECT_EQ(o.kesintideEnYogunSaniye, 50);
    EXPECT_EQ(o.donusteEnYogunSaniye, 50);
    // 1, 3, 7, 15, 31, 61, 91, ..., 271 fail; 301 is back.
    EXPECT_EQ(o.kesintideIstek, 50 * 13);
    EXPECT_EQ(o.yuzde99, 1s);
    EXPECT_EQ(o.hepsi, 1s);
}

// The cut itself carries no Retry-After: 1 s, then 15 s each while the
// back-off is shorter (16, 31, 46), 16 s (62), then 30 s until 302.
TEST(Benzetim, RetryAfterCekilisizBeklemeleriUzatir) {
    SabitZar zar;
    const Olcum o = benzet({.ajanSayisi = 50, .kesinti = 300s, .yenidenDene = 15s}, zar);
    EXPECT_EQ(o.kesintideIstek, 50 * 12);
    EXPECT_EQ(o.hepsi, 2s);
}

// Drawn, the fleet spreads out: none of it comes back later than the
// longest back-off allows, and no second after the return holds more than a
// small share of it.
TEST(Benzetim, CekilisFiloyuYayar) {
    TohumluZar zar(1);
    const int64_t n = 10000;
    const Olcum o = benzet({.ajanSayisi = n, .kesinti = 300s, .yenidenDene = {}}, zar);
    EXPECT_LE(o.hepsi, 30s);
    EXPECT_LT(o.yuzde99, o.hepsi);
    EXPECT_LT(o.donusteEnYogunSaniye, n / 10);
    EXPECT_LT(o.kesintideEnYogunSaniye, n);
}

}  // namespace
}  // namespace zentrik::filo

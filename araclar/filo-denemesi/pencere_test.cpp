#include "araclar/filo-denemesi/pencere.hpp"

#include <gtest/gtest.h>

namespace zentrik::filo {
namespace {

TEST(Pencere, EnYogunPencereHerhangiBirAndaBaslayabilir) {
    struct Durum {
        std::vector<int64_t> anlar;
        int64_t bas, son, genislik, beklenen;
    };
    const Durum durumlar[] = {
        {{}, 0, 1000, 100, 0},
        // Not aligned to whole tenths: 150..249 holds three.
        {{150, 180, 249, 260}, 0, 1000, 100, 3},
        // The window's end is open: 100 falls outside [0, 100).
        {{0, 50, 100}, 0, 1000, 100, 2},
        // Out of order, with the same millisecond twice.
        {{900, 10, 905, 10, 950}, 0, 1000, 100, 3},
        // Only what lies in [bas, son) counts.
        {{990, 995, 1000, 1001, 1002}, 0, 1000, 100, 2},
        {{990, 995, 1000, 1001, 1002}, 1000, 2000, 1000, 3},
    };
    for (const Durum& d : durumlar) {
        EXPECT_EQ(enYogun(d.anlar, d.bas, d.son, d.genislik), d.beklenen)
            << d.bas << ".." << d.son << " / " << d.genislik;
    }
}

std::vector<KayitliIstek> kayit() {
    return {
        {100, "ajan-1", "/ajan/isler", true},              // turned away: not back
        {150, "ajan-2", "/ajan/isler/is-1/sonuc", false},  // a result, not a poll
        {300, "ajan-1", "/ajan/isler", false},
        {350, "", "/ajan/isler", false},  // no agent's token
        {900, "ajan-2", "/ajan/isler", false},
        {950, "ajan-1", "/ajan/isler", false},
    };
}

TEST(Pencere, HepsininDonusuSonAjaninIlkYoklamasidir) {
    EXPECT_EQ(hepsininDonusu(kayit(), {"ajan-1", "ajan-2"}, 50), 850);
    EXPECT_EQ(hepsininDonusu(kayit(), {"ajan-1"}, 50), 250);
    EXPECT_EQ(hepsininDonusu(kayit(), {"ajan-1", "ajan-2", "ajan-3"}, 50), std::nullopt);
    EXPECT_EQ(hepsininDonusu(kayit(), {"ajan-1", "ajan-2"}, 901), std::nullopt);
}

TEST(Pencere, BakimdanSonrakiEnKisaBeklemeAjanAjanOlculur) {
    EXPECT_EQ(bakimdanSonraEnKisa(kayit()), 200);
    std::vector<KayitliIstek> k = kayit();
    // Another agent's request in between does not shorten the wait.
    k.insert(k.begin() + 1, KayitliIstek{120, "ajan-3", "/ajan/isler", true});
    k.push_back({15120, "ajan-3", "/ajan/isler", false});
    EXPECT_EQ(bakimdanSonraEnKisa(k), 200);
    k.erase(k.begin());
    EXPECT_EQ(bakimdanSonraEnKisa(k), 15000);
    EXPECT_EQ(bakimdanSonraEnKisa({{100, "ajan-1", "/ajan/isler", true}}), std::nullopt);
}

TEST(Pencere, AnlarYarimAcikAraliktandir) {
    EXPECT_EQ(anlar(kayit(), 150, 900), (std::vector<int64_t>{150, 300, 350}));
}

}  // namespace
}  // namespace zentrik::filo

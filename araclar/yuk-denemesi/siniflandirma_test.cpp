/*
 * Checks the rules that turn printer copies and a kept result into a class, then the same rules
 * over a whole run. The first test gives siniflandir one job at a time; the second gives
 * isleriSiniflandir numbered copies, results and kills, and compares both the classes and the kill
 * summary. Both are tables whose row index is printed when a check fails.
 */
#include "araclar/yuk-denemesi/siniflandirma.hpp"

#include <gtest/gtest.h>

namespace zentrik::yuk {
namespace {

TEST(Siniflandirma, KopyalarVeSonuc) {
    // The two flags are independent: a printer may reset the connection before or after the last
    // byte came. Either way a job reported printed is classed as reset, not as printed or wrong.
    const Kopya tam{true, false}, kesik{false, false}, sifirlanan{false, true},
        tamSifirlanan{true, true};
    const test::IsSonucu basildi{true, ""}, zamanAsimi{false, "yaziciya yazilamadi: zaman asimi"},
        durdu{false, std::string(durduMetni)};
    struct Vaka {
        std::vector<Kopya> kopyalar;
        std::optional<test::IsSonucu> sonuc;
        IsSinifi beklenen;
    };
    // The number of copies is judged first, so two copies give ikiKez whatever the result says.
    // The last row's text is only the beginning of durduMetni; the match is exact, so it counts as
    // an ordinary failure and gives basilamadi, not kesildi.
    const std::vector<Vaka> vakalar = {
        {{tam}, basildi, IsSinifi::basildi},
        {{}, zamanAsimi, IsSinifi::basilamadi},
        {{kesik}, zamanAsimi, IsSinifi::basilamadi},
        {{kesik}, durdu, IsSinifi::kesildi},
        {{tam}, durdu, IsSinifi::durdu},
        {{}, durdu, IsSinifi::durdu},
        {{sifirlanan}, basildi, IsSinifi::sifirlandi},
        {{tamSifirlanan}, basildi, IsSinifi::sifirlandi},
        {{sifirlanan}, zamanAsimi, IsSinifi::basilamadi},
        {{tam, tam}, basildi, IsSinifi::ikiKez},
        {{kesik, tam}, basildi, IsSinifi::ikiKez},
        {{kesik, kesik}, durdu, IsSinifi::ikiKez},
        {{tam}, std::nullopt, IsSinifi::sonucsuz},
        {{}, basildi, IsSinifi::yanlis},
        {{kesik}, basildi, IsSinifi::yanlis},
        {{tam}, zamanAsimi, IsSinifi::yanlis},
        {{kesik}, test::IsSonucu{false, "baski sirasinda ajan durdu"}, IsSinifi::basilamadi},
    };
    for (size_t i = 0; i < vakalar.size(); ++i) {
        EXPECT_EQ(siniflandir(vakalar[i].kopyalar, vakalar[i].sonuc), vakalar[i].beklenen)
            << "vaka " << i;
    }
}

// Every job of a run from the copies of all printers, and what each kill met.
TEST(Siniflandirma, KosununIsleriVeOldurmeleri) {
    const Kopya tam{true, false}, kesik{false, false};
    const test::IsSonucu basildi{true, ""}, zamanAsimi{false, "yaziciya yazilamadi: zaman asimi"},
        durdu{false, std::string(durduMetni)};
    using Turler = std::map<OldurmeTuru, std::pair<size_t, size_t>>;
    struct Vaka {
        std::vector<YaziciKopyasi> kopyalar;
        std::vector<std::optional<test::IsSonucu>> sonuclar;
        std::vector<Oldurme> oldurmeler;
        // Indexed by job number - 1, with one entry for each result, including jobs without a
        // copy.
        std::vector<IsSinifi> siniflar;
        Turler turler;
        size_t kesilen, yanlisBildirilen;
    };
    // The summary holds an entry for every kind even when nothing was killed, so a run without
    // kills compares equal to three zero pairs, not to an empty map.
    const Turler hicOldurme = {{OldurmeTuru::onaysiz, {0, 0}},
                               {OldurmeTuru::baskida, {0, 0}},
                               {OldurmeTuru::rastgele, {0, 0}}};
    // In the second row four kills are mid-print and three came at their moment, hence {4, 3}. Job
    // 2 has a whole copy and job 4 has none, so neither counts as cut; jobs 1 and 3 do, which
    // makes kesilen 2. Job 1 is reported as cut, job 3 as a timeout, which makes yanlisBildirilen
    // 1.
    const std::vector<Vaka> vakalar = {
        // Copies of one job from different connections come together; a job
        // no printer got still has its class.
        {{{1, tam}, {2, tam}, {3, tam}, {2, kesik}},
         {basildi, basildi, std::nullopt, zamanAsimi},
         {},
         {IsSinifi::basildi, IsSinifi::ikiKez, IsSinifi::sonucsuz, IsSinifi::basilamadi},
         hicOldurme,
         0,
         0},
        // A kill mid-print counts as cutting its job only when part of it
        // came, and as told wrong when the result says other than cut.
        {{{1, kesik}, {2, tam}, {3, kesik}},
         {durdu, durdu, zamanAsimi, basildi},
         {{OldurmeTuru::onaysiz, true},
          {OldurmeTuru::baskida, true, 1},
          {OldurmeTuru::baskida, false, 2},
          {OldurmeTuru::baskida, true, 3},
          {OldurmeTuru::baskida, true, 4},
          {OldurmeTuru::rastgele}},
         {IsSinifi::kesildi, IsSinifi::durdu, IsSinifi::basilamadi, IsSinifi::yanlis},
         {{OldurmeTuru::onaysiz, {1, 1}},
          {OldurmeTuru::baskida, {4, 3}},
          {OldurmeTuru::rastgele, {1, 0}}},
         2,
         1},
    };
    for (size_t i = 0; i < vakalar.size(); ++i) {
        const Vaka& v = vakalar[i];
        const Siniflandirma s = isleriSiniflandir(v.kopyalar, v.sonuclar, v.oldurmeler);
        EXPECT_EQ(s.siniflar, v.siniflar) << "vaka " << i;
        EXPECT_EQ(s.oldurmeler.turler, v.turler) << "vaka " << i;
        EXPECT_EQ(s.oldurmeler.kesilen, v.kesilen) << "vaka " << i;
        EXPECT_EQ(s.oldurmeler.yanlisBildirilen, v.yanlisBildirilen) << "vaka " << i;
    }
}

}  // namespace
}  // namespace zentrik::yuk

/*
 * Checks how a spooled job is followed to its end, with a scripted job in place of the spooler and
 * a virtual clock in place of real waiting. The follow-up polls the job, and each answer comes
 * from the script step that the clock has reached. Job and context must share one clock, or the
 * script would not advance with the waits. The tests then compare the returned error, the moment
 * of removal and the time passed, which are exact because only the virtual clock counts.
 */
#include "ajan/spooler_takibi.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "testler/sanal_saat.hpp"

namespace zentrik {
namespace {

using namespace std::chrono_literals;
using enum IsAsamasi;
using enum YaziciDurumu;

// What the spooler says from `an` on, until the next step.
struct Adim {
    Sure an;
    IsHali is;
    // Asked for when the job waits, was dropped, or is stuck; in the last case only if the job has
    // no text of its own.
    KuyrukHali kuyruk;
};

// A job whose state follows a script over the (virtual) time since the
// follow-up began. Once taken out, the job is gone.
class SenaryoluIs final : public SpoolerIsi {
  public:
    // Script time starts here, not at the first poll, so the clock must not move between building
    // the job and following it.
    SenaryoluIs(Saat& saat, std::vector<Adim> adimlar)
        : saat_(saat), basla_(saat.simdi()), adimlar_(std::move(adimlar)) {}

    // The hook runs before the step is chosen, so a test can act at a given poll and the follow-up
    // still gets that poll's answer.
    IsHali isHali() override {
        ++yoklama;
        if (silindigiAn) return {yok, hata, {}};
        if (yoklamada) yoklamada(gecen());
        return adim().is;
    }
    KuyrukHali kuyrukHali() override { return adim().kuyruk; }
    // The moment is recorded even when the removal is set to fail, so it marks the attempt and not
    // its success.
    Hata sil() override {
        silindigiAn = gecen();
        return silmeHatasi;
    }

    Sure gecen() { return saat_.simdi() - basla_; }

    int yoklama = 0;
    std::optional<Sure> silindigiAn;
    Hata silmeHatasi;
    std::function<void(Sure)> yoklamada;

  private:
    // The last listed step whose time has come wins, so steps must be in rising order and there
    // must be at least one. With steps at 0s and 4s, 3690ms still gives the first and 5541ms the
    // second. Before the first step's time, the first is used all the same.
    const Adim& adim() {
        const Sure t = gecen();
        const Adim* a = &adimlar_.front();
        for (const Adim& s : adimlar_) {
            if (s.an <= t) a = &s;
        }
        return *a;
    }

    Saat& saat_;
    Zaman basla_;
    std::vector<Adim> adimlar_;
};

IsHali hal(IsAsamasi asama, YaziciDurumu soz = hata, std::string aciklama = "") {
    return {asama, soz, std::move(aciklama)};
}

const KuyrukHali kHazir{hazir, ""};
// Has a text but is ready, so it must neither start a fault nor show up in the reported error.
const KuyrukHali kMesgul{hazir, "Printing page 1, 12% complete."};

struct Ornek {
    const char* ad;
    std::vector<Adim> adimlar;
    std::string beklenen;         // empty: printed
    std::optional<Sure> silinir;  // when the job is taken out, if it is
    Sure biter;                   // when the follow-up ends, on the virtual clock
};

TEST(IsiTakipEt, SpoolerinSoyledigineGoreSonuc) {
    // Waits of 10, 15, 22, 33 ms and so on put the polls at 0, 10, 25, 47, 80, 129, 202, 311, 474,
    // 718, 1084, 1633, 2456, 3690 and 5541 ms, then 2s apart. Expected times are therefore poll
    // times: paper out at 50ms is first seen at 80ms, is 2376ms old at 2456ms, and passes the 3s
    // patience at 3690ms. Changing the intervals or the patience moves these numbers.
    const Ornek ornekler[] = {
        {"prints at once", {{0s, hal(basildi), kHazir}}, "", std::nullopt, 0s},
        {"prints after a while in a busy queue",
         {{0s, hal(bekliyor), kMesgul}, {4s, hal(basildi), kHazir}},
         "",
         std::nullopt,
         5541ms},
        {"gone from the queue without a fault",
         {{0s, hal(bekliyor), kHazir}, {100ms, hal(yok), kHazir}},
         "",
         std::nullopt,
         129ms},
        {"error bits, then deleted by someone",
         {{0s, hal(takildi, hata, "printer not responding"), kHazir}, {1s, hal(yok), kHazir}},
         "yazici hata: printer not responding",
         std::nullopt,
         1084ms},
        {"paper out that stays",
         {{0s, hal(bekliyor), kHazir}, {50ms, hal(takildi, kagitYok, ""), {hazir, "Out of paper"}}},
         "yazici kagit-yok: Out of paper",
         3690ms,
         3690ms},
        {"paper out that clears, then printed",
         {{0s, hal(takildi, kagitYok, "paper out"), kHazir},
          {2s, hal(bekliyor), kHazir},
          {4s, hal(basildi), kHazir}},
         "",
         std::nullopt,
         5541ms},
        {"the queue stopped by the job",
         {{0s, hal(bekliyor), kHazir},
          {200ms, hal(bekliyor), {hata, "Printer stopped due to backend errors"}}},
         "yazici hata: Printer stopped due to backend errors",
         3690ms,
         3690ms},
        {"the queue offline",
         {{0s, hal(bekliyor), {cevrimdisi, "connecting to device"}}},
         "yazici cevrimdisi: connecting to device",
         3690ms,
         3690ms},
        {"aborted: the queue's word and message",
         {{0s, hal(bekliyor), kHazir}, {150ms, hal(dustu, hata, ""), {hata, "backend failed"}}},
         "yazici hata: backend failed",
         std::nullopt,
         202ms},
        {"cancelled while its queue looks ready: the job's own word",
         {{0s, hal(dustu, hata, "job canceled by operator"), kHazir}},
         "yazici hata: job canceled by operator",
         std::nullopt,
         0s},
        {"a text from the spooler is escaped",
         {{0s, hal(takildi, hata, "kagit\nsikisti\x1b"), kHazir}},
         "yazici hata: kagit\\nsikisti\\x1b",
         3690ms,
         3690ms},
        {"waits without a fault past the bound",
         {{0s, hal(bekliyor), kMesgul}},
         "yazici hazir: is 20s icinde basilmadi",
         20s,
         20s},
        {"stuck when the bound comes, before the fault is old",
         {{0s, hal(bekliyor), kHazir}, {19s, hal(takildi, hata, "jam"), kHazir}},
         "yazici hata: jam",
         20s,
         20s},
    };
    for (const Ornek& o : ornekler) {
        SCOPED_TRACE(o.ad);
        auto saat = std::make_shared<test::SanalSaat>();
        const Baglam kok = Baglam::kok(saat);
        SenaryoluIs is(*saat, o.adimlar);
        const Hata h = isiTakipEt(kok.sureyle(20s), is);
        EXPECT_EQ(h.metin(), o.beklenen);
        // Compares both whether the job was taken out and when; an empty value means it was left
        // alone.
        EXPECT_EQ(is.silindigiAn, o.silinir);
        EXPECT_EQ(is.gecen(), o.biter);
    }
}

TEST(IsiTakipEt, KuyruktanAlinamayanIsinNedeniSoylenir) {
    auto saat = std::make_shared<test::SanalSaat>();
    SenaryoluIs is(*saat, {{0s, hal(takildi, cevrimdisi, "offline"), kHazir}});
    is.silmeHatasi = Hata("Access denied");
    EXPECT_EQ(isiTakipEt(Baglam::kok(saat).sureyle(20s), is).metin(),
              "yazici cevrimdisi: offline; is kuyruktan alinamadi: Access denied");
}

// The loop follows a job on a context that keeps the stop request out, as
// it does with a print: the job's true outcome is what is reported.
TEST(IsiTakipEt, DurdurmaIstegiTakibiKesmez) {
    auto saat = std::make_shared<test::SanalSaat>();
    const Baglam kok = Baglam::kok(saat);
    SenaryoluIs is(*saat, {{0s, hal(bekliyor), kMesgul}, {5s, hal(basildi), kHazir}});
    // Cancels the root from inside a poll, first at 1084ms, while the job is still waiting.
    is.yoklamada = [&](Sure t) {
        if (t >= 1s) kok.iptal();
    };
    EXPECT_FALSE(isiTakipEt(kok.iptalsiz().sureyle(20s), is));
    // Shows that the stop request did arrive, so the result above was reached in spite of it.
    EXPECT_TRUE(kok.bitti());
    EXPECT_GE(is.gecen(), 5s);
    EXPECT_FALSE(is.silindigiAn);
}

// A job that the queue finishes soon is seen soon; a long wait polls
// seldom, so following costs little.
TEST(IsiTakipEt, YoklamaSikligi) {
    for (const Sure bitis : {Sure(30ms), Sure(200ms), Sure(1500ms)}) {
        auto saat = std::make_shared<test::SanalSaat>();
        SenaryoluIs is(*saat, {{0s, hal(bekliyor), kHazir}, {bitis, hal(basildi), kHazir}});
        EXPECT_FALSE(isiTakipEt(Baglam::kok(saat).sureyle(20s), is));
        // The delay is at most one poll interval: a job done at 30ms is seen at 47ms, one done at
        // 1500ms at 1633ms.
        EXPECT_LT(is.gecen() - bitis, bitis <= 200ms ? Sure(200ms) : Sure(1s))
            << std::chrono::duration_cast<std::chrono::milliseconds>(bitis).count();
    }
    auto saat = std::make_shared<test::SanalSaat>();
    SenaryoluIs is(*saat, {{0s, hal(bekliyor), kMesgul}});
    EXPECT_EQ(isiTakipEt(Baglam::kok(saat).sureyle(60s), is).metin(),
              "yazici hazir: is 1m0s icinde basilmadi");
    // 15 polls reach 5541ms, 27 more at 2s steps reach 59541ms, and one last poll comes at the
    // deadline: 43 in all.
    EXPECT_LE(is.yoklama, 45);
}

}  // namespace
}  // namespace zentrik

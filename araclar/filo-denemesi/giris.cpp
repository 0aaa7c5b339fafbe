// filo-denemesi: a fleet of real agents against one development service
// that goes down and comes back, the drawn waits beside the fixed ones
// (see docs/testler.md, the soak).
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <sstream>

#include "araclar/filo-denemesi/filo.hpp"
#include "araclar/yuk-denemesi/olcum.hpp"
#include "temel/bayrak.hpp"
#include "temel/konsol.hpp"

using namespace zentrik;
using namespace zentrik::filo;
using zentrik::yuk::mb;
using zentrik::yuk::sayi;

namespace {

// A dash keeps "not measured" apart from a measured 0.
std::string secimli(const std::optional<int64_t>& n) { return n ? std::to_string(*n) : "-"; }

std::string saniye(const std::optional<int64_t>& ms) {
    return ms ? sayi(static_cast<double>(*ms) / 1000, 1) + " s" : "-";
}

// `ad` is both the column heading and what main compares to tell the drawn run from the fixed one.
struct Kosu {
    std::string ad;
    FiloSonucu s;
};

// One row: its name and each run's value.
void satir(const std::vector<Kosu>& k, const std::string& ad,
           const std::function<std::string(const FiloSonucu&)>& deger) {
    std::cout << "| " << ad;
    for (const Kosu& c : k) std::cout << " | " << deger(c.s);
    std::cout << " |\n";
}

// Prints a Markdown table with a column for each run. The first run decides the rows, so `k` must
// not be empty and every run must hold the same outages in the same order.
void tablo(const std::vector<Kosu>& k, int ajan) {
    std::cout << "\n| " << ajan << " ajan";
    for (const Kosu& c : k) std::cout << " | " << c.ad;
    std::cout << " |\n|---";
    for (size_t i = 0; i < k.size(); ++i) std::cout << "|---";
    std::cout << "|\n";
    for (size_t i = 0; i < k.front().s.kesintiler.size(); ++i) {
        const std::string on = kesintiAdi(k.front().s.kesintiler[i].tur) + ": ";
        // Picks the same outage out of whichever run satir passes in.
        const auto o = [i](const FiloSonucu& s) { return s.kesintiler[i]; };
        satir(k, on + "en yogun 100 ms / saniye, kesintide", [&](const FiloSonucu& s) {
            return secimli(o(s).kesintide100ms) + " / " + secimli(o(s).kesintideSaniye);
        });
        satir(k, on + "en yogun 100 ms / saniye, donuste", [&](const FiloSonucu& s) {
            return std::to_string(o(s).donuste100ms) + " / " + std::to_string(o(s).donusteSaniye);
        });
        satir(k, on + "hepsi yeniden yokladi",
              [&](const FiloSonucu& s) { return saniye(o(s).hepsiGeriMs); });
        // Only the first run decides whether this row appears; another run without the value shows
        // a dash in it.
        if (o(k.front().s).bakimdanSonraEnKisaMs) {
            satir(k, on + "503'ten sonra en kisa bekleme",
                  [&](const FiloSonucu& s) { return saniye(o(s).bakimdanSonraEnKisaMs); });
        }
        satir(k, on + "filonun CPU'su", [&](const FiloSonucu& s) {
            return "%" + sayi(o(s).cpuYuzde, 2) + " (" + sayi(o(s).sureSaniye, 1) + " s)";
        });
    }
    satir(k, "bosta filonun CPU'su", [](const FiloSonucu& s) {
        return s.bostaCpuYuzde ? "%" + sayi(*s.bostaCpuYuzde, 3) : "-";
    });
    satir(k, "ajan RSS medyan / en cok",
          [](const FiloSonucu& s) { return mb(s.rssMedyanKb) + " / " + mb(s.rssEnCokKb); });
    satir(k, "ajan ozel bellek medyan / en cok / toplam", [](const FiloSonucu& s) {
        return mb(s.ozelMedyanKb) + " / " + mb(s.ozelEnCokKb) + " / " + mb(s.ozelToplamKb);
    });
    satir(k, "isler: basildi / basarisiz / sonucsuz / kagitta yok / iki kez",
          [](const FiloSonucu& s) {
              return std::to_string(s.basilan) + "/" + std::to_string(s.isler) + " / " +
                     std::to_string(s.basarisiz) + " / " + std::to_string(s.sonucsuz) + " / " +
                     std::to_string(s.basilmayan) + " / " + std::to_string(s.ikiKez);
          });
    satir(k, "eslesme, Ctrl+C ile 0 ile cikan", [](const FiloSonucu& s) {
        return sayi(s.eslesmeSaniye, 1) + " s, " + std::to_string(s.cikisSifir);
    });
}

// Prints only a missed goal and hands the verdict back, so that the caller can gather it.
bool hedef(bool tuttu, const std::string& ne) {
    if (!tuttu) std::cout << "HEDEF TUTMADI: " << ne << "\n";
    return tuttu;
}

// The goals: of every run the jobs, Retry-After and the return; of the
// drawn one the spread while down and the idle cost.
bool denetle(const Kosu& k, int ajan, bool cekilis) {
    const FiloSonucu& s = k.s;
    const std::string on = k.ad + ": ";
    // Comparing printed with all jobs also catches failed ones and those without a result. The two
    // other counts look at the paper, where a job may be missing or doubled despite a good report.
    bool tuttu = hedef(s.basilan == s.isler && s.ikiKez == 0 && s.basilmayan == 0,
                       on + "her is bir kez basildi ve basildi diye bildirildi");
    // `&=` evaluates its right side even when an earlier goal was missed, so one run lists all its
    // misses; `&&` would stop at the first.
    tuttu &= hedef(s.cikisSifir == ajan, on + "her ajan Ctrl+C ile 0 ile cikti");
    for (const KesintiOlcumu& o : s.kesintiler) {
        const std::string ad = on + kesintiAdi(o.tur) + ": ";
        // The run measures up to 45 s, so a return after 40 s misses the goal but still shows its
        // time in the table.
        tuttu &= hedef(o.hepsiGeriMs && *o.hepsiGeriMs <= 35000,
                       ad + "her ajan donusten sonra 35 s icinde yokladi");
        if (o.tur == Kesinti::bakimBekle) {
            // No measurement counts as 0 and misses the goal. The 15000 ms belong to the default
            // of yenidenDeneSaniye, which main leaves as it is; change the two together.
            tuttu &= hedef(o.bakimdanSonraEnKisaMs.value_or(0) >= 15000,
                           ad + "hicbir ajan 15 s dolmadan sormadi");
        }
        // Empty for the outages without a view of the requests while down, which are then not
        // judged here.
        if (cekilis && o.kesintide100ms) {
            // Multiplying avoids integer division: with 200 agents 33 requests pass (198) and 34
            // do not (204).
            tuttu &= hedef(*o.kesintide100ms * 6 <= ajan,
                           ad + "kesintinin en yogun 100 ms'si filonun altida birinden az");
        }
    }
    if (cekilis && s.bostaCpuYuzde) {
        // Scales the cost to 200 agents, whatever the fleet's size: 0.4 percent for 100 agents
        // counts as 0.8 and passes.
        tuttu &= hedef(*s.bostaCpuYuzde * 200 / ajan < 1.0,
                       on + "200 ajanlik bosta filo bir cekirdegin %1'inden az");
    }
    return tuttu;
}

}  // namespace

// Exits with 0 when all goals are met or help was asked for, 1 when a run fails or misses a goal,
// and 2 for bad arguments.
int main(int argc, char** argv) {
    const auto cikti = standartCikti();
    int64_t ajan = 0, kesintiMs = 0, bosta = 0;
    std::string kip, dizin;
    BayrakKumesi b("filo-denemesi", *cikti);
    b.tamsayi(&ajan, "ajan", 200, "baslatilacak ajan sayisi");
    b.metin(&kip, "kip", "ikisi", "cekilis, titresimsiz ya da ikisi (ayni kosuda yan yana)");
    b.tamsayi(&kesintiMs, "kesinti-ms", 20000, "503 ve reddedilen baglanti kesintilerinin suresi");
    b.tamsayi(&bosta, "bosta", 60, "bosta filonun CPU'sunun olculdugu saniye (0: olcmez)");
    b.metin(&dizin, "dizin", "", "calisma dizini (bos: gecici bir dizin, basarida silinir)");
    // A request for help arrives as an error too and has to be told apart from a real one.
    if (Hata h = b.ayristir({argv + 1, argv + argc})) {
        return h.iceriyor(errYardimIstendi) ? 0 : 2;
    }
    // The upper bound on agents also keeps the later casts to int exact, and the lower bound on
    // the outage leaves at least a second to measure after the first one is skipped.
    if (ajan < 1 || ajan > 2000 || kesintiMs < 2000 || kesintiMs > 600000 || bosta < 0 ||
        (kip != "cekilis" && kip != "titresimsiz" && kip != "ikisi")) {
        std::cout << "filo-denemesi: -ajan 1..2000, -kesinti-ms 2000..600000, -bosta en az 0, "
                     "-kip cekilis, titresimsiz ya da ikisi olmali\n";
        return 2;
    }
    const bool geciciDizin = dizin.empty();
    if (geciciDizin) {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char sablon[] = "/tmp/filo-denemesi.XXXXXX";
        if (mkdtemp(sablon) == nullptr) {
            std::cout << "filo-denemesi: gecici dizin olusturulamadi\n";
            return 1;
        }
        dizin = sablon;
    }
    // Agents get paths below this one in their environment; an absolute path does not depend on
    // the directory they run in.
    dizin = std::filesystem::absolute(dizin).string();
    std::vector<Kosu> kosular;
    bool tuttu = true;
    for (const bool titresimsiz : {false, true}) {
        // With "ikisi" both passes run, the drawn one first. Otherwise only the matching one does:
        // "cekilis" skips true and "titresimsiz" skips false.
        if (kip != "ikisi" && titresimsiz != (kip == "titresimsiz")) continue;
        FiloAyarlari a;
        a.ajanSayisi = static_cast<int>(ajan);
        a.titresimsiz = titresimsiz;
        // Separate directories keep the second run from meeting the first one's files.
        a.dizin = dizin + (titresimsiz ? "/titresimsiz" : "/cekilis");
        a.kesintiMs = kesintiMs;
        // The idle cost does not depend on the draw.
        a.bostaSaniye = titresimsiz && kip == "ikisi" ? 0 : bosta;
        Sonuc<FiloSonucu> s = filoCalistir(a, std::cout);
        if (!s) {
            std::cout << "filo-denemesi: " << s.error().metin() << "\nfilo-denemesi: ciktilar "
                      << dizin << " dizininde\n";
            // Leaves before the removal below, so the outputs remain for looking into the failure,
            // even in a temporary directory.
            return 1;
        }
        kosular.push_back(
            {titresimsiz ? "titresimsiz (ZENTRIK_TITRESIMSIZ=1)" : "cekilisli", std::move(*s)});
    }
    tablo(kosular, static_cast<int>(ajan));
    for (const Kosu& k : kosular) {
        // The name must match the one given above letter for letter, or the goals of the drawn run
        // are silently left out.
        tuttu &= denetle(k, static_cast<int>(ajan), k.ad == "cekilisli");
    }
    // Only a directory made here is removed, and only after success. The error code keeps a failed
    // removal from throwing or changing the exit code.
    if (tuttu && geciciDizin) {
        std::error_code e;
        std::filesystem::remove_all(dizin, e);
    } else if (!tuttu) {
        std::cout << "filo-denemesi: ciktilar " << dizin << " dizininde\n";
    }
    return tuttu ? 0 : 1;
}

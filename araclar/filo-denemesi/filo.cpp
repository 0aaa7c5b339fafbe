/*
 * Drives one run from start to result: starts a service, a virtual printer and the agents, takes
 * the service down in four ways in turn, then ends the agents and counts what became of the jobs.
 * filoCalistir calls the steps of Filo in a fixed order: hazirla first, because the others use the
 * processes and agent ids it leaves behind, and bitir last, because it ends the agents. The steps
 * write into one FiloSonucu, and a failing step ends the run. Timings rest on the service's
 * request log, CPU and memory on readings of the agent processes.
 */
#include "araclar/filo-denemesi/filo.hpp"

#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <thread>

#include "araclar/filo-denemesi/pencere.hpp"
#include "araclar/yuk-denemesi/is_uretici.hpp"
#include "araclar/yuk-denemesi/olcum.hpp"
#include "testler/ortak/duzenek.hpp"

namespace zentrik::filo {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Monoton = std::chrono::steady_clock;

// The goal is that every agent polls again within 35 s of the return; a
// little more shows by how much one missed it.
constexpr int64_t donusSiniriMs = 45000;
// Pairing a fleet on a busy machine: each agent starts, pairs and reports.
constexpr auto eslesmeSiniri = 300s;
// isleriVer and bitir must build a job from the same number and this same size, or the printed
// data would not match the jobs it is decoded against.
constexpr size_t isBoyutu = 256;

// Compared directly with the times in the service's request log, so both have to count on the same
// clock.
int64_t simdiMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Monoton::now().time_since_epoch())
        .count();
}

void uyu(int64_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Takes a copy, so the caller's order stays. An even count gives the upper of the two middle
// values: {1, 2, 3, 4} gives 3.
int64_t medyan(std::vector<int64_t> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

class Filo {
  public:
    // Keeps references to both arguments, so they must outlive this object.
    Filo(const FiloAyarlari& a, std::ostream& ilerleme) : a_(a), ilerleme_(ilerleme) {}

    Hata hazirla();
    Hata bosta();
    Hata kesinti(Kesinti tur);
    Hata bitir();
    FiloSonucu& sonuc() { return s_; }

  private:
    // Valid only once hazirla has filled sunucu_.
    deneme::YonetimIstemcisi yonetim() const { return sunucu_->yonetim(); }
    Sonuc<double> cpuToplami();
    // Waits until every agent has polled since the outage began at `basMs`,
    // up to donusSiniriMs after the return at `donusMs`; how long after the
    // return the last one came.
    Sonuc<std::optional<int64_t>> donusuBekle(int64_t basMs, int64_t donusMs);
    Hata isleriVer();
    // The service back after refusing connections: when it first answers.
    Sonuc<int64_t> acilisiBekle(int64_t enErkenMs);
    Hata sonuclariBekle();

    const FiloAyarlari& a_;
    std::ostream& ilerleme_;
    std::optional<test::DenemeSunucusu> sunucu_;
    std::optional<test::SanalYazici> yazici_;
    // Declared after the service and the printer, and so destroyed before them.
    std::vector<test::Surec> ajanlar_;
    // Read from the request log during pairing; jobs are addressed to these ids and the return is
    // judged by them.
    std::set<std::string> ajanIdleri_;
    // Grows over all the outages and is not cleared between them.
    std::map<int, std::string> isler_;  // job number -> service id
    FiloSonucu s_;
};

Hata Filo::hazirla() {
    fs::create_directories(a_.dizin + "/yazici");
    // Grows with the fleet: 200 agents give 432.
    const std::string isci = std::to_string(2 * a_.ajanSayisi + 32);
    sunucu_.emplace(
        DENE(test::DenemeSunucusu::baslat(a_.dizin, 60s, {"-durum", "", "-isci", isci})));
    yazici_.emplace(DENE(test::SanalYazici::baslat(a_.dizin + "/yazici")));
    // Taken before the first agent starts, so the log read from here holds every agent's first
    // poll, and the pairing time includes the starts.
    const int64_t bas = simdiMs();
    for (int i = 1; i <= a_.ajanSayisi; ++i) {
        // A directory for each agent, so that no two share settings, a home or an output file.
        const std::string dizin = a_.dizin + "/ajan-" + std::to_string(i);
        fs::create_directories(dizin + "/ev");
        const std::string kod = DENE(yonetim().kod());
        ajanlar_.push_back(DENE(test::Surec::baslat(
            {ZENTRIK_AJAN, "-sunucu", sunucu_->adres(), "-kod", kod},
            test::ortamIle({"ZENTRIK_AYAR_DIZINI=" + dizin + "/ayar",
                            "XDG_CONFIG_HOME=" + dizin + "/xdg", "HOME=" + dizin + "/ev",
                            std::string("ZENTRIK_TITRESIMSIZ=") + (a_.titresimsiz ? "1" : "0")}),
            dizin + "/cikti.txt")));
    }
    // Every agent paired and in its loop: it has polled for jobs.
    const auto son = Monoton::now() + eslesmeSiniri;
    // The set is rebuilt from the whole log since `bas` on each pass, and an agent that polled
    // several times counts once. The deadline is checked after the count, so a fleet completed in
    // the last reading still passes.
    for (;;) {
        std::set<std::string> yoklayan;
        for (const KayitliIstek& i : DENE(yonetim().istekler(bas))) {
            if (i.yol == "/ajan/isler" && !i.ajanId.empty()) yoklayan.insert(i.ajanId);
        }
        if (yoklayan.size() == static_cast<size_t>(a_.ajanSayisi)) {
            ajanIdleri_ = std::move(yoklayan);
            break;
        }
        if (Monoton::now() >= son) {
            return Hata(std::to_string(yoklayan.size()) + " ajan eslesip yokladi, " +
                        std::to_string(a_.ajanSayisi) + " bekleniyordu");
        }
        uyu(500);
    }
    s_.eslesmeSaniye = static_cast<double>(simdiMs() - bas) / 1000;
    ilerleme_ << "filo-denemesi: " << a_.ajanSayisi << " ajan eslesti (" << s_.eslesmeSaniye
              << " s)" << std::endl;
    return {};
}

// CPU seconds used by the agents so far, summed. Callers take the difference of two readings; one
// agent that cannot be read fails the whole sum.
Sonuc<double> Filo::cpuToplami() {
    double t = 0;
    for (const test::Surec& s : ajanlar_) t += DENE(yuk::surecOlc(s.pid())).cpuSaniye;
    return t;
}

Hata Filo::bosta() {
    // The first printer reports and the pairing's own work are over.
    uyu(5000);
    const double once = DENE(cpuToplami());
    const int64_t bas = simdiMs();
    uyu(a_.bostaSaniye * 1000);
    const double sonra = DENE(cpuToplami());
    // Divides by the time that really passed, not the one asked for. 0.6 CPU seconds over 60000 ms
    // give 0.6 * 100000 / 60000 = 1 percent of a core.
    s_.bostaCpuYuzde = (sonra - once) * 100 * 1000 / static_cast<double>(simdiMs() - bas);
    ilerleme_ << "filo-denemesi: bosta " << a_.bostaSaniye << " s, filonun CPU'su %"
              << *s_.bostaCpuYuzde << std::endl;
    return {};
}

Hata Filo::isleriVer() {
    for (const std::string& ajan : ajanIdleri_) {
        // Numbers run on across the outages: 200 agents get jobs 1 to 200 in the first and 201 to
        // 400 in the second. bitir relies on a number standing for one job in the whole run.
        const int no = static_cast<int>(isler_.size()) + 1;
        const yuk::IsTanimi is = yuk::hamIs(no, isBoyutu);
        isler_[no] = DENE(yonetim().isEkle(ajan, yazici_->hedef(), is.bicim, is.govde));
    }
    return {};
}

Sonuc<int64_t> Filo::acilisiBekle(int64_t enErkenMs) {
    // Sleeps until 200 ms before the expected return, then asks every 5 ms, so that the first
    // answer is caught closely.
    uyu(std::max<int64_t>(0, enErkenMs - simdiMs() - 200));
    const int64_t son = enErkenMs + 60000;
    while (simdiMs() < son) {
        const int64_t once = simdiMs();
        // The moment of the answer is taken as the middle of the call: asked at 1000 and answered
        // by 1010 gives 1005.
        if (yonetim().sayaclar()) return (once + simdiMs()) / 2;
        uyu(5);
    }
    return hataDon(Hata("sunucu yeniden dinlemeye baslamadi"));
}

Sonuc<std::optional<int64_t>> Filo::donusuBekle(int64_t basMs, int64_t donusMs) {
    // Counted from the outage's start: a poll that came in the instant
    // between the return and our noticing it counts too, and none can come
    // while the service is down.
    for (;;) {
        const std::vector<KayitliIstek> l = DENE(yonetim().istekler(basMs));
        if (auto d = hepsininDonusu(l, ajanIdleri_, basMs)) {
            // `d` counts from the outage's start and is turned into time since the return: start
            // 0, return 20000 and d 23000 give 3000. A last poll logged just before `donusMs`
            // would come out negative and becomes 0.
            return std::optional<int64_t>(std::max<int64_t>(0, basMs + *d - donusMs));
        }
        // Running out of time is a result, not an error: the empty value lets the run go on to the
        // next outage.
        if (simdiMs() >= donusMs + donusSiniriMs) return std::optional<int64_t>();
        uyu(250);
    }
}

Hata Filo::sonuclariBekle() {
    const auto son = Monoton::now() + 120s;
    while (Monoton::now() < son) {
        // Both sides count the whole run, so results of earlier outages are matched by their own
        // jobs.
        if (DENE(sunucu_->sonuclar()).size() >= isler_.size()) return {};
        uyu(250);
    }
    return {};  // the checks at the end tell which are missing
}

Hata Filo::kesinti(Kesinti tur) {
    KesintiOlcumu o{tur};
    const double cpuOnce = DENE(cpuToplami());
    const int64_t bas = simdiMs();
    const deneme::YonetimIstemcisi y = yonetim();
    // Stays at `bas` for Kesinti::kes, where the service is up throughout and the return is the
    // cut itself.
    int64_t donus = bas;
    switch (tur) {
        case Kesinti::kes:
            DENE(y.kes());
            DENE(isleriVer());
            break;
        case Kesinti::bakim:
        case Kesinti::bakimBekle:
            // Down first, so the polls cut next meet it when they retry.
            DENE(y.bakim(a_.kesintiMs,
                         tur == Kesinti::bakimBekle ? std::to_string(a_.yenidenDeneSaniye) : ""));
            DENE(y.kes());
            DENE(isleriVer());
            // Worked out rather than observed, since the length was given to the service; for
            // kapan the return is watched for instead.
            donus = bas + a_.kesintiMs;
            break;
        case Kesinti::kapan:
            // Nothing can be queued while it refuses: the jobs go out just
            // before, and their results meet the refusal.
            DENE(isleriVer());
            DENE(y.kapan(a_.kesintiMs));
            donus = DENE(acilisiBekle(bas + a_.kesintiMs));
            break;
    }
    o.hepsiGeriMs = DENE(donusuBekle(bas, donus));
    const std::vector<KayitliIstek> l = DENE(y.istekler(bas));
    if (tur == Kesinti::bakim || tur == Kesinti::bakimBekle) {
        // Leaves out the first second, which holds the rush of retries after the cut. With 20000
        // ms the range is 19 s long; an outage of 1000 ms or less would leave it empty.
        const std::vector<int64_t> kesintide = anlar(l, bas + 1000, donus);
        o.kesintide100ms = enYogun(kesintide, bas + 1000, donus, 100);
        o.kesintideSaniye = enYogun(kesintide, bas + 1000, donus, 1000);
        o.bakimdanSonraEnKisaMs = bakimdanSonraEnKisa(l);
    }
    // The ranges are open at the end, so the extra 1 keeps the last agent's own poll: back after
    // 3000 ms, the range ends at 3001. If not all came back, the full waiting time is used.
    const int64_t donusSonu = donus + o.hepsiGeriMs.value_or(donusSiniriMs) + 1;
    o.donuste100ms = enYogun(anlar(l, donus, donusSonu), donus, donusSonu, 100);
    o.donusteSaniye = enYogun(anlar(l, donus, donusSonu), donus, donusSonu, 1000);
    // The CPU until the jobs are done too: printing them is part of coming back.
    DENE(sonuclariBekle());
    o.sureSaniye = static_cast<double>(simdiMs() - bas) / 1000;
    o.cpuYuzde = (DENE(cpuToplami()) - cpuOnce) * 100 / o.sureSaniye;
    s_.kesintiler.push_back(o);
    ilerleme_ << "filo-denemesi: " << kesintiAdi(tur) << " bitti ("
              << (o.hepsiGeriMs ? std::to_string(*o.hepsiGeriMs) + " ms'de hepsi dondu"
                                : "hepsi donmedi")
              << ")" << std::endl;
    return {};
}

// Memory is read while the agents still run, the results only after they have been waited for, so
// that a report sent on the way out is counted too.
Hata Filo::bitir() {
    std::vector<int64_t> rss, ozel;
    for (const test::Surec& s : ajanlar_) {
        const yuk::SurecOlcumu o = DENE(yuk::surecOlc(s.pid()));
        rss.push_back(o.rssKb);
        ozel.push_back(o.ozelKb);
        s_.ozelToplamKb += o.ozelKb;
    }
    s_.rssMedyanKb = medyan(rss);
    // Needs at least one agent, since the maximum of an empty list cannot be dereferenced; main
    // refuses a count below 1.
    s_.rssEnCokKb = *std::max_element(rss.begin(), rss.end());
    s_.ozelMedyanKb = medyan(ozel);
    s_.ozelEnCokKb = *std::max_element(ozel.begin(), ozel.end());
    // All are signalled before the first is waited for, so they shut down side by side and the
    // waits do not add up.
    for (test::Surec& s : ajanlar_) s.sinyalGonder(SIGINT);
    for (test::Surec& s : ajanlar_) s_.cikisSifir += s.bitisiBekle(30s) == 0 ? 1 : 0;

    const test::Sonuclar sonuclar = DENE(sunucu_->sonuclar());
    s_.isler = static_cast<int64_t>(isler_.size());
    // What the service was told: each job falls into exactly one of no result, printed or failed.
    for (const auto& [no, id] : isler_) {
        const auto r = sonuclar.find(id);
        if (r == sonuclar.end()) {
            ++s_.sonucsuz;
        } else if (r->second.basildi) {
            ++s_.basilan;
        } else {
            ++s_.basarisiz;
        }
    }
    // What reached the printer, counted by job number apart from the reports, so a job reported as
    // printed can still be missing on paper. Files that do not decode to a job are left out.
    std::map<int, int> kopyalar;
    const auto tanim = [](int no) { return yuk::hamIs(no, isBoyutu); };
    for (const std::string& yol : yazici_->isDosyalari(".bin")) {
        const auto b = yuk::baskiCoz(test::dosyaIcerigi(yol), tanim);
        if (b) ++kopyalar[b->no];
    }
    for (const auto& [no, id] : isler_) {
        const int n = kopyalar.contains(no) ? kopyalar[no] : 0;
        if (n == 0) ++s_.basilmayan;
        // Counts jobs, not extra copies: one printed three times adds 1.
        if (n > 1) ++s_.ikiKez;
    }
    return sunucu_->durdur();
}

}  // namespace

std::string kesintiAdi(Kesinti k) {
    switch (k) {
        case Kesinti::kes:
            return "uzun beklemeler kesildi";
        case Kesinti::bakim:
            return "503";
        case Kesinti::bakimBekle:
            return "503, Retry-After";
        case Kesinti::kapan:
            return "baglanti reddedildi";
    }
    return "";
}

Sonuc<FiloSonucu> filoCalistir(const FiloAyarlari& a, std::ostream& ilerleme) {
    Filo f(a, ilerleme);
    DENE(f.hazirla());
    if (a.bostaSaniye > 0) DENE(f.bosta());
    // Every run takes the same outages in the same order; the table pairs the runs by position.
    for (Kesinti k : {Kesinti::kes, Kesinti::bakim, Kesinti::bakimBekle, Kesinti::kapan}) {
        DENE(f.kesinti(k));
    }
    DENE(f.bitir());
    // sonuc() returns a reference to a member, so without the move the result would be copied.
    return std::move(f.sonuc());
}

}  // namespace zentrik::filo

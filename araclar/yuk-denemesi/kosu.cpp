#include "araclar/yuk-denemesi/kosu.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "araclar/yuk-denemesi/ajan_sureci.hpp"
#include "araclar/yuk-denemesi/olcum.hpp"
#include "araclar/yuk-denemesi/siniflandirma.hpp"
#include "araclar/yuk-denemesi/yazici_durumlari.hpp"
#include "temel/json_agac.hpp"
#include "testler/ortak/duzenek.hpp"

namespace zentrik::yuk {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using DuvarSaati = std::chrono::system_clock;
using test::DenemeSunucusu;
using test::SanalYazici;
using Monoton = std::chrono::steady_clock;

// Long enough for the agent's result retries (its deadline is the lease
// less its 15 s request limit), short enough that a job whose poll reply
// was lost comes back soon.
constexpr auto kira = 20s;
// Jobs queued and not yet finished by the agent; enough that a few jobs
// waiting out a lost lease do not hold the others up.
constexpr size_t enCokBekleyen = 32;
// After the last job is queued, how long every job may take to end.
constexpr auto sonBekleme = 300s;
// How long a kill waits for its moment, and the printers for the last
// bytes the killed agents left in their sockets.
constexpr auto anSiniri = 60s;
// How long a fresh agent may take to pair and report its printers.
constexpr auto baslamaSiniri = 60s;

// Rates per endpoint, low enough that the default run's retries and
// back-offs fit in its time; pairing is left alone, a failed one ends the run.
const std::vector<std::string> sunucuArizalari = {
    "-ariza-isler",
    "500=0.002,kes-once=0.002,kes-orta=0.0015,beklet=0.002,yarim-json=0.0015,yanit-kaybi=0.0015",
    "-ariza-sonuc",
    "500=0.002,kes-once=0.002,kes-orta=0.001,beklet=0.002,yarim-json=0.002,yanit-kaybi=0.0015",
    "-ariza-yazicilar",
    "500=0.1,kes-once=0.1,beklet=0.1",
};
const std::string yaziciArizalari = "reddet=0.002,sifirla=0.004,yavas=0.004";
// The slow reader's pace: a 16 KiB job takes a quarter of a second, the
// largest jobs more than the sender's 10 s write limit.
constexpr int64_t yavasHiz = 65536;
// A job the slow printer takes 8 s to read and the agent some 5 s to hand
// over (the rest waits in the two sockets' buffers): however late a kill
// comes after its first bytes, it lands in the print, and unkilled it still
// ends inside the sender's 10 s write limit.
constexpr size_t yavasIsBoyutu = 512 * 1024;
// "Every valid result from now on", until the kill.
constexpr int64_t hepsiniDusur = 1'000'000;
// Under load the agent polls with a short wait, so the run's last jobs are
// not held up by a poll that came just before them, and reports its printers
// every minute, so that endpoint's faults come up too. Idle, it runs as it
// does in a shop: with its defaults.
const std::vector<std::string> yukluAjan = {"-bekle", "5", "-yazici-bildirim-dk", "1"};
// The wall clock of each restart in turn: three days ahead (the journal's
// entries a weekend old), the machine's own (entries three days ahead of
// it), a month behind (entries a month ahead), the machine's own (a month
// old). Not under Wine, where the preloaded clock does not reach the program.
const std::vector<std::string> duvarKaymalari = {"+3d", "", "-30d", ""};

double ms(DuvarSaati::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Private_Dirty is the process's own memory; Private_Clean also holds
// library pages that merely no other running process maps at the moment.
std::string ozel(const SurecOlcumu& o) {
    return mb(o.ozelKb) + " (kirli " + mb(o.ozelKirliKb) + ")";
}

// One printer connection.
struct Baglanti {
    std::optional<Baski> baski;
    std::string ariza;  // "yok" or the printer's fault name
    DuvarSaati::time_point an;
};

// The printer's connections by their numbers, with the faults it recorded.
Sonuc<std::map<int, Baglanti>> baglantilariOku(const SanalYazici& y,
                                               const std::function<IsTanimi(int)>& isTanimi) {
    std::map<int, Baglanti> b;
    for (const test::YaziciBaglantisi& k : DENE(y.baglantilar())) b[k.no].ariza = k.ariza;
    for (const std::string& yol : y.isDosyalari(".bin")) {
        const int no = std::stoi(fs::path(yol).stem().string().substr(3));
        Baglanti& g = b[no];
        g.baski = baskiCoz(test::dosyaIcerigi(yol), isTanimi);
        g.an = std::chrono::time_point_cast<DuvarSaati::duration>(
            fs::file_time_type::clock::to_sys(fs::last_write_time(yol)));
    }
    return b;
}

// Every connection the printer took has ended: it has recorded each one.
Sonuc<bool> yaziciBitirdi(const SanalYazici& y) {
    return DENE(y.baglantilar()).size() == y.isDosyalari(".bin").size();
}

// The first bytes of a file.
std::string dosyaBasi(const std::string& yol, size_t boy) {
    std::ifstream f(yol, std::ios::binary);
    std::string bas(boy, '\0');
    f.read(bas.data(), static_cast<std::streamsize>(boy));
    bas.resize(static_cast<size_t>(f.gcount()));
    return bas;
}

// Paired and in its loop: the service has the agent's first printer report,
// or put one of its faults on it.
bool yazicilariBildirdi(const deneme::SunucuSayaclari& s) {
    return s.yaziciRaporlari > 0 ||
           std::any_of(s.arizalar.begin(), s.arizalar.end(),
                       [](const auto& a) { return a.first.starts_with("yazicilar/"); });
}

// What the printers and the service hold once the run is over.
struct Toplanan {
    bool ayakta = false;          // the agent was still running
    bool yazicilarBitti = false;  // every printer connection had ended
    std::optional<int> wineSurecleri;
    std::optional<int> cikis;  // the agent's exit code on Ctrl+C
    test::Sonuclar sonuclar;
    deneme::SunucuSayaclari sayaclar;
    std::vector<Baglanti> baglantilar;  // of every printer
};

class Kosu {
  public:
    Kosu(const KosuAyarlari& a, std::ostream& cikti) : a_(a), cikti_(cikti), ajan_(a) {}

    Hata hazirla();
    Hata isleriVer();
    Hata bosta();
    // The checks and the figures; false when a goal was not met.
    Sonuc<bool> denetle();

  private:
    Hata ajanOlc(SurecOlcumu& o) {
        o = DENE(surecOlc(ajan_.pid()));
        return {};
    }
    void satir(const std::string& ad, const std::string& deger) {
        cikti_ << "  " << ad << ": " << deger << "\n";
    }
    bool hedef(bool tuttu, const std::string& ne) {
        if (!tuttu) cikti_ << "  HEDEF TUTMADI: " << ne << "\n";
        return tuttu;
    }

    IsTanimi isTanimi(int no) const {
        if (durumluIsler_.contains(no)) return isUret(no, a_.tohum, Karisim::fis, a_.fisSatiri);
        return yavasIsler_.contains(no) ? hamIs(no, yavasIsBoyutu)
                                        : isUret(no, a_.tohum, a_.karisim, a_.fisSatiri);
    }
    Hata hazirBekle();
    // How many jobs the agent has done with: those the service has a result for.
    Hata islenenleriOku();
    // Queues the next job, to the slow printer or the other.
    Hata isEkle(bool yavas);
    // One step of feeding the agent: the next job while fewer than
    // enCokBekleyen wait, else a short pause; an error once the agent stopped.
    Hata besle();
    // Feeds the agent until `kosul` holds, asking it every 20 ms; false when
    // `sinir` passed first.
    Sonuc<bool> beslerkenBekle(const std::function<Sonuc<bool>()>& kosul,
                               std::chrono::milliseconds sinir);
    Hata olcerekVer();
    Hata oldurerekVer();
    Hata oldur(OldurmeTuru tur, std::mt19937_64& u);
    // The slow printer reads the first bytes of job `no`.
    bool yavasBaskiBasladi(int no) const;

    // Stops the agent and gathers what the printers and the service hold.
    Sonuc<Toplanan> topla();
    Sonuc<std::vector<Baglanti>> yazicilariOku() const;
    // Each report prints its figures and gives whether its goals were met.
    bool bostaRaporu();
    bool islerRaporu(const Toplanan& t);
    // The jobs to the printers out of paper, open or silent.
    bool durumluRaporu(const std::vector<std::optional<test::IsSonucu>>& sonuclar,
                       const std::vector<IsSinifi>& siniflar);
    bool olcumRaporu();
    bool sonRapor(const Toplanan& t);
    std::string arizaMetni(const Toplanan& t) const;
    std::vector<double> gecikmeler(const std::vector<Baglanti>& baglantilar) const;

    const KosuAyarlari& a_;
    std::ostream& cikti_;
    std::optional<DenemeSunucusu> sunucu_;
    std::optional<SanalYazici> yazici_;
    // Only when the agent is killed: where jobs are cut in the middle.
    std::optional<SanalYazici> yavasYazici_;
    // Only when asked for: printers out of paper, open or silent, and the
    // jobs sent to them.
    std::optional<DurumluYazicilar> durumlu_;
    std::set<int> durumluIsler_;
    AjanSureci ajan_;
    std::string ajanId_;
    // Job number - 1 -> service id and when it was queued.
    std::vector<std::pair<std::string, DuvarSaati::time_point>> isler_;
    std::set<int> yavasIsler_;
    size_t islenen_ = 0;
    // How many jobs may be queued by now: all of them, or with kills the
    // share up to the next one, so the kills are spread over the jobs
    // instead of coming after the agent has done them all.
    size_t besleSiniri_ = 0;
    std::vector<Oldurme> oldurmeler_;
    std::map<std::string, int> kaymalar_;  // restarts by their wall-clock shift
    SurecOlcumu bas_, isinma_, son_;
    std::vector<int64_t> rssYolu_;
    Monoton::time_point basAn_, sonAn_;
};

Hata Kosu::hazirla() {
    fs::create_directories(a_.dizin);
    std::vector<std::string> sunucuEk = {"-durum", "", "-tohum", std::to_string(a_.tohum)};
    std::vector<std::string> yaziciEk = {"-tohum", std::to_string(a_.tohum)};
    if (a_.arizali) {
        sunucuEk.insert(sunucuEk.end(), sunucuArizalari.begin(), sunucuArizalari.end());
        yaziciEk.insert(yaziciEk.end(), {"-ariza", yaziciArizalari});
    }
    sunucu_.emplace(DENE(DenemeSunucusu::baslat(a_.dizin, kira, sunucuEk)));
    yazici_.emplace(DENE(SanalYazici::baslat(a_.dizin, "oku", yavasHiz, yaziciEk)));
    if (a_.yenidenBaslat) {
        const std::string dizin = a_.dizin + "/yavas-yazici";
        fs::create_directories(dizin);
        yavasYazici_.emplace(DENE(SanalYazici::baslat(dizin, "yavas", yavasHiz)));
    }
    if (a_.yaziciDurumlari) durumlu_.emplace(DENE(DurumluYazicilar::baslat(a_.dizin)));
    const std::string kod = DENE(sunucu_->yonetim().kod());
    std::vector<std::string> ajanEk = {"-sunucu", sunucu_->adres(), "-kod", kod};
    if (a_.bostaSaniye == 0) ajanEk.insert(ajanEk.end(), yukluAjan.begin(), yukluAjan.end());
    if (a_.wine) DENE(ajan_.wineOnekiHazirla());
    DENE(ajan_.baslat(ajanEk));
    DENE(hazirBekle());
    ajanId_ = ajan_.ajanId();
    if (ajanId_.empty()) return Hata("ajanin kimligi okunamadi");
    basAn_ = Monoton::now();
    return ajanOlc(bas_);
}

Hata Kosu::hazirBekle() {
    const deneme::YonetimIstemcisi y = sunucu_->yonetim();
    const auto bildirdi = [&]() -> Sonuc<bool> {
        return !ajan_.calisiyor() || yazicilariBildirdi(DENE(y.sayaclar()));
    };
    const bool hazir = DENE(test::sonucluKosuluBekle(bildirdi, baslamaSiniri));
    if (!hazir || !ajan_.calisiyor()) return Hata("ajan calismaya baslamadi: " + ajan_.cikti());
    return {};
}

Hata Kosu::islenenleriOku() {
    islenen_ = static_cast<size_t>(DENE(sunucu_->yonetim().sayaclar()).kaydedilenSonuclar);
    return {};
}

Hata Kosu::isEkle(bool yavas) {
    const int no = static_cast<int>(isler_.size()) + 1;
    if (yavas) yavasIsler_.insert(no);
    const std::optional<std::string> durumlu =
        durumlu_ && !yavas ? durumlu_->hedef(no) : std::nullopt;
    if (durumlu) durumluIsler_.insert(no);
    const IsTanimi is = isTanimi(no);
    const auto an = DuvarSaati::now();
    const std::string hedef = durumlu ? *durumlu : (yavas ? yavasYazici_ : yazici_)->hedef();
    isler_.emplace_back(DENE(sunucu_->yonetim().isEkle(ajanId_, hedef, is.bicim, is.govde)), an);
    return {};
}

Hata Kosu::besle() {
    if (!ajan_.calisiyor()) return Hata("ajan durdu: " + ajan_.cikti());
    DENE(islenenleriOku());
    const size_t bekleyen = isler_.size() - std::min(isler_.size(), islenen_);
    if (isler_.size() >= besleSiniri_ || bekleyen >= enCokBekleyen) {
        std::this_thread::sleep_for(2ms);
        return {};
    }
    return isEkle(false);
}

Sonuc<bool> Kosu::beslerkenBekle(const std::function<Sonuc<bool>()>& kosul,
                                 std::chrono::milliseconds sinir) {
    const auto son = Monoton::now() + sinir;
    for (;;) {
        if (DENE(kosul())) return true;
        if (Monoton::now() >= son) return false;
        const auto sorulacak = Monoton::now() + 20ms;
        while (Monoton::now() < sorulacak) DENE(besle());
    }
}

Hata Kosu::isleriVer() {
    if (a_.yenidenBaslat) {
        DENE(oldurerekVer());
    } else {
        DENE(olcerekVer());
    }
    // Every job ends with a result the service keeps.
    const auto son = Monoton::now() + sonBekleme;
    while (Monoton::now() < son) {
        if (!ajan_.calisiyor()) return Hata("ajan durdu: " + ajan_.cikti());
        const test::Sonuclar s = DENE(sunucu_->sonuclar());
        if (s.size() >= isler_.size()) break;
        std::this_thread::sleep_for(1s);
    }
    sonAn_ = Monoton::now();
    // A restarted agent's figures would be those of its latest start alone.
    if (a_.yenidenBaslat) return {};
    return ajanOlc(son_);
}

Hata Kosu::olcerekVer() {
    besleSiniri_ = static_cast<size_t>(a_.isSayisi);
    const size_t isinma = std::max<size_t>(1, static_cast<size_t>(a_.isSayisi) / 10);
    bool isindi = false;
    while (isler_.size() < static_cast<size_t>(a_.isSayisi)) {
        DENE(besle());
        if (!isindi && islenen_ >= isinma) {
            DENE(ajanOlc(isinma_));
            isindi = true;
        }
        // The resident size at every tenth of the jobs, to tell a leak
        // (growing with the jobs) from memory the allocator keeps.
        if (islenen_ >= isinma * (rssYolu_.size() + 1)) {
            SurecOlcumu o;
            DENE(ajanOlc(o));
            rssYolu_.push_back(o.rssKb);
        }
    }
    if (!isindi) DENE(ajanOlc(isinma_));
    return {};
}

Hata Kosu::oldurerekVer() {
    std::mt19937_64 u(a_.tohum);
    const OldurmeTuru sira[] = {OldurmeTuru::onaysiz, OldurmeTuru::baskida, OldurmeTuru::rastgele};
    // Kill k comes once the k-th share of the jobs is queued; while it waits
    // for its moment the next share goes out, so it has jobs to aim at.
    const auto pay = [&](int k) {
        return static_cast<size_t>(a_.isSayisi) * static_cast<size_t>(k) /
               static_cast<size_t>(a_.oldurmeSayisi + 1);
    };
    const auto payinaKadar = [&](int k) -> Hata {
        besleSiniri_ = pay(k);
        const bool geldi = DENE(beslerkenBekle(
            [&]() -> Sonuc<bool> { return isler_.size() >= besleSiniri_; }, sonBekleme));
        if (!geldi) return Hata("ajan islere ilerlemedi: " + ajan_.cikti());
        return {};
    };
    for (int k = 1; k <= a_.oldurmeSayisi; ++k) {
        DENE(payinaKadar(k));
        besleSiniri_ = pay(k + 1);
        DENE(oldur(sira[(k - 1) % 3], u));
        const std::string kayma =
            a_.wine ? "" : duvarKaymalari[static_cast<size_t>(k - 1) % duvarKaymalari.size()];
        if (!kayma.empty()) ++kaymalar_[kayma];
        DENE(ajan_.baslat(yukluAjan, kayma));
    }
    return payinaKadar(a_.oldurmeSayisi + 1);
}

Hata Kosu::oldur(OldurmeTuru tur, std::mt19937_64& u) {
    Oldurme o{tur};
    const deneme::YonetimIstemcisi y = sunucu_->yonetim();
    switch (tur) {
        case OldurmeTuru::onaysiz: {
            // Every result is refused until the kill, so the agent dies
            // holding a job it has printed and whose result it has tried.
            const int64_t once = DENE(y.sayaclar()).dusurulenSonuclar;
            DENE(y.sonuclariDusur(hepsiniDusur));
            const auto reddedildi = [&]() -> Sonuc<bool> {
                return DENE(y.sayaclar()).dusurulenSonuclar > once;
            };
            o.anindaydi = DENE(beslerkenBekle(reddedildi, anSiniri));
            DENE(ajan_.oldur());
            DENE(y.sonuclariDusur(0));
            break;
        }
        case OldurmeTuru::baskida:
            o.isNo = static_cast<int>(isler_.size()) + 1;
            DENE(isEkle(true));
            o.anindaydi = DENE(beslerkenBekle(
                [&]() -> Sonuc<bool> { return yavasBaskiBasladi(o.isNo); }, anSiniri));
            DENE(ajan_.oldur());
            break;
        case OldurmeTuru::rastgele: {
            const auto an = Monoton::now() + std::chrono::milliseconds(
                                                 std::uniform_int_distribution<int>(0, 500)(u));
            DENE(beslerkenBekle([&]() -> Sonuc<bool> { return Monoton::now() >= an; }, anSiniri));
            DENE(ajan_.oldur());
            break;
        }
    }
    oldurmeler_.push_back(o);
    return {};
}

bool Kosu::yavasBaskiBasladi(int no) const {
    const std::vector<std::string> dosyalar = yavasYazici_->isDosyalari(".bin");
    if (dosyalar.empty()) return false;
    const std::string isaret = basIsareti(no);
    return dosyaBasi(dosyalar.back(), isaret.size()) == isaret;
}

Hata Kosu::bosta() {
    std::this_thread::sleep_for(std::chrono::seconds(a_.bostaSaniye));
    if (!ajan_.calisiyor()) return Hata("ajan durdu: " + ajan_.cikti());
    sonAn_ = Monoton::now();
    return ajanOlc(son_);
}

Sonuc<std::vector<Baglanti>> Kosu::yazicilariOku() const {
    const auto tanim = [&](int no) { return isTanimi(no); };
    std::vector<Baglanti> hepsi;
    for (const std::optional<SanalYazici>* y : {&yazici_, &yavasYazici_}) {
        if (!y->has_value()) continue;
        for (auto& g : DENE(baglantilariOku(**y, tanim))) hepsi.push_back(std::move(g.second));
    }
    // Their copies are what reached paper.
    if (durumlu_) {
        for (const KagitKopyasi& k : DENE(durumlu_->kopyalar(tanim))) {
            hepsi.push_back({k.baski, "yok", k.an});
        }
    }
    return hepsi;
}

Sonuc<Toplanan> Kosu::topla() {
    Toplanan t;
    t.ayakta = ajan_.calisiyor();
    // The killed agents' last bytes still on their way to the printers.
    const auto bitti = [&]() -> Sonuc<bool> {
        if (!DENE(yaziciBitirdi(*yazici_))) return false;
        if (durumlu_ && !DENE(durumlu_->bitti())) return false;
        return !yavasYazici_ || DENE(yaziciBitirdi(*yavasYazici_));
    };
    t.yazicilarBitti = DENE(test::sonucluKosuluBekle(bitti, anSiniri));
    if (a_.wine && a_.yenidenBaslat && t.ayakta) t.wineSurecleri = DENE(ajan_.wineSurecSayisi());
    t.cikis = ajan_.kes();
    t.sonuclar = DENE(sunucu_->sonuclar());
    t.sayaclar = DENE(sunucu_->yonetim().sayaclar());
    DENE(sunucu_->durdur());
    t.baglantilar = DENE(yazicilariOku());
    return t;
}

Sonuc<bool> Kosu::denetle() {
    const Toplanan t = DENE(topla());
    cikti_ << "yuk-denemesi: " << (a_.wine ? "Windows (Wine)" : "Linux") << ", tohum " << a_.tohum
           << "\n";
    bool tuttu = a_.bostaSaniye > 0 ? bostaRaporu() : islerRaporu(t);
    tuttu &= sonRapor(t);
    return tuttu;
}

bool Kosu::bostaRaporu() {
    const double saniye = std::chrono::duration<double>(sonAn_ - basAn_).count();
    satir("bosta", std::to_string(a_.bostaSaniye) + " s, uzun yoklamalar (-bekle 25)");
    const double saatlik = (son_.cpuSaniye - bas_.cpuSaniye) / saniye * 3600;
    satir("ajan CPU", sayi(saatlik, 3) + " s / saat");
    satir("ajan bellegi (RSS / ozel)",
          mb(son_.rssKb) + " / " + ozel(son_) + (a_.wine ? " (Wine'in kendi bellegi dahil)" : ""));
    // Wine's own threads wake on their own clock, so the Windows program has
    // the looser goal.
    if (a_.wine) return hedef(saatlik < 1.0, "bosta saatte 1 CPU saniyesinden az");
    bool tuttu = hedef(saatlik < 0.2, "bosta saatte 0.2 CPU saniyesinden az");
    tuttu &= hedef(son_.ozelKb < 4096, "bosta ozel bellek 4 MB'tan az");
    return tuttu;
}

// The service's faults as it counted them, then the printers' as their
// records name them.
std::string Kosu::arizaMetni(const Toplanan& t) const {
    std::string metin;
    for (const auto& [ad, n] : t.sayaclar.arizalar) {
        metin += (metin.empty() ? "ariza sayilari: " : " ") + ad + "=" + std::to_string(n);
    }
    std::map<std::string, size_t> yaziciArizasi;
    for (const Baglanti& b : t.baglantilar) {
        if (b.ariza != "yok") ++yaziciArizasi[b.ariza];
    }
    for (const auto& [ad, n] : yaziciArizasi) metin += " yazici/" + ad + "=" + std::to_string(n);
    return metin.empty() ? "yok" : metin;
}

// From its queueing to the end of its first whole copy, of each job that has one.
std::vector<double> Kosu::gecikmeler(const std::vector<Baglanti>& baglantilar) const {
    std::map<int, DuvarSaati::time_point> ilkTam;
    for (const Baglanti& b : baglantilar) {
        if (b.baski && b.baski->tam && b.ariza != "sifirla") ilkTam.emplace(b.baski->no, b.an);
    }
    std::vector<double> g;
    for (const auto& [no, an] : ilkTam) {
        if (no >= 1 && static_cast<size_t>(no) <= isler_.size()) {
            g.push_back(ms(an - isler_[static_cast<size_t>(no) - 1].second));
        }
    }
    return g;
}

bool Kosu::islerRaporu(const Toplanan& t) {
    std::vector<YaziciKopyasi> kopyalar;
    for (const Baglanti& b : t.baglantilar) {
        if (b.baski) kopyalar.push_back({b.baski->no, {b.baski->tam, b.ariza == "sifirla"}});
    }
    std::vector<std::optional<test::IsSonucu>> sonuclar;
    for (const auto& [id, kuyrukAni] : isler_) {
        const auto s = t.sonuclar.find(id);
        sonuclar.push_back(s == t.sonuclar.end() ? std::nullopt : std::optional(s->second));
    }
    const Siniflandirma c = isleriSiniflandir(kopyalar, sonuclar, oldurmeler_);
    const auto say = [&](IsSinifi s) {
        return static_cast<size_t>(std::count(c.siniflar.begin(), c.siniflar.end(), s));
    };
    const OldurmeOzeti& o = c.oldurmeler;
    const double saniye = std::chrono::duration<double>(sonAn_ - basAn_).count();
    satir("isler", std::to_string(isler_.size()) + " (" + sayi(saniye, 1) + " s)");
    satir("arizalar", arizaMetni(t));
    if (a_.yenidenBaslat) {
        const auto tur = [&](OldurmeTuru k, const std::string& ad, const std::string& an) {
            const auto [n, aninda] = o.turler.at(k);
            return ad + " " + std::to_string(n) + " (" + std::to_string(aninda) + "'i " + an + ")";
        };
        satir("oldurme (SIGKILL)", std::to_string(oldurmeler_.size()) + ": " +
                                       tur(OldurmeTuru::onaysiz, "baski ile onay arasinda",
                                           "bir sonuc reddedildikten sonra") +
                                       ", " +
                                       tur(OldurmeTuru::baskida, "yavas yaziciya baski sirasinda",
                                           "ilk baytlar yaziciya vardiktan sonra") +
                                       ", rastgele " +
                                       std::to_string(o.turler.at(OldurmeTuru::rastgele).first));
        std::string kaymalar;
        for (const auto& [kayma, n] : kaymalar_) {
            kaymalar += (kaymalar.empty() ? "" : ", ") + kayma + " " + std::to_string(n);
        }
        satir("duvar saati kaydirilarak baslatma", kaymalar.empty() ? "yok" : kaymalar);
    }
    satir("iki kez basilan (yarim kopya da sayilir)", std::to_string(say(IsSinifi::ikiKez)));
    satir("kayip sonuc", std::to_string(say(IsSinifi::sonucsuz)));
    satir("yanlis sonuc", std::to_string(say(IsSinifi::yanlis)));
    satir("yazici sifirladi, ajan basildi dedi", std::to_string(say(IsSinifi::sifirlandi)));
    if (a_.yenidenBaslat) {
        satir("baski sirasinda kesilen, ajan durdu diye bildirilen",
              std::to_string(say(IsSinifi::kesildi)) + " (yavas yaziciya giderken kesilen " +
                  std::to_string(o.kesilen) + ", " + std::to_string(o.yanlisBildirilen) +
                  "'i baska bicimde bildirildi)");
        satir("ajan durdu diye bildirilen, yazicida tami ya da hic bayti",
              std::to_string(say(IsSinifi::durdu)));
    }
    const bool durumlular = durumluRaporu(sonuclar, c.siniflar);
    satir("kira bittikten sonra kaydedilen sonuc", std::to_string(t.sayaclar.kiraDisiSonuclar));
    const std::vector<double> g = gecikmeler(t.baglantilar);
    satir("gecikme sirada->basildi",
          "medyan " + sayi(yuzdelik(g, 0.5), 1) + " ms, p99 " + sayi(yuzdelik(g, 0.99), 1) + " ms");
    bool tuttu = hedef(t.yazicilarBitti, "yazicilar her baglantiyi bitirdi");
    tuttu &= durumlular;
    tuttu &= hedef(say(IsSinifi::ikiKez) == 0, "iki kez basilan is yok");
    tuttu &= hedef(say(IsSinifi::sonucsuz) == 0, "kayip sonuc yok");
    tuttu &= hedef(say(IsSinifi::yanlis) == 0, "her sonuc olana uygun");
    if (a_.yenidenBaslat) {
        tuttu &= hedef(o.turler.at(OldurmeTuru::onaysiz).second > 0,
                       "baski ile onay arasinda en az bir oldurme");
        tuttu &= hedef(o.kesilen > 0, "baski sirasinda kesilen en az bir is");
        tuttu &= hedef(o.yanlisBildirilen == 0, "baski sirasinda kesilen her is \"" +
                                                    std::string(durduMetni) + "\" ile bildirildi");
        return tuttu;
    }
    // Not with restarts: a restarted agent delivers what a killed one kept
    // by the lease it had, which may have run out meanwhile.
    tuttu &= hedef(t.sayaclar.kiraDisiSonuclar == 0, "her sonuc kirasi icinde");
    tuttu &= olcumRaporu();
    return tuttu;
}

bool Kosu::durumluRaporu(const std::vector<std::optional<test::IsSonucu>>& sonuclar,
                         const std::vector<IsSinifi>& siniflar) {
    if (!durumlu_) return true;
    size_t basildiDenen = 0, kagittaOlmayan = 0;
    for (const int no : durumluIsler_) {
        const auto i = static_cast<size_t>(no) - 1;
        if (!sonuclar[i] || !sonuclar[i]->basildi) continue;
        ++basildiDenen;
        if (siniflar[i] != IsSinifi::basildi) ++kagittaOlmayan;
    }
    satir("kagidi biten, kapagi acik, sessiz yazicilara",
          std::to_string(durumluIsler_.size()) + " fis, " + std::to_string(basildiDenen) +
              " basildi denen, " + std::to_string(kagittaOlmayan) + "'i kagida tam cikmadi");
    return hedef(kagittaOlmayan == 0, "basildi denen her fis kagida tam cikti");
}

// The agent's CPU and memory over a run without restarts.
bool Kosu::olcumRaporu() {
    const double isBasina =
        (son_.cpuSaniye - bas_.cpuSaniye) * 1000 / static_cast<double>(isler_.size());
    satir("ajan CPU", sayi(isBasina, 3) + " ms / is");
    satir("ajan RSS (baslangic / isinma / son)",
          mb(bas_.rssKb) + " / " + mb(isinma_.rssKb) + " / " + mb(son_.rssKb));
    std::string yol;
    for (int64_t kb : rssYolu_) {
        yol += (yol.empty() ? "" : " ") + sayi(static_cast<double>(kb) / 1024.0, 2);
    }
    satir("ajan RSS her onda birde (MB)", yol);
    satir("ajan ozel bellek (baslangic / isinma / son)",
          ozel(bas_) + " / " + ozel(isinma_) + " / " + ozel(son_));
    bool tuttu = true;
    // Under Wine the process's memory is mostly Wine's; a short run has no
    // warm-up worth the name.
    if (a_.isSayisi >= 1000 && !a_.wine) {
        tuttu &= hedef(son_.rssKb - isinma_.rssKb < 1024, "isinmadan sonra RSS artisi 1 MB'tan az");
    }
    if (a_.karisim == Karisim::ham && !a_.arizali) {
        tuttu &= hedef(isBasina < 1.0, "ham is basina 1 ms'den az CPU");
    }
    if (a_.karisim == Karisim::fis && !a_.arizali && a_.fisSatiri == 40) {
        tuttu &= hedef(isBasina < 2.0, "40 satirlik fis basina 2 ms'den az CPU");
    }
    return tuttu;
}

// Whether the agent stayed up and stopped as asked, after any run.
bool Kosu::sonRapor(const Toplanan& t) {
    bool tuttu = true;
    if (t.wineSurecleri) {
        satir("Wine'in saydigi ajan sureci (sonuncusu calisirken)",
              std::to_string(*t.wineSurecleri));
        tuttu &= hedef(*t.wineSurecleri == 1, "oldurulen her Windows sureci Wine'dan da gitti");
    }
    satir("ajan ayakta kaldi", t.ayakta ? "evet" : "hayir");
    satir("Ctrl+C ile cikis kodu", t.cikis ? std::to_string(*t.cikis) : "cikmadi");
    tuttu &= hedef(t.ayakta, "ajan ayakta kaldi");
    tuttu &= hedef(t.cikis == 0, "Ctrl+C ile 0 kodu ile cikti");
    return tuttu;
}

}  // namespace

int kosuCalistir(const KosuAyarlari& a, std::ostream& cikti) {
    Kosu k(a, cikti);
    Hata h = k.hazirla();
    if (!h) h = a.bostaSaniye > 0 ? k.bosta() : k.isleriVer();
    if (h) {
        cikti << "yuk-denemesi: " << h.metin() << "\n";
        return 1;
    }
    Sonuc<bool> tuttu = k.denetle();
    if (!tuttu) {
        cikti << "yuk-denemesi: " << tuttu.error().metin() << "\n";
        return 1;
    }
    return *tuttu ? 0 : 1;
}

}  // namespace zentrik::yuk

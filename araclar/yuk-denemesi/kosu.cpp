#include "araclar/yuk-denemesi/kosu.hpp"

#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "araclar/yuk-denemesi/olcum.hpp"
#include "temel/dosya.hpp"
#include "temel/json_agac.hpp"
#include "testler/uctan-uca/duzenek.hpp"

namespace zentrik::yuk {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using DuvarSaati = std::chrono::system_clock;
using test::DenemeSunucusu;
using test::SanalYazici;
using test::Surec;

// Long enough for the agent's result retries (its deadline is the lease
// less its 15 s request limit), short enough that a job whose poll reply
// was lost comes back soon.
constexpr auto kira = 20s;
// Jobs queued and not yet finished by the agent; enough that a few jobs
// waiting out a lost lease do not hold the others up.
constexpr size_t enCokBekleyen = 32;
// After the last job is queued, how long every job may take to end.
constexpr auto sonBekleme = 300s;
constexpr auto ajanSiniri = 60s;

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
// Under load the agent polls with a short wait, so the run's last jobs are
// not held up by a poll that came just before them, and reports its printers
// every minute, so that endpoint's faults come up too. Idle, it runs as it
// does in a shop: with its defaults.
const std::vector<std::string> yukluAjan = {"-bekle", "5", "-yazici-bildirim-dk", "1"};

double ms(DuvarSaati::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::string mb(int64_t kb) {
    std::ostringstream s;
    s.setf(std::ios::fixed);
    s.precision(2);
    s << static_cast<double>(kb) / 1024.0 << " MB";
    return s.str();
}

// Private_Dirty is the process's own memory; Private_Clean also holds
// library pages that merely no other running process maps at the moment.
std::string ozel(const SurecOlcumu& o) {
    return mb(o.ozelKb) + " (kirli " + mb(o.ozelKirliKb) + ")";
}

std::string sayi(double d, int basamak) {
    std::ostringstream s;
    s.setf(std::ios::fixed);
    s.precision(basamak);
    s << d;
    return s.str();
}

// What the agent logs when it is done with a job: printed, failed, or
// skipped as printed before.
const std::regex isSatiri(R"( is (is-\d+) \([^)]*\) (basildi|basilamadi|daha once basilmisti))");

// The agent's processes, one after another when it is restarted.
class Ajan {
  public:
    Ajan(const KosuAyarlari& a) : a_(a) {}

    Hata baslat(const std::vector<std::string>& ekler) {
        std::vector<std::string> arg = a_.ajanKomutu;
        arg.insert(arg.end(), ekler.begin(), ekler.end());
        cikti_ = a_.dizin + "/ajan-cikti-" + std::to_string(++baslatma_) + ".txt";
        okunan_ = 0;
        fs::create_directories(a_.dizin + "/ev");
        surec_.emplace(DENE(Surec::baslat(
            arg,
            test::ortamIle({"ZENTRIK_AYAR_DIZINI=" + a_.dizin + "/ayar",
                            "XDG_CONFIG_HOME=" + a_.dizin + "/xdg", "HOME=" + a_.dizin + "/ev"}),
            cikti_)));
        return {};
    }

    // Waits for its first printer report: paired and in its loop.
    Hata hazirBekle() {
        const bool hazir = test::kosuluBekle(
            [&] {
                return test::dosyaIcerigi(cikti_).find("yazici listesi ") != std::string::npos ||
                       !surec_->calisiyor();
            },
            ajanSiniri);
        if (!hazir || !surec_->calisiyor()) {
            return Hata("ajan calismaya baslamadi: " + test::dosyaIcerigi(cikti_));
        }
        return {};
    }

    std::string ajanId() const {
        std::smatch m;
        const std::string ayar = test::dosyaIcerigi(a_.dizin + "/ayar/ajan.json");
        return std::regex_search(ayar, m, std::regex(R"re("ajanId"\s*:\s*"([^"]+)")re"))
                   ? m[1].str()
                   : "";
    }

    // Reads what the agent wrote since the last call.
    void oku() {
        std::ifstream f(cikti_, std::ios::binary);
        f.seekg(static_cast<std::streamoff>(okunan_));
        std::string satir;
        while (std::getline(f, satir)) {
            if (f.eof()) break;  // a line still being written
            okunan_ += satir.size() + 1;
            std::smatch m;
            if (std::regex_search(satir, m, isSatiri)) islenen_.insert(m[1].str());
        }
    }
    size_t islenenSayisi() const { return islenen_.size(); }

    pid_t pid() const { return surec_->pid(); }
    bool calisiyor() { return surec_->calisiyor(); }
    // Kills it; the job it last printed when nothing came after the print,
    // so its result cannot have reached the service.
    std::optional<std::string> oldur() {
        surec_->sinyalGonder(SIGKILL);
        surec_->bitisiBekle(ajanSiniri);
        const std::string cikti = test::dosyaIcerigi(cikti_);
        const size_t son = cikti.rfind('\n', cikti.size() >= 2 ? cikti.size() - 2 : 0);
        const std::string sonSatir = cikti.substr(son == std::string::npos ? 0 : son);
        std::smatch m;
        if (!std::regex_search(sonSatir, m, isSatiri) || m[2].str() == "basilamadi") {
            return std::nullopt;
        }
        return m[1].str();
    }
    std::optional<int> kes() {
        surec_->sinyalGonder(SIGINT);
        return surec_->bitisiBekle(ajanSiniri);
    }
    std::string cikti() const { return test::dosyaIcerigi(cikti_); }

  private:
    const KosuAyarlari& a_;
    std::optional<Surec> surec_;
    std::string cikti_;
    int baslatma_ = 0;
    size_t okunan_ = 0;
    std::set<std::string> islenen_;
};

// One printer connection.
struct Baglanti {
    std::optional<Baski> baski;
    std::string ariza;  // "" or the printer's fault name
    DuvarSaati::time_point an;
};

// The printer's connections by their numbers, with the faults it reported.
std::map<int, Baglanti> baglantilariOku(const SanalYazici& y, const KosuAyarlari& a) {
    std::map<int, Baglanti> b;
    const std::regex satir(R"(^is (\d+): \d+ bayt, \d+ raster blogu(, ariza: (\w+))?)");
    std::istringstream cikti(y.cikti());
    for (std::string s; std::getline(cikti, s);) {
        std::smatch m;
        if (std::regex_search(s, m, satir)) b[std::stoi(m[1].str())].ariza = m[3].str();
    }
    for (const std::string& yol : y.isDosyalari(".bin")) {
        const int no = std::stoi(fs::path(yol).stem().string().substr(3));
        Baglanti& g = b[no];
        g.baski = baskiCoz(test::dosyaIcerigi(yol), a.tohum, a.karisim, a.fisSatiri);
        g.an = std::chrono::time_point_cast<DuvarSaati::duration>(
            fs::file_time_type::clock::to_sys(fs::last_write_time(yol)));
    }
    return b;
}

struct Sonuclar {
    std::map<std::string, std::pair<bool, std::string>> isler;  // id -> printed, error
};

Sonuc<Sonuclar> sonuclariOku(const DenemeSunucusu& s) {
    const JsonDeger d = DENE(s.liste("sonuclar"));
    Sonuclar r;
    for (const JsonDeger& j : d["sonuclar"].ogeler()) {
        r.isler[j["isId"].metin().value_or("")] = {j["basildi"].mantiksal().value_or(false),
                                                   j["hata"].metin().value_or("")};
    }
    return r;
}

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
    // A print the agent was killed right after, before it printed anything
    // else, even before it could log it. The printer may finish reading what
    // its sender wrote a little after the sender died.
    bool oldurmedenHemenOnce(DuvarSaati::time_point baski,
                             const std::vector<DuvarSaati::time_point>& baskiAnlari) const {
        const auto oldurme = std::find_if(oldurmeler_.begin(), oldurmeler_.end(),
                                          [&](auto t) { return t >= baski - 50ms; });
        if (oldurme == oldurmeler_.end()) return false;
        const auto [alt, ust] = std::minmax(baski, *oldurme);
        return std::upper_bound(baskiAnlari.begin(), baskiAnlari.end(), ust) -
                   std::lower_bound(baskiAnlari.begin(), baskiAnlari.end(), alt) <=
               1;
    }
    bool hedef(bool tuttu, const std::string& ne) {
        if (!tuttu) cikti_ << "  HEDEF TUTMADI: " << ne << "\n";
        return tuttu;
    }

    const KosuAyarlari& a_;
    std::ostream& cikti_;
    std::optional<DenemeSunucusu> sunucu_;
    std::optional<SanalYazici> yazici_;
    Ajan ajan_;
    std::string ajanId_;
    // Job number -> service id and when it was queued.
    std::vector<std::pair<std::string, DuvarSaati::time_point>> isler_;
    // Jobs printed by an agent that was killed before it logged anything else.
    std::set<std::string> onaysizBasilanlar_;
    std::vector<DuvarSaati::time_point> oldurmeler_;
    SurecOlcumu bas_, isinma_, son_;
    std::vector<int64_t> rssYolu_;
    std::chrono::steady_clock::time_point basAn_, sonAn_;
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
    const std::string kod = DENE(sunucu_->yonetim().kod());
    std::vector<std::string> ajanEk = {"-sunucu", sunucu_->adres(), "-kod", kod};
    if (a_.bostaSaniye == 0) ajanEk.insert(ajanEk.end(), yukluAjan.begin(), yukluAjan.end());
    DENE(ajan_.baslat(ajanEk));
    DENE(ajan_.hazirBekle());
    ajanId_ = ajan_.ajanId();
    if (ajanId_.empty()) return Hata("ajanin kimligi okunamadi");
    basAn_ = std::chrono::steady_clock::now();
    return ajanOlc(bas_);
}

Hata Kosu::isleriVer() {
    std::mt19937_64 u(a_.tohum);
    auto sonrakiOldurme = std::chrono::steady_clock::now() + 500ms;
    const size_t isinma = std::max<size_t>(1, static_cast<size_t>(a_.isSayisi) / 10);
    bool isindi = false;
    for (int no = 1; no <= a_.isSayisi;) {
        ajan_.oku();
        if (!isindi && ajan_.islenenSayisi() >= isinma && !a_.yenidenBaslat) {
            DENE(ajanOlc(isinma_));
            isindi = true;
        }
        // The resident size at every tenth of the jobs, to tell a leak
        // (growing with the jobs) from memory the allocator keeps.
        if (!a_.yenidenBaslat && ajan_.islenenSayisi() >= isinma * (rssYolu_.size() + 1)) {
            SurecOlcumu o;
            DENE(ajanOlc(o));
            rssYolu_.push_back(o.rssKb);
        }
        if (a_.yenidenBaslat && std::chrono::steady_clock::now() >= sonrakiOldurme) {
            if (auto id = ajan_.oldur()) onaysizBasilanlar_.insert(*id);
            oldurmeler_.push_back(DuvarSaati::now());
            DENE(ajan_.baslat(yukluAjan));
            sonrakiOldurme =
                std::chrono::steady_clock::now() +
                std::chrono::milliseconds(std::uniform_int_distribution<int>(200, 1500)(u));
        }
        if (!ajan_.calisiyor()) return Hata("ajan durdu: " + ajan_.cikti());
        if (isler_.size() - std::min(isler_.size(), ajan_.islenenSayisi()) >= enCokBekleyen) {
            std::this_thread::sleep_for(2ms);
            continue;
        }
        const IsTanimi is = isUret(no, a_.tohum, a_.karisim, a_.fisSatiri);
        const auto an = DuvarSaati::now();
        const std::string id =
            DENE(sunucu_->yonetim().isEkle(ajanId_, yazici_->hedef(), is.bicim, is.govde));
        isler_.emplace_back(id, an);
        ++no;
    }
    if (!isindi && !a_.yenidenBaslat) DENE(ajanOlc(isinma_));
    // Every job ends with a result the service keeps.
    const auto son = std::chrono::steady_clock::now() + sonBekleme;
    while (std::chrono::steady_clock::now() < son) {
        if (!ajan_.calisiyor()) return Hata("ajan durdu: " + ajan_.cikti());
        const Sonuclar s = DENE(sonuclariOku(*sunucu_));
        if (s.isler.size() >= isler_.size()) break;
        std::this_thread::sleep_for(1s);
    }
    sonAn_ = std::chrono::steady_clock::now();
    return a_.yenidenBaslat ? Hata() : ajanOlc(son_);
}

Hata Kosu::bosta() {
    std::this_thread::sleep_for(std::chrono::seconds(a_.bostaSaniye));
    if (!ajan_.calisiyor()) return Hata("ajan durdu: " + ajan_.cikti());
    sonAn_ = std::chrono::steady_clock::now();
    return ajanOlc(son_);
}

Sonuc<bool> Kosu::denetle() {
    bool tuttu = true;
    ajan_.oku();
    const bool ayakta = ajan_.calisiyor();
    const std::optional<int> cikis = ajan_.kes();
    const Sonuclar sonuclar = DENE(sonuclariOku(*sunucu_));
    DENE(sunucu_->durdur());
    const std::string sunucuCiktisi = sunucu_->cikti();
    const std::map<int, Baglanti> baglantilar = baglantilariOku(*yazici_, a_);

    cikti_ << "yuk-denemesi: " << (a_.wine ? "Windows (Wine)" : "Linux") << ", tohum " << a_.tohum
           << "\n";
    const double saniye = std::chrono::duration<double>(sonAn_ - basAn_).count();
    if (a_.bostaSaniye > 0) {
        satir("bosta", std::to_string(a_.bostaSaniye) + " s, uzun yoklamalar (-bekle 25)");
        const double saatlik = (son_.cpuSaniye - bas_.cpuSaniye) / saniye * 3600;
        satir("ajan CPU", sayi(saatlik, 3) + " s / saat");
        satir("ajan bellegi (RSS / ozel)", mb(son_.rssKb) + " / " + ozel(son_) +
                                               (a_.wine ? " (Wine'in kendi bellegi dahil)" : ""));
        tuttu &= hedef(saatlik < 1.0, "bosta saatte 1 CPU saniyesinden az");
        if (!a_.wine) tuttu &= hedef(son_.ozelKb < 4096, "bosta ozel bellek 4 MB'tan az");
    } else {
        size_t cift = 0, aciklanan = 0, kayip = 0, yanlis = 0, sifirlamaSonrasi = 0;
        std::map<std::string, size_t> yaziciArizasi;
        std::map<int, std::vector<const Baglanti*>> tamlar;  // job number -> its whole prints
        std::map<int, bool> sifirlanan;
        std::vector<DuvarSaati::time_point> baskiAnlari;
        for (const auto& [no, b] : baglantilar) {
            if (!b.ariza.empty()) ++yaziciArizasi[b.ariza];
            if (!b.baski) continue;
            if (b.ariza == "sifirla") {
                sifirlanan[b.baski->no] = true;
            } else if (b.baski->tam) {
                tamlar[b.baski->no].push_back(&b);
                baskiAnlari.push_back(b.an);
            }
        }
        std::sort(baskiAnlari.begin(), baskiAnlari.end());
        std::vector<double> gecikmeler;
        for (size_t i = 0; i < isler_.size(); ++i) {
            const int no = static_cast<int>(i) + 1;
            const auto& [id, kuyrukAni] = isler_[i];
            const auto& basilanlar = tamlar[no];
            if (!basilanlar.empty()) gecikmeler.push_back(ms(basilanlar.front()->an - kuyrukAni));
            if (basilanlar.size() > 1) {
                ++cift;
                if (onaysizBasilanlar_.count(id) > 0 ||
                    oldurmedenHemenOnce(basilanlar.front()->an, baskiAnlari)) {
                    ++aciklanan;
                }
            }
            const auto s = sonuclar.isler.find(id);
            if (s == sonuclar.isler.end()) {
                ++kayip;
            } else if (s->second.first && basilanlar.empty()) {
                // A printer reset after it took every byte is one the sender
                // cannot see: raw TCP has no acknowledgement.
                sifirlanan[no] ? ++sifirlamaSonrasi : ++yanlis;
            } else if (!s->second.first && !basilanlar.empty()) {
                ++yanlis;
            }
        }
        satir("isler", std::to_string(isler_.size()) + " (" + sayi(saniye, 1) + " s)");
        std::string arizalar = sunucuCiktisi.substr(
            std::min(sunucuCiktisi.find("ariza sayilari: "), sunucuCiktisi.size()));
        arizalar = arizalar.substr(0, arizalar.find('\n'));
        for (const auto& [ad, n] : yaziciArizasi) {
            arizalar += " yazici/" + ad + "=" + std::to_string(n);
        }
        satir("arizalar", arizalar.empty() ? "yok" : arizalar);
        satir("iki kez basilan",
              std::to_string(cift) + (a_.yenidenBaslat
                                          ? " (" + std::to_string(aciklanan) +
                                                "'i baski ile onay arasinda oldurulen ajandan; " +
                                                std::to_string(oldurmeler_.size()) + " oldurme)"
                                          : ""));
        satir("kayip sonuc", std::to_string(kayip));
        satir("yanlis sonuc", std::to_string(yanlis));
        satir("yazici sifirladi, ajan basildi dedi", std::to_string(sifirlamaSonrasi));
        std::smatch m;
        const bool kiraOkundu = std::regex_search(
            sunucuCiktisi, m, std::regex(R"(kira bittikten sonra kaydedilen sonuc: (\d+))"));
        const std::string kiraDisi = kiraOkundu ? m[1].str() : "okunamadi";
        satir("kira bittikten sonra kaydedilen sonuc", kiraDisi);
        satir("gecikme sirada->basildi", "medyan " + sayi(yuzdelik(gecikmeler, 0.5), 1) +
                                             " ms, p99 " + sayi(yuzdelik(gecikmeler, 0.99), 1) +
                                             " ms");
        tuttu &= hedef(cift == aciklanan, "iki kez basilan is yok (olduruleni disinda)");
        tuttu &= hedef(kayip == 0, "kayip sonuc yok");
        tuttu &= hedef(yanlis == 0, "her sonuc olana uygun");
        tuttu &= hedef(kiraDisi == "0", "her sonuc kirasi icinde");
        if (!a_.yenidenBaslat) {
            const double isBasina =
                (son_.cpuSaniye - bas_.cpuSaniye) * 1000 / static_cast<double>(isler_.size());
            satir("ajan CPU", sayi(isBasina, 3) + " ms / is");
            satir("ajan RSS (baslangic / isinma / son)",
                  mb(bas_.rssKb) + " / " + mb(isinma_.rssKb) + " / " + mb(son_.rssKb));
            std::string yol;
            for (int64_t kb : rssYolu_)
                yol += (yol.empty() ? "" : " ") + sayi(static_cast<double>(kb) / 1024.0, 2);
            satir("ajan RSS her onda birde (MB)", yol);
            satir("ajan ozel bellek (baslangic / isinma / son)",
                  ozel(bas_) + " / " + ozel(isinma_) + " / " + ozel(son_));
            // Under Wine the process's memory is mostly Wine's; a short run
            // has no warm-up worth the name.
            if (a_.isSayisi >= 1000 && !a_.wine) {
                tuttu &= hedef(son_.rssKb - isinma_.rssKb < 1024,
                               "isinmadan sonra RSS artisi 1 MB'tan az");
            }
            if (a_.karisim == Karisim::ham && !a_.arizali) {
                tuttu &= hedef(isBasina < 1.0, "ham is basina 1 ms'den az CPU");
            }
            if (a_.karisim == Karisim::fis && !a_.arizali && a_.fisSatiri == 40) {
                tuttu &= hedef(isBasina < 2.0, "40 satirlik fis basina 2 ms'den az CPU");
            }
        }
    }
    satir("ajan ayakta kaldi", ayakta ? "evet" : "hayir");
    satir("Ctrl+C ile cikis kodu", cikis ? std::to_string(*cikis) : "cikmadi");
    tuttu &= hedef(ayakta, "ajan ayakta kaldi");
    tuttu &= hedef(cikis == 0, "Ctrl+C ile 0 kodu ile cikti");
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

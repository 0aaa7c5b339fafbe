/*
 * Parses a command line and runs the chosen command from a table. komutCalistir finds the Komut by
 * name, lets its tanimla register options that point into a Secenekler, parses, and then calls
 * calistir with the filled options. The "calis" command builds the service and blocks until a stop
 * signal; the others make a YonetimIstemcisi for the given port and send one request. Errors
 * travel up as Hata through DENE, and komutCalistir alone turns them into text and an exit code.
 */
#include "araclar/deneme-sunucusu/komutlar.hpp"

#include <signal.h>

#include <algorithm>
#include <functional>

#include "araclar/deneme-sunucusu/durum.hpp"
#include "araclar/deneme-sunucusu/servis.hpp"
#include "araclar/yonetim-istemcisi/yonetim_istemcisi.hpp"
#include "temel/bayrak.hpp"
#include "temel/dosya.hpp"
#include "temel/json.hpp"
#include "temel/json_agac.hpp"
#include "temel/metin.hpp"

namespace zentrik::deneme {

namespace {

// Written by hand, apart from the table in komutlar(), so a new command or option has to be added
// in both places.
constexpr const char* kullanim =
    "kullanim:\n"
    "  deneme-sunucusu calis [-port 8765] [-durum deneme-sunucusu.json] [-kira-ms 60000]\n"
    "                        [-ariza-eslestir|-ariza-yazicilar|-ariza-isler|-ariza-sonuc ORANLAR]"
    " [-tohum 1]\n"
    "                        [-adres-dosyasi YOL] [-isci 32]\n"
    "  deneme-sunucusu kod [-port 8765]\n"
    "  deneme-sunucusu is -ajan ID -hedef HEDEF (-ham DOSYA | -metin METIN | -termal DOSYA)"
    " [-port 8765]\n"
    "  deneme-sunucusu ajanlar|yazicilar|isler|sonuclar|sayaclar [-port 8765]\n"
    "  deneme-sunucusu dusur -adet N [-port 8765]\n"
    "  deneme-sunucusu iptal -ajan ID [-port 8765]\n"
    "  deneme-sunucusu bakim -sure-ms N [-yeniden-dene DEGER] [-port 8765]\n"
    "  deneme-sunucusu kapan -sure-ms N [-port 8765]\n"
    "  deneme-sunucusu kes [-port 8765]\n";

// Every option of every command; a command defines the ones it takes.
struct Secenekler {
    int64_t port = 0;
    int64_t kiraMs = 0;
    int64_t adet = 0;
    int64_t sureMs = 0;
    std::string yenidenDene;
    std::string durum, adresDosyasi, ajan, hedef, ham, metin, termal;
    std::array<std::string, ucSayisi> arizalar;  // by Uc
    int64_t tohum = 0;
    int64_t isci = 0;
    // Null until komutCalistir sets it after parsing. Code in a tanimla must not call verildi,
    // which dereferences it.
    const BayrakKumesi* kume = nullptr;  // the parsed command line

    // Tells an option that was given from one left at its default, which the value alone cannot:
    // "-adet 0" and no -adet both leave 0.
    bool verildi(const std::string& ad) const { return kume->verildi(ad); }
};

// tanimla runs before parsing and just registers options; calistir runs after parsing has
// succeeded and may rely on their values.
struct Komut {
    std::string ad;
    std::function<void(BayrakKumesi&, Secenekler&)> tanimla;
    std::function<Hata(const Secenekler&, std::ostream& cikti)> calistir;
};

// The option parser writes its errors and usage to the error stream.
class AkisYazari final : public Yazar {
  public:
    explicit AkisYazari(std::ostream& akis) : akis_(akis) {}
    YazmaSonucu Write(std::string_view veri) override {
        akis_.write(veri.data(), static_cast<std::streamsize>(veri.size()));
        // A failed stream stays failed, so later writes report the error as well, with 0 bytes
        // written.
        if (!akis_) return {0, Hata("hata akisina yazilamadi")};
        return {veri.size(), {}};
    }

  private:
    std::ostream& akis_;
};

// Both bounds are allowed values; an empty Hata means the value is in range.
Hata aralikta(int64_t deger, const std::string& ad, int64_t enAz, int64_t enCok) {
    if (deger >= enAz && deger <= enCok) return {};
    return Hata("-" + ad + " " + std::to_string(enAz) + " ile " + std::to_string(enCok) +
                " arasinda bir sayi olmali");
}

void portTanimla(BayrakKumesi& k, Secenekler& s) {
    k.tamsayi(&s.port, "port", varsayilanPort, "calisan deneme-sunucusunun portu");
}

void ajanTanimla(BayrakKumesi& k, Secenekler& s) {
    k.metin(&s.ajan, "ajan", "", "ajanin kimligi (ajan-1 gibi)");
}

// Text that does not parse as JSON is printed as it came, so an unexpected answer can still be
// read.
std::string guzelYaz(const std::string& json) {
    auto d = JsonDeger::coz(json);
    if (!d) return json + "\n";
    JsonYazar y(true);
    d->yaz(y);
    return y.cikti() + "\n";
}

// The running service the command names with -port.
Sonuc<YonetimIstemcisi> istemci(const Secenekler& s) {
    // Checked before the cast to int below. Port 0 is refused here, unlike in calis, because a
    // client needs a real port to connect to.
    DENE(aralikta(s.port, "port", 1, 65535));
    return YonetimIstemcisi(static_cast<int>(s.port));
}

// Writes a value on a line of its own, so scripts can take it.
Hata satirYaz(Sonuc<std::string> deger, std::ostream& cikti) {
    // On an error DENE returns before anything is printed, so a script never takes an error text
    // for the value.
    cikti << DENE(std::move(deger)) << "\n";
    return {};
}

Hata listele(const Secenekler& s, const std::string& ne, std::ostream& cikti) {
    const YonetimIstemcisi y = DENE(istemci(s));
    cikti << guzelYaz(DENE(y.liste(ne)));
    return {};
}

Sonuc<std::pair<std::string, std::string>> isGovdesi(const Secenekler& s) {
    // Adds up how many of the three were given: -ham together with -metin makes 2 and is refused,
    // as is 0.
    const int verilen = int{s.verildi("ham")} + int{s.verildi("metin")} + int{s.verildi("termal")};
    if (verilen != 1) return hataDon(Hata("-ham, -metin ve -termal'den tam olarak biri gerekli"));
    // -metin carries the body itself; the other two name a file, which is read below.
    if (s.verildi("metin")) return std::pair{std::string("HAM"), s.metin};
    const bool termal = s.verildi("termal");
    std::string icerik = DENE(dosyaOku(termal ? s.termal : s.ham));
    return std::pair{std::string(termal ? "TERMAL" : "HAM"), std::move(icerik)};
}

Hata isEkle(const Secenekler& s, std::ostream& cikti) {
    // Tested before the body is read or the service contacted, so a wrong call has no effect.
    if (!s.verildi("ajan") || !s.verildi("hedef")) return Hata("-ajan ve -hedef gerekli");
    const auto [bicim, govde] = DENE(isGovdesi(s));
    return satirYaz(DENE(istemci(s)).isEkle(s.ajan, s.hedef, bicim, govde), cikti);
}

Hata sonuclariDusur(const Secenekler& s) {
    // Needed besides the range check: a forgotten -adet would leave 0, which is in range, and
    // would silently send a request for zero.
    if (!s.verildi("adet")) return Hata("-adet gerekli");
    DENE(aralikta(s.adet, "adet", 0, 1000000));
    return DENE(istemci(s)).sonuclariDusur(s.adet);
}

Hata iptalEt(const Secenekler& s) {
    if (!s.verildi("ajan")) return Hata("-ajan gerekli");
    return DENE(istemci(s)).iptalEt(s.ajan);
}

void sureTanimla(BayrakKumesi& k, Secenekler& s, const char* aciklama) {
    portTanimla(k, s);
    k.tamsayi(&s.sureMs, "sure-ms", 0, aciklama);
}

// A window of an hour at most: a longer one is a mistake more often than not.
Hata sureDenetle(const Secenekler& s) {
    // A missing option would leave 0, which the range below accepts, so its absence has to be
    // caught separately.
    if (!s.verildi("sure-ms")) return Hata("-sure-ms gerekli");
    return aralikta(s.sureMs, "sure-ms", 0, int64_t{3600} * 1000);
}

Hata bakimaAl(const Secenekler& s) {
    // The value of -yeniden-dene is passed on as typed; just the duration is checked here.
    DENE(sureDenetle(s));
    return DENE(istemci(s)).bakim(s.sureMs, s.yenidenDene);
}

Hata kapan(const Secenekler& s) {
    DENE(sureDenetle(s));
    return DENE(istemci(s)).kapan(s.sureMs);
}

Hata calis(const Secenekler& s, std::ostream& cikti) {
    // 0 is allowed because it asks for a free port; the port actually taken comes back from
    // baslat.
    DENE(aralikta(s.port, "port", 0, 65535));
    // From 1 ms up to one day, 86400000 ms.
    DENE(aralikta(s.kiraMs, "kira-ms", 1, int64_t{24} * 3600 * 1000));
    DENE(aralikta(s.isci, "isci", 1, 10000));
    const std::string& dosya = s.durum;

    // Blocked before any thread starts, so every thread leaves them to sigwait below.
    sigset_t durdurma;
    sigemptyset(&durdurma);
    sigaddset(&durdurma, SIGINT);
    sigaddset(&durdurma, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &durdurma, nullptr);
    // With the default action, writing to a connection the peer has closed would end the process;
    // ignored, it becomes an ordinary write error.
    signal(SIGPIPE, SIG_IGN);

    // Declared before `durum` and `servis` because locals are destroyed in reverse: the service,
    // which is given both, goes first, while they still exist.
    const std::unique_ptr<ArizaKatmani> ariza =
        DENE(ArizaKatmani::olustur(s.arizalar, static_cast<uint64_t>(s.tohum)));
    const std::unique_ptr<Durum> durum =
        DENE(Durum::ac(dosya, gercekSaat(), std::chrono::milliseconds(s.kiraMs)));
    Servis servis(*durum, ariza.get(), static_cast<size_t>(s.isci));
    // Must come before the address file is written: with -port 0 the number is not known earlier,
    // and whoever sees the file may connect at once.
    const int kullanilan = DENE(servis.baslat(static_cast<int>(s.port)));
    const std::string adres = "127.0.0.1:" + std::to_string(kullanilan);
    // Replaced whole, so whoever waits for the file never reads half of it.
    if (!s.adresDosyasi.empty()) DENE(dosyaDegistir(s.adresDosyasi, adres + "\n"));
    // std::endl flushes, so a reader on a pipe sees this line before the thread blocks in sigwait.
    cikti << "deneme-sunucusu dinliyor: http://" << adres << " (durum " << tirnakla(dosya) << ")"
          << std::endl;
    int sinyal = 0;
    // Takes SIGINT or SIGTERM as an ordinary return value, so the shutdown below runs as normal
    // code and not in a signal handler.
    sigwait(&durdurma, &sinyal);
    servis.durdur();
    if (const std::string ozet = ariza->ozet(); !ozet.empty()) cikti << ozet << "\n";
    cikti << "kira bittikten sonra kaydedilen sonuc: " << durum->sayaclar().kiraDisiSonuclar
          << "\n";
    cikti << "deneme-sunucusu durdu" << std::endl;
    return {};
}

// The command's name is also the name of the list it asks for. It is captured by value, because
// the static table keeps the function after this call has returned.
Komut listeKomutu(const std::string& ne) {
    return {ne, portTanimla,
            [ne](const Secenekler& s, std::ostream& cikti) { return listele(s, ne, cikti); }};
}

const std::vector<Komut>& komutlar() {
    // Built on the first call and kept for the life of the program, so the iterators komutCalistir
    // takes into it stay valid.
    static const std::vector<Komut> tablo = {
        {"calis",
         [](BayrakKumesi& k, Secenekler& s) {
             // Not portTanimla, since here the option is the port to listen on and 0 has a
             // meaning.
             k.tamsayi(&s.port, "port", varsayilanPort, "dinlenen port (0 bos bir port secer)");
             k.metin(&s.durum, "durum", "deneme-sunucusu.json",
                     "durumun tutuldugu dosya (bos: yalniz bellekte)");
             k.tamsayi(&s.kiraMs, "kira-ms", 60000, "verilen bir isin kira suresi (milisaniye)");
             // One option for each Uc, named from ucAdi; the value lands at the same index, which
             // is how ArizaKatmani::olustur receives it.
             for (size_t i = 0; i < ucSayisi; ++i) {
                 k.metin(&s.arizalar[i], std::string("ariza-") + ucAdi(Uc(i)), "",
                         "bu uca verilen arizalarin oranlari: 500=0.01,kes-once=0.01,"
                         "kes-orta=0.01,beklet=0.01,yarim-json=0.01,yanit-kaybi=0.01");
             }
             k.tamsayi(&s.tohum, "tohum", 1, "arizalari ceken sayi ureticinin tohumu");
             k.metin(&s.adresDosyasi, "adres-dosyasi", "",
                     "dinlemeye baslayinca adresin (127.0.0.1:PORT) yazildigi dosya");
             // The default has another integer type, hence the cast; calis checks the range before
             // converting back to size_t.
             k.tamsayi(&s.isci, "isci", static_cast<int64_t>(varsayilanIsciSayisi),
                       "istekleri yanitlayan is parcacigi sayisi (her uzun bekleme birini tutar)");
         },
         calis},
        {"kod", portTanimla,
         [](const Secenekler& s, std::ostream& cikti) -> Hata {
             return satirYaz(DENE(istemci(s)).kod(), cikti);
         }},
        {"is",
         [](BayrakKumesi& k, Secenekler& s) {
             portTanimla(k, s);
             ajanTanimla(k, s);
             k.metin(&s.hedef, "hedef", "", "isin hedefi (tcp:HOST:PORT ya da spooler:AD)");
             k.metin(&s.ham, "ham", "", "govdesi bu dosya olan HAM is");
             k.metin(&s.metin, "metin", "", "govdesi bu metin olan HAM is");
             k.metin(&s.termal, "termal", "", "bu dosyadaki fis belgesiyle TERMAL is");
         },
         isEkle},
        listeKomutu("ajanlar"),
        listeKomutu("yazicilar"),
        listeKomutu("isler"),
        listeKomutu("sonuclar"),
        listeKomutu("sayaclar"),
        {"dusur",
         [](BayrakKumesi& k, Secenekler& s) {
             portTanimla(k, s);
             k.tamsayi(&s.adet, "adet", 0, "500 ile yanitlanacak sonraki gecerli sonuc sayisi");
         },
         [](const Secenekler& s, std::ostream&) { return sonuclariDusur(s); }},
        {"iptal",
         [](BayrakKumesi& k, Secenekler& s) {
             portTanimla(k, s);
             ajanTanimla(k, s);
         },
         [](const Secenekler& s, std::ostream&) { return iptalEt(s); }},
        {"bakim",
         [](BayrakKumesi& k, Secenekler& s) {
             sureTanimla(k, s, "ajan API'sinin 503 ile yanitladigi sure (milisaniye)");
             k.metin(&s.yenidenDene, "yeniden-dene", "",
                     "503 yanitlarinin Retry-After basligi (bos: basliksiz)");
         },
         [](const Secenekler& s, std::ostream&) { return bakimaAl(s); }},
        {"kapan",
         [](BayrakKumesi& k, Secenekler& s) {
             sureTanimla(k, s,
                         "uzun beklemeler kesildikten sonra baglanti alinmayan sure "
                         "(milisaniye)");
         },
         [](const Secenekler& s, std::ostream&) { return kapan(s); }},
        {"kes", portTanimla,
         [](const Secenekler& s, std::ostream& cikti) -> Hata {
             const YonetimIstemcisi y = DENE(istemci(s));
             cikti << DENE(y.kes()) << " uzun bekleme kesildi\n";
             return {};
         }},
    };
    return tablo;
}

}  // namespace

int komutCalistir(const std::vector<std::string>& argumanlar, std::ostream& cikti,
                  std::ostream& hataCikti) {
    const auto& tablo = komutlar();
    // With no arguments the search is skipped, since argumanlar[0] would not exist; that case and
    // an unknown name both end in the usage text.
    auto k = argumanlar.empty() ? tablo.end()
                                : std::find_if(tablo.begin(), tablo.end(), [&](const Komut& aday) {
                                      return aday.ad == argumanlar[0];
                                  });
    if (k == tablo.end()) {
        hataCikti << kullanim;
        return 2;
    }
    // Declared before `kume`, which is given it as its output, so that it outlives the parser.
    AkisYazari hata(hataCikti);
    BayrakKumesi kume("deneme-sunucusu " + k->ad, hata);
    Secenekler secenekler;
    // The parser receives the addresses of fields in `secenekler`, so that object must stay in
    // place until parsing is over.
    k->tanimla(kume, secenekler);
    if (Hata h = kume.ayristir({argumanlar.begin() + 1, argumanlar.end()})) {
        // A request for help also arrives as an error but exits with 0. Nothing is printed here
        // because the parser writes its own messages.
        return h.iceriyor(errYardimIstendi) ? 0 : 2;
    }
    // No command takes positional arguments, so a leftover word, such as a file name without -ham,
    // is wrong usage and not ignored.
    if (!kume.kalanlar().empty()) {
        hataCikti << "hata: beklenmeyen arguman " << tirnakla(kume.kalanlar().front()) << "\n";
        kume.kullanimYaz();
        return 2;
    }
    // From here on verildi works; it has to be set before calistir, whose checks depend on it.
    secenekler.kume = &kume;
    if (Hata h = k->calistir(secenekler, cikti)) {
        hataCikti << "hata: " << h.metin() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace zentrik::deneme

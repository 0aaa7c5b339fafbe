#include "araclar/deneme-sunucusu/komutlar.hpp"

#include <httplib.h>
#include <rapidjson/prettywriter.h>
#include <signal.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "araclar/deneme-sunucusu/durum.hpp"
#include "araclar/deneme-sunucusu/json.hpp"
#include "araclar/deneme-sunucusu/servis.hpp"
#include "temel/metin.hpp"

namespace zentrik::deneme {

namespace {

constexpr const char* kullanim =
    "kullanim:\n"
    "  deneme-sunucusu calis [-port 8765] [-durum deneme-sunucusu.json] [-kira-ms 60000]\n"
    "  deneme-sunucusu kod [-port 8765]\n"
    "  deneme-sunucusu is -ajan ID -hedef HEDEF (-ham DOSYA | -metin METIN | -termal DOSYA)"
    " [-port 8765]\n"
    "  deneme-sunucusu ajanlar|yazicilar|isler|sonuclar [-port 8765]\n"
    "  deneme-sunucusu dusur -adet N [-port 8765]\n"
    "  deneme-sunucusu iptal -ajan ID [-port 8765]\n";

using Secenekler = std::map<std::string, std::string>;

struct Komut {
    std::string ad;
    std::vector<std::string> secenekler;
    std::function<Hata(const Secenekler&, std::ostream& cikti)> calistir;
};

Sonuc<int64_t> sayiOku(const Secenekler& s, const std::string& ad, int64_t varsayilan, int64_t enAz,
                       int64_t enCok) {
    auto it = s.find(ad);
    if (it == s.end()) return varsayilan;
    int64_t n = 0;
    const std::string& m = it->second;
    auto [son, hata] = std::from_chars(m.data(), m.data() + m.size(), n);
    if (hata != std::errc() || son != m.data() + m.size() || n < enAz || n > enCok) {
        return hataDon(Hata("-" + ad + " " + std::to_string(enAz) + " ile " +
                            std::to_string(enCok) + " arasinda bir sayi olmali"));
    }
    return n;
}

Sonuc<std::string> dosyaOku(const std::string& yol) {
    std::ifstream f(yol, std::ios::binary);
    if (!f) return hataDon(Hata("dosya okunamadi: " + tirnakla(yol)));
    std::ostringstream icerik;
    icerik << f.rdbuf();
    return icerik.str();
}

std::string guzelYaz(const std::string& json) {
    auto d = jsonCoz(json);
    if (!d) return json + "\n";
    rapidjson::StringBuffer tampon;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> w(tampon);
    w.SetIndent(' ', 2);
    d->Accept(w);
    return std::string(tampon.GetString(), tampon.GetSize()) + "\n";
}

// One request to the running service; the reply body when it is a success.
Sonuc<std::string> yonet(const Secenekler& s, const std::string& yol,
                         const std::optional<std::string>& govde = std::nullopt) {
    auto port = sayiOku(s, "port", varsayilanPort, 1, 65535);
    if (!port) return hataDon(port.error());
    httplib::Client c("127.0.0.1", static_cast<int>(*port));
    c.set_connection_timeout(5);
    c.set_read_timeout(30);
    auto y = govde ? c.Post(yol, *govde, "application/json") : c.Get(yol);
    if (!y) {
        return hataDon(Hata("127.0.0.1:" + std::to_string(*port) +
                            " ulasilamadi: " + httplib::to_string(y.error())));
    }
    if (y->status / 100 == 2) return y->body;
    std::string metin = "sunucu " + std::to_string(y->status);
    if (auto d = jsonCoz(y->body); d) {
        if (auto h = metinUye(*d, "hata"); h && !h->empty()) metin += ": " + *h;
    }
    return hataDon(Hata(metin));
}

// Writes `uyeAdi` of the reply on a line of its own, so scripts can take it.
Hata uyeYaz(Sonuc<std::string> yanit, const char* uyeAdi, std::ostream& cikti) {
    if (!yanit) return yanit.error();
    auto d = jsonCoz(*yanit);
    auto deger = d ? metinUye(*d, uyeAdi) : std::nullopt;
    if (!deger) return Hata("yanit anlasilamadi");
    cikti << *deger << "\n";
    return {};
}

Hata listele(const Secenekler& s, const std::string& ne, std::ostream& cikti) {
    auto yanit = yonet(s, "/yonetim/" + ne);
    if (!yanit) return yanit.error();
    cikti << guzelYaz(*yanit);
    return {};
}

Sonuc<std::pair<std::string, std::string>> isGovdesi(const Secenekler& s) {
    int verilen = static_cast<int>(s.count("ham") + s.count("metin") + s.count("termal"));
    if (verilen != 1) return hataDon(Hata("-ham, -metin ve -termal'den tam olarak biri gerekli"));
    if (s.count("metin")) return std::pair{std::string("HAM"), s.at("metin")};
    const bool termal = s.count("termal") != 0;
    auto icerik = dosyaOku(s.at(termal ? "termal" : "ham"));
    if (!icerik) return hataDon(icerik.error());
    return std::pair{std::string(termal ? "TERMAL" : "HAM"), std::move(*icerik)};
}

Hata isEkle(const Secenekler& s, std::ostream& cikti) {
    if (!s.count("ajan") || !s.count("hedef")) return Hata("-ajan ve -hedef gerekli");
    auto govde = isGovdesi(s);
    if (!govde) return govde.error();
    std::string istek = jsonYaz([&](JsonYazici& w) {
        w.StartObject();
        w.Key("ajanId"), w.String(s.at("ajan"));
        w.Key("hedef"), w.String(s.at("hedef"));
        w.Key("bicim"), w.String(govde->first);
        w.Key("govde"), w.String(base64Kodla(govde->second));
        w.EndObject();
    });
    return uyeYaz(yonet(s, "/yonetim/isler", istek), "id", cikti);
}

Hata sonuclariDusur(const Secenekler& s) {
    auto adet = sayiOku(s, "adet", -1, 0, 1000000);
    if (!adet) return adet.error();
    if (*adet < 0) return Hata("-adet gerekli");
    auto y = yonet(s, "/yonetim/sonuc-dusur", "{\"adet\":" + std::to_string(*adet) + "}");
    return y ? Hata() : y.error();
}

Hata iptalEt(const Secenekler& s) {
    if (!s.count("ajan")) return Hata("-ajan gerekli");
    auto y = yonet(s, "/yonetim/ajanlar/" + s.at("ajan") + "/iptal", "");
    return y ? Hata() : y.error();
}

Hata calis(const Secenekler& s, std::ostream& cikti) {
    auto port = sayiOku(s, "port", varsayilanPort, 0, 65535);
    if (!port) return port.error();
    auto kiraMs = sayiOku(s, "kira-ms", 60000, 1, int64_t{24} * 3600 * 1000);
    if (!kiraMs) return kiraMs.error();
    const std::string dosya = s.count("durum") ? s.at("durum") : "deneme-sunucusu.json";

    // Blocked before any thread starts, so every thread leaves them to sigwait below.
    sigset_t durdurma;
    sigemptyset(&durdurma);
    sigaddset(&durdurma, SIGINT);
    sigaddset(&durdurma, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &durdurma, nullptr);
    signal(SIGPIPE, SIG_IGN);

    auto durum = Durum::ac(dosya, gercekSaat(), std::chrono::milliseconds(*kiraMs));
    if (!durum) return durum.error();
    Servis servis(**durum);
    auto kullanilan = servis.baslat(static_cast<int>(*port));
    if (!kullanilan) return kullanilan.error();
    cikti << "deneme-sunucusu dinliyor: http://127.0.0.1:" << *kullanilan << " (durum "
          << tirnakla(dosya) << ")" << std::endl;
    int sinyal = 0;
    sigwait(&durdurma, &sinyal);
    servis.durdur();
    cikti << "deneme-sunucusu durdu" << std::endl;
    return {};
}

Komut listeKomutu(const std::string& ne) {
    return {ne, {"port"}, [ne](const Secenekler& s, std::ostream& cikti) {
                return listele(s, ne, cikti);
            }};
}

const std::vector<Komut>& komutlar() {
    static const std::vector<Komut> tablo = {
        {"calis", {"port", "durum", "kira-ms"}, calis},
        {"kod",
         {"port"},
         [](const Secenekler& s, std::ostream& cikti) {
             return uyeYaz(yonet(s, "/yonetim/kod", ""), "kod", cikti);
         }},
        {"is",
         {"port", "ajan", "hedef", "ham", "metin", "termal"},
         [](const Secenekler& s, std::ostream& cikti) { return isEkle(s, cikti); }},
        listeKomutu("ajanlar"),
        listeKomutu("yazicilar"),
        listeKomutu("isler"),
        listeKomutu("sonuclar"),
        {"dusur",
         {"port", "adet"},
         [](const Secenekler& s, std::ostream&) { return sonuclariDusur(s); }},
        {"iptal", {"port", "ajan"}, [](const Secenekler& s, std::ostream&) { return iptalEt(s); }},
    };
    return tablo;
}

// "-ad deger" pairs, each option at most once and only those the command knows.
Sonuc<Secenekler> ayristir(const Komut& k, const std::vector<std::string>& argumanlar) {
    Secenekler s;
    for (size_t i = 1; i < argumanlar.size(); i += 2) {
        const std::string& a = argumanlar[i];
        const std::string ad = a.size() > 1 && a[0] == '-' ? a.substr(1) : "";
        if (std::find(k.secenekler.begin(), k.secenekler.end(), ad) == k.secenekler.end()) {
            return hataDon(Hata("bilinmeyen secenek: " + a));
        }
        if (i + 1 == argumanlar.size()) return hataDon(Hata(a + " icin deger gerekli"));
        if (!s.emplace(ad, argumanlar[i + 1]).second) return hataDon(Hata(a + " iki kez verildi"));
    }
    return s;
}

}  // namespace

int komutCalistir(const std::vector<std::string>& argumanlar, std::ostream& cikti,
                  std::ostream& hataCikti) {
    const auto& tablo = komutlar();
    auto k = argumanlar.empty() ? tablo.end()
                                : std::find_if(tablo.begin(), tablo.end(), [&](const Komut& aday) {
                                      return aday.ad == argumanlar[0];
                                  });
    if (k == tablo.end()) {
        hataCikti << kullanim;
        return 2;
    }
    auto secenekler = ayristir(*k, argumanlar);
    if (!secenekler) {
        hataCikti << "hata: " << secenekler.error().metin() << "\n" << kullanim;
        return 2;
    }
    if (Hata h = k->calistir(*secenekler, cikti)) {
        hataCikti << "hata: " << h.metin() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace zentrik::deneme

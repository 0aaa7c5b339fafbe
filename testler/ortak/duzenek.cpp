#include "testler/ortak/duzenek.hpp"

#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <regex>

namespace zentrik::test {

namespace {

constexpr auto kBaslamaSiniri = 15s;

}  // namespace

Sonuc<DenemeSunucusu> DenemeSunucusu::baslat(const std::string& dizin,
                                             std::chrono::milliseconds kira,
                                             std::vector<std::string> ekler) {
    std::error_code e;
    std::filesystem::create_directories(dizin, e);
    DenemeSunucusu d(dizin, kira, std::move(ekler));
    DENE(d.calistir(0));
    return d;
}

Hata DenemeSunucusu::calistir(int port) {
    const std::string cikti =
        dizin_ + "/deneme-sunucusu-" + std::to_string(++baslatmaSayisi_) + ".txt";
    std::vector<std::string> arg = {ZENTRIK_DENEME_SUNUCUSU,
                                    "calis",
                                    "-port",
                                    std::to_string(port),
                                    "-durum",
                                    dizin_ + "/deneme-sunucusu.json",
                                    "-kira-ms",
                                    std::to_string(kira_.count())};
    arg.insert(arg.end(), ekler_.begin(), ekler_.end());
    Surec s = DENE(Surec::baslat(arg, ortamIle({}), cikti));
    port_ = DENE(sayiyiBekle(s, cikti, std::regex(R"(dinliyor: http://127\.0\.0\.1:(\d+))"),
                             kBaslamaSiniri));
    surec_ = std::move(s);
    return {};
}

Hata DenemeSunucusu::durdur() {
    surec_->sinyalGonder(SIGTERM);
    if (!surec_->bitisiBekle(10s)) return Hata("deneme-sunucusu durmadi");
    return {};
}

Hata DenemeSunucusu::yenidenBaslat() { return calistir(port_); }

std::string DenemeSunucusu::cikti() const {
    return dosyaIcerigi(dizin_ + "/deneme-sunucusu-" + std::to_string(baslatmaSayisi_) + ".txt");
}

Sonuc<JsonDeger> DenemeSunucusu::liste(const std::string& ne) const {
    return JsonDeger::coz(DENE(yonetim().liste(ne)));
}

Sonuc<IsKaydi> DenemeSunucusu::is(const std::string& isId) const {
    const JsonDeger d = DENE(liste("isler"));
    for (const JsonDeger& i : d["isler"].ogeler()) {
        if (i["id"].metin() != isId) continue;
        return IsKaydi{i["durum"].metin().value_or(""), i["teslimSayisi"].tamsayi().value_or(-1)};
    }
    return hataDon(Hata("is yok: " + isId));
}

Sonuc<std::optional<IsSonucu>> DenemeSunucusu::sonuc(const std::string& isId) const {
    const JsonDeger d = DENE(liste("sonuclar"));
    for (const JsonDeger& s : d["sonuclar"].ogeler()) {
        if (s["isId"].metin() != isId) continue;
        return IsSonucu{s["basildi"].mantiksal().value_or(false), s["hata"].metin().value_or("")};
    }
    return std::optional<IsSonucu>();
}

Sonuc<IsSonucu> DenemeSunucusu::sonucuBekle(const std::string& isId,
                                            std::chrono::milliseconds sinir) const {
    Sonuc<std::optional<IsSonucu>> s = std::optional<IsSonucu>();
    kosuluBekle([&] { return !(s = sonuc(isId)) || s->has_value(); }, sinir);
    const std::optional<IsSonucu> gelen = DENE(std::move(s));
    if (!gelen) return hataDon(Hata(isId + " icin sonuc gelmedi"));
    return *gelen;
}

Sonuc<SanalYazici> SanalYazici::baslat(const std::string& dizin, const std::string& kip,
                                       int64_t hiz, std::vector<std::string> ekler) {
    SanalYazici y(dizin);
    const std::string cikti = dizin + "/sanal-yazici.txt";
    std::vector<std::string> arg = {ZENTRIK_SANAL_YAZICI, "-adres", "127.0.0.1:0", "-dizin",
                                    y.isDizini(),         "-kip",   kip,           "-hiz",
                                    std::to_string(hiz)};
    arg.insert(arg.end(), ekler.begin(), ekler.end());
    Surec s = DENE(Surec::baslat(arg, ortamIle({}), cikti));
    y.port_ = DENE(sayiyiBekle(s, cikti, std::regex(R"(sanal-yazici 127\.0\.0\.1:(\d+) adresinde)"),
                               kBaslamaSiniri));
    y.surec_ = std::move(s);
    return y;
}

std::vector<std::string> SanalYazici::isDosyalari(const std::string& uzanti) const {
    std::vector<std::string> dosyalar;
    std::error_code e;
    for (const auto& g : std::filesystem::directory_iterator(isDizini(), e)) {
        if (g.path().extension() == uzanti) dosyalar.push_back(g.path().string());
    }
    std::sort(dosyalar.begin(), dosyalar.end());
    return dosyalar;
}

}  // namespace zentrik::test

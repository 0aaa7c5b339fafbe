/*
 * Starts the trial server and the virtual printer as child processes for end-to-end tests and
 * talks to the server over HTTP. Each child picks a free port and prints it, and the harness waits
 * for that line in the child's output file, so a started object already has its port. Jobs, codes
 * and results then pass through the /yonetim paths as JSON, and failures come back as error values
 * rather than failing the test here.
 */
#include "testler/uctan-uca/duzenek.hpp"

#include <httplib.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <regex>

#include "temel/json.hpp"
#include "temel/metin.hpp"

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
    // Stored only once the port is known; a start that fails before this leaves port_ and surec_
    // as they were.
    surec_ = std::move(s);
    return {};
}

// Needs an earlier successful start, since surec_ is dereferenced unchecked. port_ is kept for
// yenidenBaslat.
Hata DenemeSunucusu::durdur() {
    surec_->sinyalGonder(SIGTERM);
    if (!surec_->bitisiBekle(10s)) return Hata("deneme-sunucusu durmadi");
    return {};
}

// Reuses the old port so that clients holding the address find the server again; call durdur
// first, or the old process still holds that port.
Hata DenemeSunucusu::yenidenBaslat() { return calistir(port_); }

std::string DenemeSunucusu::cikti() const {
    return dosyaIcerigi(dizin_ + "/deneme-sunucusu-" + std::to_string(baslatmaSayisi_) + ".txt");
}

// The presence of a body picks the method: nullopt sends GET, while "" is still a POST with an
// empty body. Any 2xx status counts as success, as 204 / 100 is 2.
Sonuc<std::string> DenemeSunucusu::istek(const std::string& yol,
                                         const std::optional<std::string>& govde) const {
    httplib::Client c("127.0.0.1", port_);
    c.set_connection_timeout(5);
    c.set_read_timeout(10);
    // The body would otherwise wait for the head's acknowledgement.
    c.set_tcp_nodelay(true);
    auto y = govde ? c.Post(yol, *govde, "application/json") : c.Get(yol);
    if (!y) return hataDon(Hata(yol + ": " + httplib::to_string(y.error())));
    if (y->status / 100 != 2) {
        return hataDon(Hata(yol + ": " + std::to_string(y->status) + " " + y->body));
    }
    return y->body;
}

Sonuc<std::string> DenemeSunucusu::kod() const {
    const std::string y = DENE(istek("/yonetim/kod", ""));
    auto kod = DENE(JsonDeger::coz(y))["kod"].metin();
    if (!kod) return hataDon(Hata("kod yok: " + y));
    return *kod;
}

Sonuc<std::string> DenemeSunucusu::isEkle(const std::string& ajanId, const std::string& hedef,
                                          const std::string& bicim,
                                          const std::string& govde) const {
    JsonYazar istekGovdesi;
    istekGovdesi.nesne([&] {
        istekGovdesi.anahtar("ajanId").metin(ajanId);
        istekGovdesi.anahtar("hedef").metin(hedef);
        istekGovdesi.anahtar("bicim").metin(bicim);
        // Base64 lets raw printer bytes travel inside JSON: 1B 40 0A becomes G0AK.
        istekGovdesi.anahtar("govde").metin(base64Kodla(govde));
    });
    const std::string y = DENE(istek("/yonetim/isler", istekGovdesi.cikti()));
    auto id = DENE(JsonDeger::coz(y))["id"].metin();
    if (!id) return hataDon(Hata("id yok: " + y));
    return *id;
}

Hata DenemeSunucusu::sonuclariDusur(int adet) const {
    DENE(istek("/yonetim/sonuc-dusur", "{\"adet\":" + std::to_string(adet) + "}"));
    return {};
}

Hata DenemeSunucusu::iptalEt(const std::string& ajanId) const {
    DENE(istek("/yonetim/ajanlar/" + ajanId + "/iptal", ""));
    return {};
}

Sonuc<JsonDeger> DenemeSunucusu::liste(const std::string& ne) const {
    return JsonDeger::coz(DENE(istek("/yonetim/" + ne, std::nullopt)));
}

// An unknown id is an error here, unlike in sonuc. A missing delivery count reads as -1, which
// cannot be confused with a real 0.
Sonuc<IsKaydi> DenemeSunucusu::is(const std::string& isId) const {
    const JsonDeger d = DENE(liste("isler"));
    for (const JsonDeger& i : d["isler"].ogeler()) {
        if (i["id"].metin() != isId) continue;
        return IsKaydi{i["durum"].metin().value_or(""), i["teslimSayisi"].tamsayi().value_or(-1)};
    }
    return hataDon(Hata("is yok: " + isId));
}

// An empty optional means no result yet, which lets sonucuBekle tell waiting from a failed
// request.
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
    // Stops on a result or on the first request error; at the time limit s still holds an empty
    // optional, reported below as a missing result.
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

// The extension includes its dot, as in ".txt". An unreadable directory gives an empty list
// through the error code.
std::vector<std::string> SanalYazici::isDosyalari(const std::string& uzanti) const {
    std::vector<std::string> dosyalar;
    std::error_code e;
    for (const auto& g : std::filesystem::directory_iterator(isDizini(), e)) {
        if (g.path().extension() == uzanti) dosyalar.push_back(g.path().string());
    }
    // Directory order is unspecified, so sorting makes it repeatable; it compares text, putting
    // "10" before "2".
    std::sort(dosyalar.begin(), dosyalar.end());
    return dosyalar;
}

}  // namespace zentrik::test

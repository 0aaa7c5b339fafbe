/*
 * Turns each management call into one HTTP request to the local service and reads the JSON reply
 * into typed values. Every method goes through istek, which makes a fresh client for each call, so
 * calls share nothing but the port. A failed step is handed up by DENE with its own error. A reply
 * that parses but lacks a needed member becomes "yanit anlasilamadi", so a caller never mistakes a
 * default for an answer.
 */
#include "araclar/yonetim-istemcisi/yonetim_istemcisi.hpp"

#include <httplib.h>

#include "temel/json.hpp"
#include "temel/json_agac.hpp"
#include "temel/metin.hpp"

namespace zentrik::deneme {

namespace {

// A text member of a reply; nothing when the reply has none.
std::optional<std::string> yanitMetni(const std::string& yanit, const char* uyeAdi) {
    std::string deger;
    // Tells a missing member from one that is there but empty.
    bool geldi = false;
    const Hata h =
        jsonCoz(yanit, JsonKipi::hosgoren, [&](JsonAlanlar& f) { f.metin(uyeAdi, deger, geldi); });
    if (h || !geldi) return std::nullopt;
    return deger;
}

// Takes the whole result, so a call to istek can be passed straight in; if that failed, its error
// is returned unchanged.
Sonuc<std::string> uyesi(Sonuc<std::string> yanit, const char* uyeAdi) {
    auto deger = yanitMetni(DENE(std::move(yanit)), uyeAdi);
    if (!deger) return hataDon(Hata("yanit anlasilamadi"));
    return *deger;
}

}  // namespace

// Whether `govde` is given decides the method, not whether it has content: kod passes "" and sends
// a POST with an empty body, while liste leaves it out and sends a GET.
Sonuc<std::string> YonetimIstemcisi::istek(const std::string& yol,
                                           const std::optional<std::string>& govde) const {
    httplib::Client c("127.0.0.1", port_);
    c.set_connection_timeout(5);
    c.set_read_timeout(30);
    // The body would otherwise wait for the head's acknowledgement.
    c.set_tcp_nodelay(true);
    auto y = govde ? c.Post(yol, *govde, "application/json") : c.Get(yol);
    if (!y) {
        return hataDon(Hata("127.0.0.1:" + std::to_string(port_) +
                            " ulasilamadi: " + httplib::to_string(y.error())));
    }
    // Integer division keeps the class of the status: 204 gives 2 and passes, 404 gives 4 and
    // becomes an error.
    if (y->status / 100 == 2) return y->body;
    std::string metin = "sunucu " + std::to_string(y->status);
    // The reason is added only if the body is JSON with a non-empty "hata"; otherwise the message
    // stays at, say, "sunucu 502".
    if (auto h = yanitMetni(y->body, "hata"); h && !h->empty()) metin += ": " + *h;
    return hataDon(Hata(metin));
}

Sonuc<std::string> YonetimIstemcisi::liste(const std::string& ne) const {
    return istek("/yonetim/" + ne);
}

Sonuc<std::string> YonetimIstemcisi::kod() const { return uyesi(istek("/yonetim/kod", ""), "kod"); }

Sonuc<std::string> YonetimIstemcisi::isEkle(const std::string& ajanId, const std::string& hedef,
                                            const std::string& bicim,
                                            const std::string& govde) const {
    JsonYazar y;
    y.nesne([&] {
        y.anahtar("ajanId").metin(ajanId);
        y.anahtar("hedef").metin(hedef);
        y.anahtar("bicim").metin(bicim);
        // Base64, because a job may hold bytes such as 0x00 or 0xFF that a JSON text cannot carry
        // as they are.
        y.anahtar("govde").metin(base64Kodla(govde));
    });
    return uyesi(istek("/yonetim/isler", y.cikti()), "id");
}

Hata YonetimIstemcisi::sonuclariDusur(int64_t adet) const {
    DENE(istek("/yonetim/sonuc-dusur", "{\"adet\":" + std::to_string(adet) + "}"));
    return {};
}

Sonuc<SunucuSayaclari> YonetimIstemcisi::sayaclar() const {
    const std::string yanit = DENE(istek("/yonetim/sayaclar"));
    const JsonDeger d = DENE(JsonDeger::coz(yanit));
    SunucuSayaclari s;
    bool tam = true;
    // A missing or non-integer count is set to 0 and clears `tam`, which stays false from then on.
    // One check at the end then covers all the counts.
    const auto sayi = [&](const JsonDeger& v, int64_t& hedef) {
        const std::optional<int64_t> n = v.tamsayi();
        tam = tam && n.has_value();
        hedef = n.value_or(0);
    };
    sayi(d["yaziciRaporlari"], s.yaziciRaporlari);
    sayi(d["kaydedilenSonuclar"], s.kaydedilenSonuclar);
    sayi(d["dusurulenSonuclar"], s.dusurulenSonuclar);
    sayi(d["kiraDisiSonuclar"], s.kiraDisiSonuclar);
    sayi(d["bakimYanitlari"], s.bakimYanitlari);
    for (const JsonDeger& a : d["arizalar"].ogeler()) {
        // The names refer into the element just added and are done with before the next
        // emplace_back can move it.
        auto& [ad, n] = s.arizalar.emplace_back(a["ad"].metin().value_or(""), 0);
        sayi(a["sayi"], n);
        tam = tam && !ad.empty();
    }
    if (!tam) return hataDon(Hata("yanit anlasilamadi"));
    return s;
}

Sonuc<std::vector<KayitliIstek>> YonetimIstemcisi::istekler(int64_t sonraMs) const {
    const std::string yanit = DENE(istek("/yonetim/istekler?sonra=" + std::to_string(sonraMs)));
    const JsonDeger d = DENE(JsonDeger::coz(yanit));
    std::vector<KayitliIstek> liste;
    for (const JsonDeger& i : d["istekler"].ogeler()) {
        const std::optional<int64_t> ms = i["ms"].tamsayi();
        const std::optional<std::string> ajanId = i["ajanId"].metin(), yol = i["yol"].metin();
        const std::optional<bool> bakim = i["bakim"].mantiksal();
        // One incomplete entry fails the whole list, so a caller never gets a list with silent
        // gaps.
        if (!ms || !ajanId || !yol || !bakim) return hataDon(Hata("yanit anlasilamadi"));
        liste.push_back({*ms, *ajanId, *yol, *bakim});
    }
    return liste;
}

Hata YonetimIstemcisi::bakim(int64_t sureMs, const std::string& yenidenDene) const {
    JsonYazar y;
    y.nesne([&] {
        y.anahtar("sureMs").tamsayi(sureMs);
        y.anahtar("yenidenDene").metin(yenidenDene);
    });
    DENE(istek("/yonetim/bakim", y.cikti()));
    return {};
}

Hata YonetimIstemcisi::kapan(int64_t sureMs) const {
    DENE(istek("/yonetim/kapan", "{\"sureMs\":" + std::to_string(sureMs) + "}"));
    return {};
}

Sonuc<int64_t> YonetimIstemcisi::kes() const {
    const std::string yanit = DENE(istek("/yonetim/kes", ""));
    const JsonDeger d = DENE(JsonDeger::coz(yanit));
    const std::optional<int64_t> n = d["kesilen"].tamsayi();
    if (!n) return hataDon(Hata("yanit anlasilamadi"));
    return *n;
}

Hata YonetimIstemcisi::iptalEt(const std::string& ajanId) const {
    DENE(istek("/yonetim/ajanlar/" + ajanId + "/iptal", ""));
    return {};
}

}  // namespace zentrik::deneme

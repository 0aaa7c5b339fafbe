#include "ajan/sunucu.hpp"

#include <algorithm>

#include "temel/http.hpp"
#include "temel/json.hpp"
#include "temel/metin.hpp"

namespace zentrik {

using namespace std::chrono_literals;

const Hata errBelirtecReddedildi("sunucu belirteci reddetti (401); yeniden eslestirme gerekli");

namespace {

constexpr Sure kZamanAsimi = 15s;
// An error body is never read further than this.
constexpr size_t kHataGovdesiSiniri = 4096;
// A success body is read whole, but one that would fill memory is refused as
// undecodable.
constexpr size_t kBasariGovdesiSiniri = size_t{64} << 20;
// A longer wait is cut here, so that adding it to the clock cannot overflow.
constexpr int64_t kEnUzunBeklemeSaniye = int64_t{100} * 365 * 24 * 3600;

std::string sondakiEgikCizgilerOlmadan(std::string adres) {
    while (!adres.empty() && adres.back() == '/') adres.pop_back();
    return adres;
}

// The job id as one path segment: every byte but letters, digits and "-_~"
// is percent-encoded, so that no id can reach another path or the query.
std::string yolParcasi(std::string_view s) {
    std::string sonuc;
    for (const char bayt : s) {
        const auto c = static_cast<unsigned char>(bayt);
        const bool duz = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                         (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '~';
        if (duz) {
            sonuc += static_cast<char>(c);
        } else {
            sonuc += '%';
            hexEkle(sonuc, c, 2, HexHarfi::buyuk);
        }
    }
    return sonuc;
}

Hata sunucuHatasi(const HttpYanit& y) {
    if (y.durum == 401) return errBelirtecReddedildi;
    std::string hata;
    // An HTML page, a cut or an empty body simply carries no message.
    if (jsonCoz(y.govde, [&](JsonAlanlar& f) { f.metin("hata", hata); })) hata.clear();
    const std::string onEk = "sunucu " + std::to_string(y.durum);
    // The service's text reaches the log and the console: it must not break the line.
    return Hata(hata.empty() ? onEk : onEk + ": " + kacisla(hata));
}

Hata yanitiCoz(const HttpYanit& y, const std::function<void(JsonAlanlar&)>& alanlar) {
    if (y.kesik) {
        return Hata("yanit govdesi " + std::to_string(kBasariGovdesiSiniri) +
                    " bayt sinirini asiyor");
    }
    return jsonCoz(y.govde, alanlar);
}

void isAlanlari(JsonAlanlar& f, Is& is) {
    f.metin("id", is.Id);
    f.metin("tur", is.Tur);
    f.metin("hedef", is.Hedef);
    f.bayt("govde", is.Govde);
    f.metin("jeton", is.Jeton);
    f.tamsayi("kiraMs", is.KiraMs);
    f.metin("bicim", is.Bicim);
}

}  // namespace

Sunucu::Sunucu(std::string adres, std::string belirtec, std::unique_ptr<HttpIstemci> istemci)
    : adres_(sondakiEgikCizgilerOlmadan(std::move(adres))),
      belirtec_(std::move(belirtec)),
      zamanAsimi_(kZamanAsimi),
      istemci_(std::move(istemci)) {}

Sunucu::Sunucu(Sunucu&&) noexcept = default;
Sunucu& Sunucu::operator=(Sunucu&&) noexcept = default;
Sunucu::~Sunucu() = default;

Sunucu yeniSunucu(std::string adres, std::string belirtec) {
    return Sunucu(std::move(adres), std::move(belirtec), yeniHttpIstemci());
}

Sonuc<HttpYanit> Sunucu::istek(const Baglam& b, const char* yontem, const std::string& yol,
                               std::optional<std::string> govde, Sure sinir, int basariDurumu) {
    HttpIstek i{.yontem = yontem,
                .url = adres_ + yol,
                .basliklar = {},
                .govde = std::move(govde),
                .govdeSiniri = [basariDurumu](int durum) -> size_t {
                    if (durum == 401) return 0;
                    return durum == basariDurumu ? kBasariGovdesiSiniri : kHataGovdesiSiniri;
                }};
    if (i.govde) i.basliklar.emplace_back("Content-Type", "application/json");
    if (!belirtec_.empty()) i.basliklar.emplace_back("Authorization", "Bearer " + belirtec_);
    return istemci_->gonder(b.sureyle(sinir), i);
}

Sonuc<EslestirmeYaniti> Sunucu::Eslestir(const Baglam& b, const std::string& kod,
                                         const std::string& makineAdi, const std::string& surum) {
    JsonYazar g;
    g.nesne([&] {
        g.anahtar("kod").metin(kod);
        g.anahtar("makineAdi").metin(makineAdi);
        g.anahtar("surum").metin(surum);
    });
    const HttpYanit y = DENE(istek(b, "POST", "/ajan/eslestir", g.cikti(), zamanAsimi_, 200));
    if (y.durum != 200) return hataDon(sunucuHatasi(y));

    EslestirmeYaniti e;
    const Hata h = yanitiCoz(y, [&](JsonAlanlar& f) {
        f.metin("ajanBelirteci", e.AjanBelirteci);
        f.metin("ajanId", e.AjanId);
    });
    if (h) return hataDon(Hata::sar("eslestirme yaniti cozulemedi: ", h));
    if (e.AjanBelirteci.empty()) return hataDon(Hata("eslestirme yanitinda belirtec yok"));
    return e;
}

Hata Sunucu::YazicilariBildir(const Baglam& b, const std::string& surum,
                              const std::vector<Yazici>& yazicilar) {
    JsonYazar g;
    g.nesne([&] {
        g.anahtar("surum").metin(surum);
        g.anahtar("yazicilar").dizi([&] {
            for (const Yazici& y : yazicilar) {
                g.nesne([&] {
                    g.anahtar("ad").metin(y.Ad);
                    g.anahtar("durum").metin(durumSozcugu(y.Durum));
                });
            }
        });
    });
    const HttpYanit y = DENE(istek(b, "PUT", "/ajan/yazicilar", g.cikti(), zamanAsimi_, 204));
    if (y.durum != 204) return sunucuHatasi(y);
    return {};
}

Sonuc<std::optional<Is>> Sunucu::IsBekle(const Baglam& b, int64_t bekle) {
    const std::string yol = "/ajan/isler?bekle=" + std::to_string(bekle) + "&bicimler=HAM,TERMAL";
    // The service may hold the request for `bekle` seconds before it answers.
    const Sure sinir =
        std::chrono::seconds(std::clamp<int64_t>(bekle, 0, kEnUzunBeklemeSaniye)) + zamanAsimi_;
    const HttpYanit y = DENE(istek(b, "GET", yol, std::nullopt, sinir, 200));
    if (y.durum == 204) return std::optional<Is>();
    if (y.durum != 200) return hataDon(sunucuHatasi(y));

    std::vector<Is> isler;
    const Hata h = yanitiCoz(y, [&](JsonAlanlar& f) { f.nesneDizisi("isler", isler, isAlanlari); });
    if (h) return hataDon(Hata::sar("is yaniti cozulemedi: ", h));
    if (isler.empty()) return std::optional<Is>();
    Is is = std::move(isler.front());
    if (is.Id.empty() || is.Hedef.empty() || is.Jeton.empty()) {
        return hataDon(Hata("is yaniti eksik alan tasiyor"));
    }
    is.AlindigiAn = b.simdi();
    return std::optional<Is>(std::move(is));
}

Hata Sunucu::SonucBildir(const Baglam& b, const std::string& id, const std::string& jeton,
                         bool basildi, const std::string& hataMetni) {
    JsonYazar g;
    g.nesne([&] {
        g.anahtar("basildi").mantiksal(basildi);
        if (!basildi) g.anahtar("hata").metin(hataMetni);
        g.anahtar("jeton").metin(jeton);
    });
    const HttpYanit y = DENE(
        istek(b, "POST", "/ajan/isler/" + yolParcasi(id) + "/sonuc", g.cikti(), zamanAsimi_, 204));
    if (y.durum != 204) return sunucuHatasi(y);
    return {};
}

}  // namespace zentrik

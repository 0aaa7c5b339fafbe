#include "ajan/sunucu.hpp"

#include <algorithm>
#include <new>

#include "temel/http.hpp"
#include "temel/json.hpp"
#include "temel/metin.hpp"
#include "temel/yeniden_deneme.hpp"

namespace zentrik {

using namespace std::chrono_literals;

const Hata errBelirtecReddedildi("sunucu belirteci reddetti (401); yeniden eslestirme gerekli");
const Hata errSonucReddedildi("sonuc reddedildi");

namespace {

const Hata errYanitBellegi("yanit icin bellek yetmedi");

constexpr Sure kZamanAsimi = 15s;
// An error body is never read further than this.
constexpr size_t kHataGovdesiSiniri = 4096;
// The most body bytes one job may carry, and the length of the base64 text
// that holds that many: a longer text is not kept.
constexpr uint64_t kIsGovdesiSiniri = uint64_t{64} << 20;
constexpr uint64_t kIsGovdesiMetinSiniri = 4 * ((kIsGovdesiSiniri + 2) / 3);
// A job's other texts are short names and tokens; this only keeps a reply
// from costing memory by a length nobody checked.
constexpr uint64_t kIsMetniSiniri = 64 * 1024;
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

// A 503 or 429 may say how long the service wants to be left alone; the
// error carries that wait to the caller, who decides what to do with it.
Hata sunucuHatasi(const Sunucu::Yanit& y) {
    if (y.durum == 401) return errBelirtecReddedildi;
    std::string hata;
    // An HTML page, a cut or an empty body simply carries no message.
    if (jsonCoz(y.hataGovdesi, JsonKipi::hosgoren,
                [&](JsonAlanlar& f) { f.metin("hata", hata); })) {
        hata.clear();
    }
    const std::string onEk = "sunucu " + std::to_string(y.durum);
    // The service's text reaches the log and the console: it must not break the line.
    std::string metin = hata.empty() ? onEk : onEk + ": " + kacisla(hata);
    if (y.yenidenDene) return Hata::beklemeli(std::move(metin), *y.yenidenDene);
    return Hata(std::move(metin));
}

void isAlanlari(JsonAlanlar& f, Is& is) {
    Is::AsanMetinler& a = is.asanMetinler;
    f.metin("id", is.Id, kIsMetniSiniri, a.Id);
    f.metin("tur", is.Tur, kIsMetniSiniri, a.Tur);
    f.metin("hedef", is.Hedef, kIsMetniSiniri, a.Hedef);
    f.bayt("govde", is.Govde, kIsGovdesiMetinSiniri, is.asanGovdeMetni);
    f.metin("jeton", is.Jeton, kIsMetniSiniri, a.Jeton);
    f.tamsayi("kiraMs", is.KiraMs);
    f.metin("bicim", is.Bicim, kIsMetniSiniri, a.Bicim);
}

// A text cut for its length is there, only too long to keep.
bool eksik(const std::string& metin, uint64_t asanBoy) { return metin.empty() && asanBoy == 0; }

// Runs inside the transport, where no exception may pass. Whatever a reply
// holds is bounded by the fields' limits; running out of memory all the same
// fails this reply, and the loop tries again later.
Hata belleginYettigince(JsonCozucu& cozucu, std::string_view parca) {
    try {
        return cozucu.besle(parca);
    } catch (const std::bad_alloc&) {
        return errYanitBellegi;
    }
}

}  // namespace

Hata govdeSiniriHatasi(const Is& is) {
    return Hata("is govdesi " + std::to_string(kIsGovdesiSiniri) + " bayt sinirini asiyor (" +
                std::to_string(is.asanGovdeMetni / 4 * 3) + " bayt)");
}

Hata metinSiniriHatasi(const Is& is) {
    const Is::AsanMetinler& a = is.asanMetinler;
    const std::pair<const char*, uint64_t> metinler[] = {
        {"id", a.Id}, {"jeton", a.Jeton}, {"tur", a.Tur}, {"hedef", a.Hedef}, {"bicim", a.Bicim}};
    for (const auto& [ad, boy] : metinler) {
        if (boy == 0) continue;
        return Hata("is metni " + std::to_string(kIsMetniSiniri) + " bayt sinirini asiyor (" + ad +
                    ": " + std::to_string(boy) + " bayt)");
    }
    return {};
}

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

Sonuc<Sunucu::Yanit> Sunucu::istek(const Baglam& b, const char* yontem, const std::string& yol,
                                   std::optional<std::string> govde, Sure sinir, int basariDurumu,
                                   JsonCozucu* cozucu) {
    Yanit y;
    HttpIstek i{
        .yontem = yontem,
        .url = adres_ + yol,
        .basliklar = {},
        .govde = std::move(govde),
        .govdeAlici = [&](int durum, std::string_view parca) {
            if (durum == basariDurumu) {
                if (cozucu == nullptr) return false;
                y.cozmeHatasi = belleginYettigince(*cozucu, parca);
                return !y.cozmeHatasi && !cozucu->bitti();
            }
            if (durum == 401) return false;
            y.hataGovdesi.append(parca.substr(0, kHataGovdesiSiniri - y.hataGovdesi.size()));
            return y.hataGovdesi.size() < kHataGovdesiSiniri;
        }};
    if (i.govde) i.basliklar.emplace_back("Content-Type", "application/json");
    if (!belirtec_.empty()) i.basliklar.emplace_back("Authorization", "Bearer " + belirtec_);
    const HttpYanit yanit = DENE(istemci_->gonder(b.sureyle(sinir), i));
    y.durum = yanit.durum;
    if (y.durum == 503 || y.durum == 429) {
        y.yenidenDene = yenidenDeneOku(yanit.yenidenDene, b.saat().duvar());
    }
    if (y.durum == basariDurumu && cozucu != nullptr && !y.cozmeHatasi) {
        y.cozmeHatasi = cozucu->bitir();
    }
    return y;
}

Sonuc<EslestirmeYaniti> Sunucu::Eslestir(const Baglam& b, const std::string& kod,
                                         const std::string& makineAdi, const std::string& surum) {
    JsonYazar g;
    g.nesne([&] {
        g.anahtar("kod").metin(kod);
        g.anahtar("makineAdi").metin(makineAdi);
        g.anahtar("surum").metin(surum);
    });
    EslestirmeYaniti e;
    JsonCozucu c(JsonKipi::hosgoren, [&](JsonAlanlar& f) {
        f.metin("ajanBelirteci", e.AjanBelirteci);
        f.metin("ajanId", e.AjanId);
    });
    const Yanit y = DENE(istek(b, "POST", "/ajan/eslestir", g.cikti(), zamanAsimi_, 200, &c));
    if (y.durum != 200) return hataDon(sunucuHatasi(y));
    if (y.cozmeHatasi) return hataDon(Hata::sar("eslestirme yaniti cozulemedi: ", y.cozmeHatasi));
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
    const Yanit y = DENE(istek(b, "PUT", "/ajan/yazicilar", g.cikti(), zamanAsimi_, 204));
    if (y.durum != 204) return sunucuHatasi(y);
    return {};
}

Sonuc<std::optional<Is>> Sunucu::IsBekle(const Baglam& b, int64_t bekle) {
    const std::string yol = "/ajan/isler?bekle=" + std::to_string(bekle) + "&bicimler=HAM,TERMAL";
    // The service may hold the request for `bekle` seconds before it answers.
    const Sure sinir =
        std::chrono::seconds(std::clamp<int64_t>(bekle, 0, kEnUzunBeklemeSaniye)) + zamanAsimi_;
    // Only the first job is kept; the others are skipped unread.
    std::optional<Is> ilk;
    JsonCozucu c(JsonKipi::hosgoren, [&](JsonAlanlar& f) { f.ilkNesne("isler", ilk, isAlanlari); });
    const Yanit y = DENE(istek(b, "GET", yol, std::nullopt, sinir, 200, &c));
    if (y.durum == 204) return std::optional<Is>();
    if (y.durum != 200) return hataDon(sunucuHatasi(y));
    if (y.cozmeHatasi) return hataDon(Hata::sar("is yaniti cozulemedi: ", y.cozmeHatasi));
    if (!ilk) return std::optional<Is>();
    Is is = std::move(*ilk);
    const Is::AsanMetinler& a = is.asanMetinler;
    if (eksik(is.Id, a.Id) || eksik(is.Hedef, a.Hedef) || eksik(is.Jeton, a.Jeton)) {
        return hataDon(Hata("is yaniti eksik alan tasiyor"));
    }
    is.AlindigiAn = b.simdi();
    if (is.asanGovdeMetni > 0) is.Govde.clear();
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
    const Yanit y = DENE(
        istek(b, "POST", "/ajan/isler/" + yolParcasi(id) + "/sonuc", g.cikti(), zamanAsimi_, 204));
    if (y.durum == 409 || y.durum == 404) return Hata(sunucuHatasi(y).metin(), errSonucReddedildi);
    if (y.durum != 204) return sunucuHatasi(y);
    return {};
}

}  // namespace zentrik

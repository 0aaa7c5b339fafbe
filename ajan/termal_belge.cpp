#include "ajan/termal_belge.hpp"

#include <algorithm>
#include <optional>
#include <type_traits>

#include "temel/json.hpp"
#include "temel/json_sozcuk.hpp"
#include "temel/metin.hpp"

namespace zentrik {

const Hata errBaskiBoyutu("Fiş baskı boyutu sınırını aşıyor");

Hata termalHata(std::string_view alan) {
    return Hata("Termal fiş " + std::string(alan) + " alanı geçersiz");
}

namespace {

// Walks one JSON text on the strict lexer and hands each value one level
// below the top to `gorulen` as raw text: an object's members with their
// names (the name alone first, before its value is read) or an array's
// elements. Only spans are noted, so nothing below that level is kept, and
// the walk stops at the first refusal.
class UstDuzey final : public JsonDinleyici {
  public:
    // Where the walk was when it stopped.
    enum class Asama { basta, uyeAdi, deger, degerSonrasi, bitti };
    // `deger` empty: the member name has just been read.
    using Gorulen = std::function<Hata(const std::string& ad, std::string_view deger)>;

    UstDuzey(std::string_view json, bool nesneMi, Gorulen gorulen)
        : json_(json), nesneMi_(nesneMi), gorulen_(std::move(gorulen)) {}

    Hata gez() {
        JsonSozcukleyici s(*this, JsonKipi::kati);
        s_ = &s;
        DENE(s.besle(json_));
        return s.bitir();
    }
    Asama asama() const { return asama_; }
    // The member whose value was being read.
    const std::string& ad() const { return ad_; }
    // A refusal of `gorulen`, or the wrong kind of value at the top.
    const Hata& ret() const { return ret_; }

    Hata nesneBasi() override { return ac(true); }
    Hata diziBasi() override { return ac(false); }
    Hata nesneSonu() override { return kapat(); }
    Hata diziSonu() override { return kapat(); }
    Hata anahtar(const JsonMetni& ad) override {
        if (derinlik_ != 1) return {};
        ad_.assign(ad.deger);
        asama_ = Asama::deger;
        ret_ = gorulen_(ad_, {});
        return ret_;
    }
    Hata metin(const JsonMetni&) override { return yalin(); }
    Hata sayi(const JsonMetni&) override { return yalin(); }
    Hata mantiksal(bool) override { return yalin(); }
    Hata bos() override { return yalin(); }
    // The raw text is taken from the input; the lexer need keep no value.
    size_t degerSiniri() override { return 0; }

  private:
    Hata ac(bool nesne) {
        if (derinlik_ == 0 && nesne != nesneMi_) return yanlisTur();
        if (derinlik_ == 0) asama_ = nesne ? Asama::uyeAdi : Asama::deger;
        if (derinlik_ == 1) bas_ = s_->tokenBasi();
        ++derinlik_;
        return {};
    }
    Hata kapat() {
        if (--derinlik_ == 0) {
            asama_ = Asama::bitti;
            return {};
        }
        return derinlik_ == 1 ? degerBitti() : Hata{};
    }
    Hata yalin() {
        if (derinlik_ == 0) return yanlisTur();
        if (derinlik_ > 1) return {};
        bas_ = s_->tokenBasi();
        return degerBitti();
    }
    Hata degerBitti() {
        asama_ = Asama::deger;
        ret_ = gorulen_(ad_, json_.substr(bas_, s_->konum() - bas_));
        if (!ret_ && nesneMi_) asama_ = Asama::degerSonrasi;
        return ret_;
    }
    Hata yanlisTur() {
        ret_ = Hata("beklenmeyen tur");
        return ret_;
    }

    std::string_view json_;
    bool nesneMi_;
    Gorulen gorulen_;
    JsonSozcukleyici* s_ = nullptr;
    Asama asama_ = Asama::basta;
    size_t derinlik_ = 0;
    uint64_t bas_ = 0;
    std::string ad_;
    Hata ret_;
};

std::string_view jsonKirp(std::string_view s) {
    const auto bosluk = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && bosluk(s.front())) s.remove_prefix(1);
    while (!s.empty() && bosluk(s.back())) s.remove_suffix(1);
    return s;
}

// One JSON string, escapes resolved, and nothing else.
class TekMetin final : public JsonDinleyici {
  public:
    std::optional<std::string> deger;

    Hata nesneBasi() override { return degil(); }
    Hata nesneSonu() override { return degil(); }
    Hata diziBasi() override { return degil(); }
    Hata diziSonu() override { return degil(); }
    Hata anahtar(const JsonMetni&) override { return degil(); }
    Hata metin(const JsonMetni& m) override {
        deger = std::string(m.deger);
        return {};
    }
    Hata sayi(const JsonMetni&) override { return degil(); }
    Hata mantiksal(bool) override { return degil(); }
    Hata bos() override { return degil(); }

  private:
    static Hata degil() { return Hata("metin degil"); }
};

constexpr int64_t kOlcuEnBuyuk = 2147483647;
constexpr int64_t kSatirAdimSiniri = 21845;
constexpr int64_t kUint16Siniri = 65535;

constexpr std::u16string_view kTurkHarfleri = u"İıŞşĞğÇçÖöÜüÂâÎîÛû";

// Code points of valid UTF-8.
int64_t karakterSayisi(std::string_view s) {
    int64_t n = 0;
    for (size_t i = 0; i < s.size(); ++n) utf8Oku(s, i);
    return n;
}

Sonuc<termalAdim> adimCoz(std::string_view json, int64_t sutun);

// The step's kind, read leniently: the one place where a member name matches
// without regard to letter case and other members are ignored, so that the
// strict reader that follows can name the faulty member. A null element or
// one without `tur` has the empty kind.
Sonuc<std::string> adimTuru(std::string_view eleman) {
    std::string tur;
    if (jsonCoz(eleman, JsonKipi::kati, [&](JsonAlanlar& f) { f.metin("tur", tur); })) {
        return hataDon(termalHata("adım"));
    }
    return tur;
}

// Checks each element of the array as a step and keeps it, one at a time:
// the list grows only by steps that passed.
Hata adimlariCoz(std::string_view json, termalBelge& b) {
    UstDuzey dizi(json, false, [&](const std::string&, std::string_view eleman) -> Hata {
        b.Adimlar.push_back(DENE(adimCoz(eleman, b.Olcu.Sutun)));
        return {};
    });
    if (!dizi.gez()) return b.Adimlar.empty() ? termalHata("adimlar") : Hata{};
    // A step's own error, or a value that is no array.
    return dizi.asama() == UstDuzey::Asama::basta ? termalHata("adimlar") : dizi.ret();
}

Sonuc<int64_t> aralikta(const TermalUyeler& uyeler, std::string_view ad, int64_t enAz,
                        int64_t enCok) {
    auto v = termalAlan<int64_t>(uyeler, ad);
    if (v && (*v < enAz || *v > enCok)) return hataDon(termalHata(ad));
    return v;
}

Sonuc<termalOlcu> olcuCoz(std::string_view json) {
    const TermalUyeler uyeler =
        DENE(termalNesne(json, {"genislikNokta", "sutun", "yaziYukseklikNokta", "satirAdimNokta",
                                "seritYukseklikNokta", "belgeSiniriBayt", "ciktiSiniriBayt"}));
    termalOlcu o;
    const std::pair<const char*, int64_t*> alanlar[] = {
        {"genislikNokta", &o.GenislikNokta},
        {"sutun", &o.Sutun},
        {"yaziYukseklikNokta", &o.YaziYukseklikNokta},
        {"satirAdimNokta", &o.SatirAdimNokta},
        {"seritYukseklikNokta", &o.SeritYukseklikNokta},
        {"belgeSiniriBayt", &o.BelgeSiniriBayt},
        {"ciktiSiniriBayt", &o.CiktiSiniriBayt},
    };
    for (const auto& [ad, hedef] : alanlar) {
        *hedef = DENE(aralikta(uyeler, ad, 1, kOlcuEnBuyuk));
    }
    return o;
}

bool geometriGecerli(const termalBelge& b, size_t govdeBoyu) {
    const termalOlcu& o = b.Olcu;
    const int64_t sutunlar = b.KagitMm == 58 ? 32 : 48;
    return o.Sutun == sutunlar && o.GenislikNokta % 8 == 0 && o.GenislikNokta % o.Sutun == 0 &&
           o.GenislikNokta / 8 <= kUint16Siniri && o.SeritYukseklikNokta <= kUint16Siniri &&
           o.GenislikNokta <= termalPikselSiniri / o.SeritYukseklikNokta &&
           o.YaziYukseklikNokta <= o.SatirAdimNokta && o.SatirAdimNokta <= kSatirAdimSiniri &&
           static_cast<uint64_t>(govdeBoyu) <= static_cast<uint64_t>(o.BelgeSiniriBayt);
}

Sonuc<termalAdim> hamAdim(std::string_view json) {
    const TermalUyeler uyeler = DENE(termalNesne(json, {"tur", "veri"}));
    const std::string veri = DENE(termalAlan<std::string>(uyeler, "veri"));
    // The strict decoder refuses line breaks and every other stray character.
    auto baytlar = base64Coz(veri);
    if (!baytlar || baytlar->empty()) return hataDon(termalHata("veri"));
    return termalAdim{TermalAdimTuru::ham, std::move(*baytlar), {}};
}

std::optional<TermalHiza> hizaCoz(std::string_view hiza) {
    if (hiza == "sol") return TermalHiza::sol;
    if (hiza == "orta") return TermalHiza::orta;
    if (hiza == "sag") return TermalHiza::sag;
    return std::nullopt;
}

Sonuc<termalAdim> cizimAdim(std::string_view json, int64_t sutun) {
    const TermalUyeler uyeler =
        DENE(termalNesne(json, {"tur", "metin", "hiza", "kalin", "boyut", "ters"}));
    std::string metin = DENE(termalAlan<std::string>(uyeler, "metin"));
    const std::string hiza = DENE(termalAlan<std::string>(uyeler, "hiza"));
    const bool kalin = DENE(termalAlan<bool>(uyeler, "kalin"));
    const bool ters = DENE(termalAlan<bool>(uyeler, "ters"));
    const int64_t boyut = DENE(aralikta(uyeler, "boyut", 1, 3));
    const std::optional<TermalHiza> hizasi = hizaCoz(hiza);
    if (!hizasi) return hataDon(termalHata("hiza"));
    if (karakterSayisi(metin) > sutun / boyut) return hataDon(termalHata("metin genişliği"));
    for (size_t i = 0; i < metin.size();) {
        if (!termalIzinliKarakter(utf8Oku(metin, i))) return hataDon(termalHata("metin"));
    }
    return termalAdim{
        TermalAdimTuru::cizim, {}, termalSatir{std::move(metin), *hizasi, kalin, ters, boyut}};
}

// One text line's raster blocks: its band of rows in strips of at most
// seritYukseklikNokta rows, each strip with an 8-byte header.
int64_t satirBoyu(const termalOlcu& o, int64_t boyut) {
    const int64_t satirlar = boyut * o.SatirAdimNokta;
    const int64_t seritler = (satirlar + o.SeritYukseklikNokta - 1) / o.SeritYukseklikNokta;
    return satirlar * (o.GenislikNokta / 8) + 8 * seritler;
}

Sonuc<termalAdim> adimCoz(std::string_view json, int64_t sutun) {
    const std::string tur = DENE(adimTuru(json));
    if (tur == "ham") return hamAdim(json);
    if (tur == "cizim") return cizimAdim(json, sutun);
    return hataDon(termalHata("tur"));
}

}  // namespace

Sonuc<TermalUyeler> termalNesne(std::string_view json,
                                std::initializer_list<std::string_view> adlar) {
    TermalUyeler uyeler;
    UstDuzey nesne(json, true, [&](const std::string& ad, std::string_view deger) -> Hata {
        // The name is judged before its value is read.
        if (deger.empty()) {
            if (uyeler.contains(ad)) return termalHata("tekrarlı alan");
            if (std::find(adlar.begin(), adlar.end(), ad) == adlar.end()) {
                return termalHata("bilinmeyen alan");
            }
            return {};
        }
        if (deger == "null") return termalHata(ad);
        uyeler.emplace(ad, deger);
        return {};
    });
    if (!nesne.gez()) {
        if (uyeler.size() != adlar.size()) return hataDon(termalHata("alanlar"));
        return uyeler;
    }
    switch (nesne.asama()) {
        case UstDuzey::Asama::deger:
            // A refused name or value, or a colon or value that could not be read.
            return hataDon(nesne.ret() ? nesne.ret() : termalHata(nesne.ad()));
        case UstDuzey::Asama::bitti:
            return hataDon(termalHata("alanlar"));
        default:
            return hataDon(termalHata("nesne"));
    }
}

template <class T>
Sonuc<T> termalAlan(const TermalUyeler& uyeler, std::string_view ad) {
    const auto u = uyeler.find(ad);
    const std::string_view ham = u == uyeler.end() ? std::string_view() : jsonKirp(u->second);
    std::optional<T> deger;
    if constexpr (std::is_same_v<T, bool>) {
        if (ham == "true" || ham == "false") deger = ham == "true";
    } else if constexpr (std::is_same_v<T, int64_t>) {
        deger = jsonTamsayisi(ham);
    } else {
        TekMetin m;
        JsonSozcukleyici s(m, JsonKipi::kati);
        if (!s.besle(ham) && !s.bitir()) deger = std::move(m.deger);
    }
    if (!deger) return hataDon(termalHata(ad));
    return std::move(*deger);
}

template Sonuc<bool> termalAlan<bool>(const TermalUyeler&, std::string_view);
template Sonuc<int64_t> termalAlan<int64_t>(const TermalUyeler&, std::string_view);
template Sonuc<std::string> termalAlan<std::string>(const TermalUyeler&, std::string_view);

Sonuc<termalBelge> termalBelgeCoz(std::string_view govde) {
    if (!utf8Gecerli(govde)) return hataDon(termalHata("UTF-8"));
    const TermalUyeler ust =
        DENE(termalNesne(govde, {"surum", "kagitMm", "kopya", "olcu", "adimlar"}));
    termalBelge b;
    b.Surum = DENE(aralikta(ust, "surum", 1, 1));
    auto kagit = termalAlan<int64_t>(ust, "kagitMm");
    if (!kagit || (*kagit != 80 && *kagit != 58)) return hataDon(termalHata("kagitMm"));
    b.KagitMm = *kagit;
    b.Kopya = DENE(aralikta(ust, "kopya", 1, 3));
    b.Olcu = DENE(olcuCoz(ust.find("olcu")->second));
    if (!geometriGecerli(b, govde.size())) return hataDon(termalHata("olcu/sınır"));

    DENE(adimlariCoz(ust.find("adimlar")->second, b));
    DENE(termalCiktiBoyu(b));
    return b;
}

Sonuc<int64_t> termalCiktiBoyu(const termalBelge& b) {
    const termalOlcu& o = b.Olcu;
    const int64_t sinir = o.CiktiSiniriBayt;
    int64_t toplam = 0;
    for (const termalAdim& adim : b.Adimlar) {
        const int64_t n = adim.Tur == TermalAdimTuru::cizim ? satirBoyu(o, adim.Satir.Boyut)
                                                            : static_cast<int64_t>(adim.Ham.size());
        if (sinir - toplam < n) return hataDon(errBaskiBoyutu);
        toplam += n;
    }
    if (b.Kopya < 1 || sinir / b.Kopya < toplam) return hataDon(errBaskiBoyutu);
    return b.Kopya * toplam;
}

bool termalIzinliKarakter(int32_t r) {
    if (r >= 0x20 && r <= 0x7E) return true;
    return r > 0 && r <= 0xFFFF &&
           kTurkHarfleri.find(static_cast<char16_t>(r)) != std::u16string_view::npos;
}

}  // namespace zentrik

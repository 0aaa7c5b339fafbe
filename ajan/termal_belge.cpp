#include "ajan/termal_belge.hpp"

#include <algorithm>
#include <optional>
#include <type_traits>

#include "temel/metin.hpp"

namespace zentrik {

const Hata errBaskiBoyutu("Fiş baskı boyutu sınırını aşıyor");

Hata termalHata(std::string_view alan) {
    return Hata("Termal fiş " + std::string(alan) + " alanı geçersiz");
}

namespace {

bool jsonBoslugu(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A small strict JSON token reader of our own instead of RapidJSON's SAX
// reader: RapidJSON 1.1.0 refuses some valid JSON (a lone surrogate escape,
// numbers beyond the double range such as 1e400 or a 400-digit integer), and a
// refusal deep inside `adimlar` would then be reported against `adimlar`
// instead of the member that holds the bad value. This reader accepts exactly
// RFC 8259 JSON, skips nested values without recursion (a stack of one byte per
// open level, bounded by the input), and its work is linear in the input.
class JsonTarayici {
  public:
    explicit JsonTarayici(std::string_view s) : s_(s) {}

    size_t konum() const { return i_; }
    bool sonda() const { return i_ == s_.size(); }

    void boslukAtla() {
        while (i_ < s_.size() && jsonBoslugu(s_[i_])) ++i_;
    }

    bool al(char c) {
        if (i_ >= s_.size() || s_[i_] != c) return false;
        ++i_;
        return true;
    }

    // A string token with its escapes resolved into `cikti` (when given). A
    // lone surrogate escape becomes U+FFFD.
    bool metinOku(std::string* cikti) {
        if (!al('"')) return false;
        while (i_ < s_.size()) {
            const unsigned char c = static_cast<unsigned char>(s_[i_++]);
            if (c == '"') return true;
            if (c < 0x20) return false;
            if (c != '\\') {
                if (cikti) *cikti += static_cast<char>(c);
            } else if (!kacisOku(cikti)) {
                return false;
            }
        }
        return false;
    }

    // One complete value of any kind, nested containers included.
    bool degerAtla() {
        std::string acik;  // '{' or '[' per open level
        for (;;) {
            boslukAtla();
            if (al('{')) {
                boslukAtla();
                if (!al('}')) {
                    acik += '{';
                    if (!uyeAdiOku()) return false;
                    continue;
                }
            } else if (al('[')) {
                boslukAtla();
                if (!al(']')) {
                    acik += '[';
                    continue;
                }
            } else if (!yalinDegerAtla()) {
                return false;
            }
            // A value ended: close what it ends, or find the next value.
            for (;;) {
                if (acik.empty()) return true;
                boslukAtla();
                const char kap = acik.back() == '{' ? '}' : ']';
                if (al(kap)) {
                    acik.pop_back();
                } else if (al(',')) {
                    if (acik.back() == '{' && !uyeAdiOku()) return false;
                    break;
                } else {
                    return false;
                }
            }
        }
    }

  private:
    // A member name and its colon, white space around them included.
    bool uyeAdiOku() {
        boslukAtla();
        if (!metinOku(nullptr)) return false;
        boslukAtla();
        return al(':');
    }

    bool yalinDegerAtla() {
        if (i_ >= s_.size()) return false;
        const char c = s_[i_];
        if (c == '"') return metinOku(nullptr);
        if (c == '-' || (c >= '0' && c <= '9')) return sayiAtla();
        return sozcukAl("true") || sozcukAl("false") || sozcukAl("null");
    }

    bool sozcukAl(std::string_view sozcuk) {
        if (s_.substr(i_, sozcuk.size()) != sozcuk) return false;
        i_ += sozcuk.size();
        return true;
    }

    bool rakam() const { return i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9'; }

    bool rakamlarAtla() {
        if (!rakam()) return false;
        while (rakam()) ++i_;
        return true;
    }

    // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
    bool sayiAtla() {
        al('-');
        if (!al('0') && !rakamlarAtla()) return false;
        if (al('.') && !rakamlarAtla()) return false;
        if (al('e') || al('E')) {
            if (!al('+')) al('-');
            if (!rakamlarAtla()) return false;
        }
        return true;
    }

    // Four hex digits of a \u escape, or -1.
    int32_t hex4() {
        if (s_.size() - i_ < 4) return -1;
        int32_t d = 0;
        for (int k = 0; k < 4; ++k) {
            const int v = hexDegeri(s_[i_++]);
            if (v < 0) return -1;
            d = d * 16 + v;
        }
        return d;
    }

    bool kacisOku(std::string* cikti) {
        static constexpr std::string_view kAdlar = "\"\\/bfnrt";
        static constexpr std::string_view kDegerler = "\"\\/\b\f\n\r\t";
        if (i_ >= s_.size()) return false;
        const char c = s_[i_++];
        if (c == 'u') return unicodeKacisOku(cikti);
        const size_t k = kAdlar.find(c);
        if (k == std::string_view::npos) return false;
        if (cikti) *cikti += kDegerler[k];
        return true;
    }

    bool unicodeKacisOku(std::string* cikti) {
        int32_t r = hex4();
        if (r < 0) return false;
        if (r >= 0xD800 && r <= 0xDBFF && s_.substr(i_, 2) == "\\u") {
            // A high surrogate pairs only with a low one that follows at once;
            // otherwise the next escape is read on its own.
            const size_t geri = i_;
            i_ += 2;
            const int32_t dusuk = hex4();
            if (dusuk >= 0xDC00 && dusuk <= 0xDFFF) {
                r = 0x10000 + ((r - 0xD800) << 10) + (dusuk - 0xDC00);
            } else {
                i_ = geri;
            }
        }
        if (r >= 0xD800 && r <= 0xDFFF) r = 0xFFFD;
        if (cikti) utf8Ekle(*cikti, static_cast<uint32_t>(r));
        return true;
    }

    std::string_view s_;
    size_t i_ = 0;
};

std::string_view jsonKirp(std::string_view s) {
    while (!s.empty() && jsonBoslugu(s.front())) s.remove_prefix(1);
    while (!s.empty() && jsonBoslugu(s.back())) s.remove_suffix(1);
    return s;
}

// An integer as JSON writes it: -?(0|[1-9][0-9]*), within the signed 64-bit range.
std::optional<int64_t> tamSayi(std::string_view s) {
    const std::string_view rakamlar = s.starts_with('-') ? s.substr(1) : s;
    // JSON writes no plus sign and no leading zero.
    if (rakamlar.empty() || rakamlar.front() == '+' ||
        (rakamlar.front() == '0' && rakamlar.size() > 1)) {
        return std::nullopt;
    }
    const Sonuc<int64_t> n = tamsayiOku(s, 10);
    return n ? std::optional<int64_t>(*n) : std::nullopt;
}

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

// The step's kind, read leniently: the one place where a member name matches
// without regard to letter case and other members are ignored, so that the
// strict reader that follows can name the faulty member.
Sonuc<std::string> adimTuru(std::string_view eleman) {
    if (eleman == "null") return std::string();
    JsonTarayici t(eleman);
    if (!t.al('{')) return hataDon(termalHata("adım"));
    std::string tur;
    bool turHatali = false;
    t.boslukAtla();
    if (!t.al('}')) {
        do {
            t.boslukAtla();
            std::string ad;
            if (!t.metinOku(&ad)) return hataDon(termalHata("adım"));
            t.boslukAtla();
            if (!t.al(':')) return hataDon(termalHata("adım"));
            t.boslukAtla();
            const size_t bas = t.konum();
            if (!t.degerAtla()) return hataDon(termalHata("adım"));
            const std::string_view deger = eleman.substr(bas, t.konum() - bas);
            if (asciiHarfDuyarsizEsit(ad, "tur") && deger != "null") {
                // A later occurrence replaces an earlier one.
                tur.clear();
                JsonTarayici d(deger);
                turHatali = turHatali || !d.metinOku(&tur);
            }
            t.boslukAtla();
        } while (t.al(','));
        if (!t.al('}')) return hataDon(termalHata("adım"));
    }
    if (turHatali) return hataDon(termalHata("adım"));
    return tur;
}

// The raw texts of an array's elements.
Sonuc<std::vector<std::string_view>> diziElemanlari(std::string_view json, std::string_view alan) {
    JsonTarayici t(json);
    std::vector<std::string_view> elemanlar;
    t.boslukAtla();
    if (!t.al('[')) return hataDon(termalHata(alan));
    t.boslukAtla();
    if (!t.al(']')) {
        do {
            t.boslukAtla();
            const size_t bas = t.konum();
            if (!t.degerAtla()) return hataDon(termalHata(alan));
            elemanlar.push_back(json.substr(bas, t.konum() - bas));
            t.boslukAtla();
        } while (t.al(','));
        if (!t.al(']')) return hataDon(termalHata(alan));
    }
    t.boslukAtla();
    if (!t.sonda()) return hataDon(termalHata(alan));
    return elemanlar;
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
    JsonTarayici t(json);
    TermalUyeler uyeler;
    t.boslukAtla();
    if (!t.al('{')) return hataDon(termalHata("nesne"));
    t.boslukAtla();
    if (!t.al('}')) {
        do {
            t.boslukAtla();
            std::string ad;
            if (!t.metinOku(&ad)) return hataDon(termalHata("nesne"));
            if (uyeler.contains(ad)) return hataDon(termalHata("tekrarlı alan"));
            if (std::find(adlar.begin(), adlar.end(), ad) == adlar.end()) {
                return hataDon(termalHata("bilinmeyen alan"));
            }
            // The colon belongs to reading the value.
            t.boslukAtla();
            if (!t.al(':')) return hataDon(termalHata(ad));
            t.boslukAtla();
            const size_t bas = t.konum();
            if (!t.degerAtla()) return hataDon(termalHata(ad));
            const std::string_view deger = json.substr(bas, t.konum() - bas);
            if (deger == "null") return hataDon(termalHata(ad));
            uyeler.emplace(std::move(ad), deger);
            t.boslukAtla();
        } while (t.al(','));
        if (!t.al('}')) return hataDon(termalHata("nesne"));
    }
    t.boslukAtla();
    if (!t.sonda() || uyeler.size() != adlar.size()) return hataDon(termalHata("alanlar"));
    return uyeler;
}

template <class T>
Sonuc<T> termalAlan(const TermalUyeler& uyeler, std::string_view ad) {
    const auto u = uyeler.find(ad);
    const std::string_view ham = u == uyeler.end() ? std::string_view() : jsonKirp(u->second);
    std::optional<T> deger;
    if constexpr (std::is_same_v<T, bool>) {
        if (ham == "true" || ham == "false") deger = ham == "true";
    } else if constexpr (std::is_same_v<T, int64_t>) {
        deger = tamSayi(ham);
    } else {
        JsonTarayici t(ham);
        std::string metin;
        if (t.metinOku(&metin) && t.sonda()) deger = std::move(metin);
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

    const std::vector<std::string_view> elemanlar =
        DENE(diziElemanlari(ust.find("adimlar")->second, "adimlar"));
    if (elemanlar.empty()) return hataDon(termalHata("adimlar"));
    b.Adimlar.reserve(elemanlar.size());
    for (const std::string_view eleman : elemanlar) {
        b.Adimlar.push_back(DENE(adimCoz(eleman, b.Olcu.Sutun)));
    }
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

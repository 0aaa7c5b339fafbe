#include "temel/json.hpp"

#include <rapidjson/error/error.h>
#include <rapidjson/reader.h>

#include <deque>
#include <limits>

#include "temel/metin.hpp"

namespace zentrik {

using json_ic::Alan;
using json_ic::Tur;

void JsonAlanlar::metin(std::string_view ad, std::string& hedef) {
    alanlar_.push_back(Alan{.ad = std::string(ad), .tur = Tur::Metin, .metin = &hedef});
}

void JsonAlanlar::mantiksal(std::string_view ad, bool& hedef) {
    alanlar_.push_back(Alan{.ad = std::string(ad), .tur = Tur::Mantiksal, .mantiksal = &hedef});
}

void JsonAlanlar::tamsayi(std::string_view ad, int64_t& hedef) {
    alanlar_.push_back(Alan{.ad = std::string(ad), .tur = Tur::Tamsayi, .tamsayi = &hedef});
}

void JsonAlanlar::bayt(std::string_view ad, std::string& hedef) {
    alanlar_.push_back(Alan{.ad = std::string(ad), .tur = Tur::Bayt, .metin = &hedef});
}

void JsonAlanlar::nesneEkle(std::string_view ad, std::function<void(JsonAlanlar*)> f) {
    alanlar_.push_back(Alan{.ad = std::string(ad), .tur = Tur::Nesne, .nesne = std::move(f)});
}

void JsonAlanlar::diziEkle(std::string_view ad, std::function<void()> bas,
                           std::function<void(JsonAlanlar&)> oge) {
    alanlar_.push_back(Alan{.ad = std::string(ad),
                            .tur = Tur::NesneDizisi,
                            .diziBasi = std::move(bas),
                            .diziOgesi = std::move(oge)});
}

const Alan* JsonAlanlar::bul(std::string_view anahtar) const {
    for (const Alan& a : alanlar_) {
        if (asciiHarfDuyarsizEsit(a.ad, anahtar)) return &a;
    }
    return nullptr;
}

namespace json_ic {

// The SAX handler that routes each value to its declared field. Declared
// objects get a frame each; everything below an unknown key is skipped with a
// depth counter, so deep nesting costs no memory of ours.
class Okuyucu {
  public:
    explicit Okuyucu(const std::function<void(JsonAlanlar&)>& kok) : kok_(kok) {}

    // Why a handler stopped the parse.
    const std::string& hata() const { return hata_; }

    bool Null() {
        if (atlaniyor() || cerceveler_.empty()) return true;
        if (Cerceve& c = cerceveler_.back(); c.dizi != nullptr) {
            JsonAlanlar bos;
            ++c.ogeSayisi;
            c.dizi->diziOgesi(bos);
            return true;
        }
        bosalt(*cerceveler_.back().siradaki);
        return true;
    }

    bool Bool(bool b) {
        if (atlaniyor()) return true;
        const Alan* a = alan();
        if (a == nullptr || a->tur != Tur::Mantiksal) return yanlisTur();
        *a->mantiksal = b;
        return true;
    }

    bool Int(int i) { return tamsayi(i); }
    bool Uint(unsigned u) { return tamsayi(u); }
    bool Int64(int64_t i) { return tamsayi(i); }
    bool Uint64(uint64_t u) {
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return tamsayiOlmayan();
        return tamsayi(static_cast<int64_t>(u));
    }
    bool Double(double) { return tamsayiOlmayan(); }
    // Only called with kParseNumbersAsStringsFlag, which is not used.
    bool RawNumber(const char*, rapidjson::SizeType, bool) { return false; }

    bool String(const char* s, rapidjson::SizeType n, bool) {
        if (atlaniyor()) return true;
        const Alan* a = alan();
        if (a != nullptr && a->tur == Tur::Metin) {
            a->metin->assign(s, n);
            return true;
        }
        if (a != nullptr && a->tur == Tur::Bayt) {
            auto bayt = base64Coz(std::string_view(s, n));
            if (!bayt) return reddet(tirnakli(alanYolu()) + " alani: " + bayt.error().metin());
            *a->metin = std::move(*bayt);
            return true;
        }
        return yanlisTur();
    }

    bool StartObject() {
        if (atlaniyor()) {
            ++atla_;
            return true;
        }
        if (cerceveler_.empty()) {
            kok_(cerceveler_.emplace_back().alanlar);
            return true;
        }
        Cerceve& ust = cerceveler_.back();
        if (ust.dizi != nullptr) {
            Cerceve& c = cerceveler_.emplace_back(Cerceve{.yol = ogeYolu()});
            ++ust.ogeSayisi;
            ust.dizi->diziOgesi(c.alanlar);
            return true;
        }
        if (ust.siradaki->tur != Tur::Nesne) return yanlisTur();
        Cerceve& c = cerceveler_.emplace_back(Cerceve{.yol = alanYolu()});
        ust.siradaki->nesne(&c.alanlar);
        return true;
    }

    bool Key(const char* s, rapidjson::SizeType n, bool) {
        if (atla_ > 0) return true;
        Cerceve& c = cerceveler_.back();
        c.siradaki = c.alanlar.bul(std::string_view(s, n));
        return true;
    }

    bool EndObject(rapidjson::SizeType) { return kapat(); }

    bool StartArray() {
        if (atlaniyor()) {
            ++atla_;
            return true;
        }
        const Alan* a = alan();
        if (a == nullptr || a->tur != Tur::NesneDizisi) return yanlisTur();
        a->diziBasi();
        cerceveler_.push_back(Cerceve{.yol = alanYolu(), .dizi = a});
        return true;
    }

    bool EndArray(rapidjson::SizeType) { return kapat(); }

  private:
    struct Cerceve {
        // Where this object or array sits, for error texts: "isler[0]".
        std::string yol;
        // An object's declared fields and the field of the member being read
        // (nullptr for an unknown key).
        JsonAlanlar alanlar{};
        const Alan* siradaki = nullptr;
        // An array's list field, and how many elements it has had.
        const Alan* dizi = nullptr;
        size_t ogeSayisi = 0;
    };

    bool atlaniyor() const {
        if (atla_ > 0) return true;
        if (cerceveler_.empty()) return false;
        const Cerceve& c = cerceveler_.back();
        return c.dizi == nullptr && c.siradaki == nullptr;
    }

    // The field that takes the next value; nullptr at the top level and in an array.
    const Alan* alan() const {
        if (cerceveler_.empty()) return nullptr;
        return cerceveler_.back().siradaki;
    }

    bool kapat() {
        if (atla_ > 0) {
            --atla_;
        } else {
            cerceveler_.pop_back();
        }
        return true;
    }

    bool tamsayi(int64_t i) {
        if (atlaniyor()) return true;
        const Alan* a = alan();
        if (a == nullptr || a->tur != Tur::Tamsayi) return yanlisTur();
        *a->tamsayi = i;
        return true;
    }

    bool tamsayiOlmayan() {
        if (atlaniyor()) return true;
        const Alan* a = alan();
        if (a != nullptr && a->tur == Tur::Tamsayi) {
            return reddet(tirnakli(alanYolu()) + " alani 64 bitlik tamsayi olmali");
        }
        return yanlisTur();
    }

    static void bosalt(const Alan& a) {
        switch (a.tur) {
            case Tur::Metin:
            case Tur::Bayt:
                a.metin->clear();
                break;
            case Tur::Mantiksal:
                *a.mantiksal = false;
                break;
            case Tur::Tamsayi:
                *a.tamsayi = 0;
                break;
            case Tur::Nesne:
                a.nesne(nullptr);
                break;
            case Tur::NesneDizisi:
                a.diziBasi();
                break;
        }
    }

    bool yanlisTur() {
        if (cerceveler_.empty()) return reddet("kok deger nesne olmali");
        if (cerceveler_.back().dizi != nullptr)
            return reddet(tirnakli(ogeYolu()) + " nesne olmali");
        return reddet(tirnakli(alanYolu()) + " alani " + turAdi(alan()->tur) + " olmali");
    }

    static const char* turAdi(Tur t) {
        switch (t) {
            case Tur::Metin:
                return "metin";
            case Tur::Mantiksal:
                return "true ya da false";
            case Tur::Tamsayi:
                return "tamsayi";
            case Tur::Bayt:
                return "base64 metin";
            case Tur::Nesne:
                return "nesne";
            case Tur::NesneDizisi:
                return "nesne dizisi";
        }
        return "";
    }

    std::string alanYolu() const {
        const Cerceve& c = cerceveler_.back();
        return c.yol.empty() ? c.siradaki->ad : c.yol + "." + c.siradaki->ad;
    }

    std::string ogeYolu() const {
        const Cerceve& c = cerceveler_.back();
        return c.yol + "[" + std::to_string(c.ogeSayisi) + "]";
    }

    static std::string tirnakli(const std::string& s) { return "\"" + s + "\""; }

    bool reddet(std::string neden) {
        hata_ = std::move(neden);
        return false;
    }

    const std::function<void(JsonAlanlar&)>& kok_;
    // A deque keeps every frame in place while deeper ones come and go.
    std::deque<Cerceve> cerceveler_;
    size_t atla_ = 0;
    std::string hata_;
};

}  // namespace json_ic

namespace {

// RapidJSON takes '\0' for the end of input, so the true end is checked
// against the length once the parse is over.
class Akis {
  public:
    using Ch = char;
    explicit Akis(std::string_view s) : s_(s) {}
    Ch Peek() const { return i_ < s_.size() ? s_[i_] : '\0'; }
    Ch Take() { return i_ < s_.size() ? s_[i_++] : '\0'; }
    size_t Tell() const { return i_; }
    // Writing is never asked of an input stream.
    Ch* PutBegin() { return nullptr; }
    void Put(Ch) {}
    void Flush() {}
    size_t PutEnd(Ch*) { return 0; }

  private:
    std::string_view s_;
    size_t i_ = 0;
};

const char* sozdizimiHatasi(rapidjson::ParseErrorCode kod) {
    switch (kod) {
        case rapidjson::kParseErrorDocumentEmpty:
            return "bos girdi";
        case rapidjson::kParseErrorDocumentRootNotSingular:
            return "degerden sonra fazla girdi";
        case rapidjson::kParseErrorObjectMissName:
            return "nesnede uye adi bekleniyordu";
        case rapidjson::kParseErrorObjectMissColon:
            return "nesnede ':' bekleniyordu";
        case rapidjson::kParseErrorObjectMissCommaOrCurlyBracket:
            return "nesnede ',' ya da '}' bekleniyordu";
        case rapidjson::kParseErrorArrayMissCommaOrSquareBracket:
            return "dizide ',' ya da ']' bekleniyordu";
        case rapidjson::kParseErrorStringUnicodeEscapeInvalidHex:
            return "gecersiz \\u kacisi";
        case rapidjson::kParseErrorStringUnicodeSurrogateInvalid:
            return "gecersiz vekil cifti";
        case rapidjson::kParseErrorStringEscapeInvalid:
            return "gecersiz kacis";
        case rapidjson::kParseErrorStringMissQuotationMark:
            return "metin kapanmadi";
        case rapidjson::kParseErrorStringInvalidEncoding:
            return "gecersiz utf-8";
        case rapidjson::kParseErrorNumberTooBig:
            return "sayi cok buyuk";
        case rapidjson::kParseErrorNumberMissFraction:
            return "sayinin kesir kismi eksik";
        case rapidjson::kParseErrorNumberMissExponent:
            return "sayinin us kismi eksik";
        default:
            return "gecersiz deger";
    }
}

Hata cozmeHatasi(size_t konum, const std::string& neden) {
    return Hata("json cozulemedi: bayt " + std::to_string(konum) + ": " + neden);
}

}  // namespace

Hata jsonCoz(std::string_view metin, const std::function<void(JsonAlanlar&)>& alanlar) {
    if (metin.starts_with("\xEF\xBB\xBF"))
        return cozmeHatasi(0, "bayt sirasi isareti (BOM) ile basliyor");
    Akis akis(metin);
    json_ic::Okuyucu okuyucu(alanlar);
    rapidjson::Reader reader;
    constexpr unsigned bayraklar =
        rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag;
    const rapidjson::ParseResult sonuc = reader.Parse<bayraklar>(akis, okuyucu);
    if (sonuc.Code() == rapidjson::kParseErrorTermination) {
        return cozmeHatasi(sonuc.Offset(), okuyucu.hata());
    }
    if (sonuc.IsError()) {
        const bool erkenBitti =
            sonuc.Offset() >= metin.size() && sonuc.Code() != rapidjson::kParseErrorDocumentEmpty;
        return cozmeHatasi(sonuc.Offset(),
                           erkenBitti ? "girdi erken bitti" : sozdizimiHatasi(sonuc.Code()));
    }
    // A NUL byte after the value looked like the end to the reader.
    if (akis.Tell() != metin.size()) {
        return cozmeHatasi(akis.Tell(),
                           sozdizimiHatasi(rapidjson::kParseErrorDocumentRootNotSingular));
    }
    return {};
}

JsonYazar& JsonYazar::anahtar(std::string_view ad) {
    degerOncesi();
    metinYaz(ad);
    cikti_ += girintili_ ? ": " : ":";
    anahtarSonrasi_ = true;
    return *this;
}

JsonYazar& JsonYazar::metin(std::string_view s) {
    degerOncesi();
    metinYaz(s);
    return *this;
}

JsonYazar& JsonYazar::mantiksal(bool b) {
    degerOncesi();
    cikti_ += b ? "true" : "false";
    return *this;
}

void JsonYazar::degerOncesi() {
    if (anahtarSonrasi_) {
        anahtarSonrasi_ = false;
        return;
    }
    if (dolu_.empty()) return;
    if (dolu_.back()) cikti_ += ',';
    dolu_.back() = true;
    satirBasi();
}

void JsonYazar::ac(char c) {
    degerOncesi();
    cikti_ += c;
    dolu_.push_back(false);
}

void JsonYazar::kapat(char c) {
    const bool dolu = dolu_.back();
    dolu_.pop_back();
    if (dolu) satirBasi();
    cikti_ += c;
}

void JsonYazar::satirBasi() {
    if (!girintili_) return;
    cikti_ += '\n';
    cikti_.append(2 * dolu_.size(), ' ');
}

void JsonYazar::metinYaz(std::string_view s) {
    cikti_ += '"';
    for (size_t i = 0; i < s.size();) {
        const size_t bas = i;
        const int32_t c = utf8Oku(s, i);
        switch (c) {
            case '"':
                cikti_ += "\\\"";
                break;
            case '\\':
                cikti_ += "\\\\";
                break;
            case '\b':
                cikti_ += "\\b";
                break;
            case '\f':
                cikti_ += "\\f";
                break;
            case '\n':
                cikti_ += "\\n";
                break;
            case '\r':
                cikti_ += "\\r";
                break;
            case '\t':
                cikti_ += "\\t";
                break;
            case -1:
                cikti_ += "\\ufffd";
                break;
            default:
                if (c < 0x20 || c == '<' || c == '>' || c == '&' || c == 0x2028 || c == 0x2029) {
                    cikti_ += "\\u";
                    hexEkle(cikti_, static_cast<uint32_t>(c), 4);
                } else {
                    cikti_.append(s.substr(bas, i - bas));
                }
        }
    }
    cikti_ += '"';
}

}  // namespace zentrik

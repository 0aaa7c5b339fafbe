/*
 * Fills the caller's variables from JSON text as its tokens arrive, and writes JSON text. A
 * JsonAlanlar collects records holding a pointer or callback for each target. The lexer drives
 * Okuyucu, which keeps a frame per open declared object or array and stores a value through the
 * field its key selected. Callbacks run as a nested object or element opens, so inner fields are
 * declared just before their keys come. JsonYazar works separately: it appends to one string, and
 * a stack of flags places commas and line breaks. Reading takes besle() for the pieces in order,
 * then bitir().
 */
#include "temel/json.hpp"

#include <cstdint>
#include <deque>
#include <optional>

#include "temel/metin.hpp"

namespace zentrik {

using json_ic::Alan;
using json_ic::Tur;

// The address of `hedef` is kept, so the target must stay in place until reading ends. This holds
// for the other declaring methods too.
void JsonAlanlar::metin(std::string_view ad, std::string& hedef) {
    alanlar_.push_back(Alan{.ad = std::string(ad), .tur = Tur::metin, .metin = &hedef});
}

void JsonAlanlar::metin(std::string_view ad, std::string& hedef, uint64_t sinir) {
    // The limit is not applied here: Okuyucu::degerSiniri() reports it while reading, and a longer
    // text then arrives marked `kesik`.
    alanlar_.push_back(
        Alan{.ad = std::string(ad), .tur = Tur::metin, .metin = &hedef, .sinir = sinir});
}

void JsonAlanlar::metin(std::string_view ad, std::string& hedef, uint64_t sinir,
                        uint64_t& asanBoy) {
    metin(ad, hedef, sinir);
    alanlar_.back().asanBoy = &asanBoy;
}

void JsonAlanlar::mantiksal(std::string_view ad, bool& hedef) {
    alanlar_.push_back(Alan{.ad = std::string(ad), .tur = Tur::mantiksal, .mantiksal = &hedef});
}

void JsonAlanlar::tamsayi(std::string_view ad, int64_t& hedef) {
    alanlar_.push_back(Alan{.ad = std::string(ad), .tur = Tur::tamsayi, .tamsayi = &hedef});
}

void JsonAlanlar::metin(std::string_view ad, std::string& hedef, bool& geldi) {
    metin(ad, hedef);
    alanlar_.back().geldi = &geldi;
}

void JsonAlanlar::mantiksal(std::string_view ad, bool& hedef, bool& geldi) {
    mantiksal(ad, hedef);
    alanlar_.back().geldi = &geldi;
}

void JsonAlanlar::tamsayi(std::string_view ad, int64_t& hedef, bool& geldi) {
    tamsayi(ad, hedef);
    alanlar_.back().geldi = &geldi;
}

void JsonAlanlar::bayt(std::string_view ad, std::string& hedef) {
    // Bytes share the `metin` pointer with text fields; `tur` decides whether the value is copied
    // or base64-decoded into it.
    alanlar_.push_back(Alan{.ad = std::string(ad), .tur = Tur::bayt, .metin = &hedef});
}

void JsonAlanlar::bayt(std::string_view ad, std::string& hedef, uint64_t sinir, uint64_t& asanBoy) {
    alanlar_.push_back(Alan{.ad = std::string(ad),
                            .tur = Tur::bayt,
                            .metin = &hedef,
                            .sinir = sinir,
                            .asanBoy = &asanBoy});
}

void JsonAlanlar::nesneEkle(std::string_view ad, std::function<void(JsonAlanlar*)> f) {
    alanlar_.push_back(Alan{.ad = std::string(ad), .tur = Tur::nesne, .nesne = std::move(f)});
}

void JsonAlanlar::diziEkle(std::string_view ad, std::function<void()> bas,
                           std::function<void(JsonAlanlar&)> oge, bool yalnizIlk) {
    alanlar_.push_back(Alan{.ad = std::string(ad),
                            .tur = Tur::nesneDizisi,
                            .diziBasi = std::move(bas),
                            .diziOgesi = std::move(oge),
                            .yalnizIlk = yalnizIlk});
}

// A linear search in declaration order, so of two fields whose names differ just in letter case
// the first gets the values. The pointer leads into `alanlar_`: declaring another field on this
// object could move the records and leave it dangling.
const Alan* JsonAlanlar::bul(std::string_view anahtar) const {
    for (const Alan& a : alanlar_) {
        if (asciiHarfDuyarsizEsit(a.ad, anahtar)) return &a;
    }
    return nullptr;
}

namespace json_ic {

// The listener that routes each value to its declared field. Declared
// objects get a frame each; everything below an unknown key is skipped with a
// depth counter, so deep nesting costs no memory of ours.
class Okuyucu final : public JsonDinleyici {
  public:
    explicit Okuyucu(std::function<void(JsonAlanlar&)> kok) : kok_(std::move(kok)) {}

    Hata bos() override {
        // A top-level null has no frame and so no field to empty; it is accepted without calling
        // `kok_`.
        if (atlaniyor() || cerceveler_.empty()) return {};
        if (Cerceve& c = cerceveler_.back(); c.dizi != nullptr) {
            // A null element has no members to read, so its fields are declared on a throwaway
            // list. The callback is still needed, because it is what appends the element.
            JsonAlanlar bosAlanlar;
            ++c.ogeSayisi;
            c.dizi->diziOgesi(bosAlanlar);
            return {};
        }
        // `siradaki` is not null here: atlaniyor() has already turned away an object frame without
        // a known key.
        bosalt(*cerceveler_.back().siradaki);
        return {};
    }

    Hata mantiksal(bool b) override {
        if (atlaniyor()) return {};
        const Alan* a = alan();
        if (a == nullptr || a->tur != Tur::mantiksal) return yanlisTur();
        *a->mantiksal = b;
        geldi(*a, true);
        return {};
    }

    Hata sayi(const JsonMetni& m) override {
        if (atlaniyor()) return {};
        const Alan* a = alan();
        if (a == nullptr || a->tur != Tur::tamsayi) return yanlisTur();
        // A cut number is refused without conversion, since its leading digits alone could pass
        // for a different valid integer.
        const std::optional<int64_t> n = m.kesik ? std::nullopt : jsonTamsayisi(m.deger);
        if (!n) return Hata(tirnakli(alanYolu()) + " alani 64 bitlik tamsayi olmali");
        *a->tamsayi = *n;
        geldi(*a, true);
        return {};
    }

    Hata metin(const JsonMetni& m) override {
        if (atlaniyor()) return {};
        const Alan* a = alan();
        if (a != nullptr && a->tur == Tur::metin) {
            // Written for a kept text as well, so a repeated key replaces the length left by an
            // earlier, longer value with 0.
            if (a->asanBoy != nullptr) *a->asanBoy = m.kesik ? m.boy : 0;
            if (m.kesik && a->asanBoy != nullptr) {
                // Drops what an earlier occurrence of the key may have stored. No declaring method
                // sets both `asanBoy` and `geldi`, so there is no flag to update on this path.
                a->metin->clear();
                return {};
            }
            if (m.kesik) {
                return Hata(tirnakli(alanYolu()) + " alani " + std::to_string(a->sinir) +
                            " bayt sinirini asiyor");
            }
            a->metin->assign(m.deger);
            geldi(*a, true);
            return {};
        }
        if (a != nullptr && a->tur == Tur::bayt) {
            if (a->asanBoy != nullptr) *a->asanBoy = m.kesik ? m.boy : 0;
            // Checked before decoding, because a cut base64 text could still decode to a shortened
            // value.
            if (m.kesik) {
                a->metin->clear();
                return {};
            }
            auto bayt = base64Coz(m.deger);
            if (!bayt) return Hata(tirnakli(alanYolu()) + " alani: " + bayt.error().metin());
            *a->metin = std::move(*bayt);
            return {};
        }
        return yanlisTur();
    }

    // Strings and numbers nobody reads are checked, not kept.
    size_t degerSiniri() override {
        if (atlaniyor()) return 0;
        const Alan* a = alan();
        // Comparing before the cast keeps a 64-bit limit from being truncated where size_t is
        // narrower. At the top level and in an array there is no field, hence no limit.
        if (a == nullptr || a->sinir >= SIZE_MAX) return SIZE_MAX;
        return static_cast<size_t>(a->sinir);
    }

    Hata nesneBasi() override {
        if (atlaniyor()) {
            ++atla_;
            return {};
        }
        if (cerceveler_.empty()) {
            // The frame is created first, so the caller declares its fields straight on the list
            // that anahtar() will search.
            kok_(cerceveler_.emplace_back().alanlar);
            return {};
        }
        Cerceve& ust = cerceveler_.back();
        if (ust.dizi != nullptr) {
            // The path is taken while the array is still the innermost frame and before the count
            // grows, so the first element is named "[0]". `ust` stays usable after the insertion
            // because a deque does not move its elements when one is added at the end.
            Cerceve& c = cerceveler_.emplace_back(Cerceve{.yol = ogeYolu()});
            ++ust.ogeSayisi;
            ust.dizi->diziOgesi(c.alanlar);
            return {};
        }
        if (ust.siradaki->tur != Tur::nesne) return yanlisTur();
        Cerceve& c = cerceveler_.emplace_back(Cerceve{.yol = alanYolu()});
        // Resets the target before declaring its fields, so a repeated object key starts afresh
        // instead of merging with the earlier object.
        ust.siradaki->nesne(&c.alanlar);
        return {};
    }

    Hata anahtar(const JsonMetni& ad) override {
        // Tests `atla_` alone, not atlaniyor(): after an unknown key `siradaki` is null and
        // atlaniyor() is true, so that test would ignore every later key of the object.
        if (atla_ > 0) return {};
        Cerceve& c = cerceveler_.back();
        // A cut name counts as unknown, since its kept part might equal a declared name.
        c.siradaki = ad.kesik ? nullptr : c.alanlar.bul(ad.deger);
        return {};
    }

    Hata nesneSonu() override { return kapat(); }

    Hata diziBasi() override {
        if (atlaniyor()) {
            ++atla_;
            return {};
        }
        const Alan* a = alan();
        // An array frame has no `siradaki`, so an array directly inside an array is refused here,
        // as is one at the top level.
        if (a == nullptr || a->tur != Tur::nesneDizisi) return yanlisTur();
        a->diziBasi();
        // `dizi` points into the parent frame's field list, which stays in place while the array
        // is open.
        cerceveler_.push_back(Cerceve{.yol = alanYolu(), .dizi = a});
        return {};
    }

    Hata diziSonu() override { return kapat(); }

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

    // True when the next value has no reader: inside a skipped container, after an unknown key, or
    // past the first element of a `yalnizIlk` array. A skipped scalar needs no more than this; a
    // skipped container also raises `atla_`.
    bool atlaniyor() const {
        if (atla_ > 0) return true;
        if (cerceveler_.empty()) return false;
        const Cerceve& c = cerceveler_.back();
        if (c.dizi != nullptr) return c.dizi->yalnizIlk && c.ogeSayisi > 0;
        return c.siradaki == nullptr;
    }

    // The field that takes the next value; nullptr at the top level and in an array.
    const Alan* alan() const {
        if (cerceveler_.empty()) return nullptr;
        return cerceveler_.back().siradaki;
    }

    // Undoes one opening. For an unknown key holding [[1]], `atla_` goes 1, 2, 1, 0 and the
    // enclosing object's frame remains; the next closing then pops that frame.
    Hata kapat() {
        if (atla_ > 0) {
            --atla_;
        } else {
            cerceveler_.pop_back();
        }
        return {};
    }

    static void geldi(const Alan& a, bool b) {
        if (a.geldi != nullptr) *a.geldi = b;
    }

    // Gives the field its empty value on null, which also wipes what an earlier occurrence of the
    // same key stored.
    static void bosalt(const Alan& a) {
        geldi(a, false);
        switch (a.tur) {
            case Tur::metin:
            case Tur::bayt:
                a.metin->clear();
                break;
            case Tur::mantiksal:
                *a.mantiksal = false;
                break;
            case Tur::tamsayi:
                *a.tamsayi = 0;
                break;
            case Tur::nesne:
                a.nesne(nullptr);
                break;
            case Tur::nesneDizisi:
                a.diziBasi();
                break;
        }
    }

    // Call it before pushing a frame for the refused value, as the innermost frame supplies the
    // path. A number as the second element of "isler" is reported as "isler[1]".
    Hata yanlisTur() const {
        if (cerceveler_.empty()) return Hata("kok deger nesne olmali");
        if (cerceveler_.back().dizi != nullptr) return Hata(tirnakli(ogeYolu()) + " nesne olmali");
        return Hata(tirnakli(alanYolu()) + " alani " + turAdi(alan()->tur) + " olmali");
    }

    static const char* turAdi(Tur t) {
        switch (t) {
            case Tur::metin:
                return "metin";
            case Tur::mantiksal:
                return "true ya da false";
            case Tur::tamsayi:
                return "tamsayi";
            case Tur::bayt:
                return "base64 metin";
            case Tur::nesne:
                return "nesne";
            case Tur::nesneDizisi:
                return "nesne dizisi";
        }
        return "";
    }

    std::string alanYolu() const {
        const Cerceve& c = cerceveler_.back();
        // The root frame has an empty path, so its fields get no leading dot. The name is the
        // declared one, whatever letter case the input used.
        return c.yol.empty() ? c.siradaki->ad : c.yol + "." + c.siradaki->ad;
    }

    std::string ogeYolu() const {
        const Cerceve& c = cerceveler_.back();
        return c.yol + "[" + std::to_string(c.ogeSayisi) + "]";
    }

    static std::string tirnakli(const std::string& s) { return "\"" + s + "\""; }

    std::function<void(JsonAlanlar&)> kok_;
    // A deque keeps every frame in place while deeper ones come and go.
    std::deque<Cerceve> cerceveler_;
    // Open containers inside the skipped part; while it is above 0, no frame is pushed or popped.
    size_t atla_ = 0;
};

}  // namespace json_ic

JsonCozucu::JsonCozucu(JsonKipi kip, std::function<void(JsonAlanlar&)> alanlar)
    : okuyucu_(std::make_unique<json_ic::Okuyucu>(std::move(alanlar))),
      sozcukleyici_(*okuyucu_, kip) {}

// Defined here because the unique_ptr needs the complete Okuyucu to delete it, and the header just
// declares that class.
JsonCozucu::~JsonCozucu() = default;

Hata JsonCozucu::besle(std::string_view parca) { return sozcukleyici_.besle(parca); }

Hata JsonCozucu::bitir() { return sozcukleyici_.bitir(); }

Hata jsonCoz(std::string_view metin, JsonKipi kip,
             const std::function<void(JsonAlanlar&)>& alanlar) {
    JsonCozucu c(kip, alanlar);
    DENE(c.besle(metin));
    return c.bitir();
}

JsonYazar& JsonYazar::anahtar(std::string_view ad) {
    degerOncesi();
    metinYaz(ad);
    cikti_ += girintili_ ? ": " : ":";
    // Makes the next degerOncesi() skip its comma and line break, so the value stays beside its
    // name.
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

JsonYazar& JsonYazar::tamsayi(int64_t n) { return ham(std::to_string(n)); }

JsonYazar& JsonYazar::ham(std::string_view json) {
    degerOncesi();
    cikti_ += json;
    return *this;
}

// Runs before each name and value. In {"a":1,"b":2} the comma comes from the name "b"; the 2
// merely clears the flag. A value outside any container gets no separator.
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
    // Must come before the push, so that the comma and the "has an element" mark belong to the
    // enclosing container.
    degerOncesi();
    cikti_ += c;
    dolu_.push_back(false);
}

// Needs a matching ac(). Popping before the line break puts the closing sign one level further out
// than the elements, and an empty container stays on one line as {} or [].
void JsonYazar::kapat(char c) {
    const bool dolu = dolu_.back();
    dolu_.pop_back();
    if (dolu) satirBasi();
    cikti_ += c;
}

void JsonYazar::satirBasi() {
    if (!girintili_) return;
    cikti_ += '\n';
    // With two containers open the line starts with four spaces.
    cikti_.append(2 * dolu_.size(), ' ');
}

void JsonYazar::metinYaz(std::string_view s) {
    cikti_ += '"';
    for (size_t i = 0; i < s.size();) {
        const size_t bas = i;
        // utf8Oku() moves `i` past what it read, which is why the loop has no step of its own;
        // `bas` keeps the start so the original bytes can be copied.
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

// JSON records as the agent reads and writes them.
//
// Reading: the caller declares an object's fields on a JsonAlanlar, and a
// JsonCozucu fills them from the text as it arrives, on the one lexer
// (temel/json_sozcuk.hpp) with its mode's rules. Keys match without regard
// to ASCII letter case, unknown keys are ignored (their numbers are never
// converted), a repeated key takes the later value (the rule for repeated
// names stands in temel/json_sozcuk.hpp), null leaves a field empty, and a
// value of the wrong JSON type is a decode error.
//
//     Ayar a;
//     Hata h = jsonCoz(metin, JsonKipi::kati, [&](JsonAlanlar& f) {
//         f.metin("sunucu", a.Sunucu);
//         f.metin("belirtec", a.Belirtec);
//     });
//
// Writing: JsonYazar writes members in the order they are given, compactly or
// in the two-space indented form, without a final line break.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "temel/hata.hpp"
#include "temel/json_sozcuk.hpp"

namespace zentrik {

class JsonAlanlar;

namespace json_ic {

class Okuyucu;

enum class Tur { metin, mantiksal, tamsayi, bayt, nesne, nesneDizisi };

struct Alan {
    std::string ad;
    Tur tur;
    std::string* metin = nullptr;  // Tur::metin, Tur::bayt
    // Tur::metin, Tur::mantiksal, Tur::tamsayi: whether the member came with a value.
    bool* geldi = nullptr;
    // The longest text kept. Tur::metin: a longer one is an error; Tur::bayt: its
    // length goes to `asanBoy`.
    uint64_t sinir = UINT64_MAX;
    uint64_t* asanBoy = nullptr;
    bool* mantiksal = nullptr;
    int64_t* tamsayi = nullptr;
    // Tur::nesne: gives the field a fresh value and, unless it is null (nullptr),
    // declares the object's fields.
    std::function<void(JsonAlanlar*)> nesne{};
    // Tur::nesneDizisi: empties the list, then adds one element per object.
    std::function<void()> diziBasi{};
    std::function<void(JsonAlanlar&)> diziOgesi{};
    // Tur::nesneDizisi: every element after the first is skipped unread.
    bool yalnizIlk = false;
};

}  // namespace json_ic

class JsonAlanlar {
  public:
    void metin(std::string_view ad, std::string& hedef);
    // The same, for a text of at most `sinir` bytes; a longer one is an error
    // and is never held whole.
    void metin(std::string_view ad, std::string& hedef, uint64_t sinir);
    // The same, but a longer text is not an error: `hedef` stays empty and
    // `asanBoy` gets its length (0 when the text was kept).
    void metin(std::string_view ad, std::string& hedef, uint64_t sinir, uint64_t& asanBoy);
    void mantiksal(std::string_view ad, bool& hedef);
    void tamsayi(std::string_view ad, int64_t& hedef);
    // The same, for a member whose absence the caller must tell from an
    // empty value: `geldi` turns true with a value and false with null, and
    // stays as it was when the member is not there.
    void metin(std::string_view ad, std::string& hedef, bool& geldi);
    void mantiksal(std::string_view ad, bool& hedef, bool& geldi);
    void tamsayi(std::string_view ad, int64_t& hedef, bool& geldi);
    // Bytes as strict standard base64 text.
    void bayt(std::string_view ad, std::string& hedef);
    // The same, for a text of at most `sinir` bytes. A longer one is neither
    // kept nor decoded: `hedef` stays empty and `asanBoy` gets its length
    // (0 when the text was kept).
    void bayt(std::string_view ad, std::string& hedef, uint64_t sinir, uint64_t& asanBoy);

    // A nested object: `alanlar(JsonAlanlar&, T&)` declares its fields.
    template <class T, class F>
    void nesne(std::string_view ad, T& hedef, F alanlar) {
        nesneEkle(ad, [&hedef, alanlar](JsonAlanlar* ic) {
            hedef = T{};
            if (ic != nullptr) alanlar(*ic, hedef);
        });
    }

    // An array of objects: `alanlar(JsonAlanlar&, T&)` declares the fields of
    // each element. A null element adds an empty one.
    template <class T, class F>
    void nesneDizisi(std::string_view ad, std::vector<T>& hedef, F alanlar) {
        diziEkle(
            ad, [&hedef] { hedef.clear(); },
            [&hedef, alanlar](JsonAlanlar& ic) { alanlar(ic, hedef.emplace_back()); });
    }

    // The first element of an array of objects, the others skipped unread;
    // no element (or a null array) leaves `hedef` empty.
    template <class T, class F>
    void ilkNesne(std::string_view ad, std::optional<T>& hedef, F alanlar) {
        diziEkle(
            ad, [&hedef] { hedef.reset(); },
            [&hedef, alanlar](JsonAlanlar& ic) { alanlar(ic, hedef.emplace()); }, true);
    }

  private:
    friend class json_ic::Okuyucu;
    const json_ic::Alan* bul(std::string_view anahtar) const;
    void nesneEkle(std::string_view ad, std::function<void(JsonAlanlar*)> f);
    void diziEkle(std::string_view ad, std::function<void()> bas,
                  std::function<void(JsonAlanlar&)> oge, bool yalnizIlk = false);

    std::vector<json_ic::Alan> alanlar_;
};

// Reads one JSON text, fed as it arrives, into the fields that `alanlar`
// declares on the top-level object (a top-level null leaves them untouched).
// Nesting depth is not limited by the stack. Errors read
// "json cozulemedi: bayt N: ..."; after one, the fields may hold part of the input.
class JsonCozucu {
  public:
    JsonCozucu(JsonKipi kip, std::function<void(JsonAlanlar&)> alanlar);
    ~JsonCozucu();
    JsonCozucu(const JsonCozucu&) = delete;
    JsonCozucu& operator=(const JsonCozucu&) = delete;

    Hata besle(std::string_view parca);
    Hata bitir();
    // Whether the value is complete, so that nothing more need be fed.
    bool bitti() const { return sozcukleyici_.bitti(); }

  private:
    std::unique_ptr<json_ic::Okuyucu> okuyucu_;
    JsonSozcukleyici sozcukleyici_;
};

// The whole text at once.
Hata jsonCoz(std::string_view metin, JsonKipi kip,
             const std::function<void(JsonAlanlar&)>& alanlar);

// Writes JSON text. `<`, `>`, `&`, U+2028 and U+2029 are written as \u
// escapes, so the text is safe inside HTML; invalid UTF-8 becomes U+FFFD.
//
//     JsonYazar y;
//     y.nesne([&] {
//         y.anahtar("basildi").mantiksal(true);
//         y.anahtar("jeton").metin(jeton);
//     });
//     std::string govde = y.cikti();
class JsonYazar {
  public:
    // The indented form puts every member and element on its own line,
    // indented by two spaces per level.
    explicit JsonYazar(bool girintili = false) : girintili_(girintili) {}

    template <class F>
    JsonYazar& nesne(F icerik) {
        ac('{');
        icerik();
        kapat('}');
        return *this;
    }
    template <class F>
    JsonYazar& dizi(F icerik) {
        ac('[');
        icerik();
        kapat(']');
        return *this;
    }
    // The next value is this member's.
    JsonYazar& anahtar(std::string_view ad);
    JsonYazar& metin(std::string_view s);
    JsonYazar& mantiksal(bool b);
    JsonYazar& tamsayi(int64_t n);
    // A value that is already JSON text (a number as it was read, null),
    // written as it is.
    JsonYazar& ham(std::string_view json);

    const std::string& cikti() const { return cikti_; }

  private:
    void degerOncesi();
    void ac(char c);
    void kapat(char c);
    void satirBasi();
    void metinYaz(std::string_view s);

    bool girintili_;
    std::string cikti_;
    // One entry per open container: whether it has an element yet.
    std::vector<bool> dolu_;
    bool anahtarSonrasi_ = false;
};

}  // namespace zentrik

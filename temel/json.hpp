// JSON records as the agent reads and writes them.
//
// Reading: the caller declares an object's fields on a JsonAlanlar, and
// jsonCoz fills them from the text. Keys match without regard to ASCII
// letter case, unknown keys are ignored, a later duplicate wins, null leaves
// a field empty, and a value of the wrong JSON type is a decode error.
//
//     Ayar a;
//     Hata h = jsonCoz(metin, [&](JsonAlanlar& f) {
//         f.metin("sunucu", a.Sunucu);
//         f.metin("belirtec", a.Belirtec);
//     });
//
// Writing: JsonYazar writes members in the order they are given, compactly or
// in the two-space indented form, without a final line break.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "temel/hata.hpp"

namespace zentrik {

class JsonAlanlar;

namespace json_ic {

class Okuyucu;

enum class Tur { Metin, Mantiksal, Tamsayi, Bayt, Nesne, NesneDizisi };

struct Alan {
    std::string ad;
    Tur tur;
    std::string* metin = nullptr;  // Metin, Bayt
    bool* mantiksal = nullptr;
    int64_t* tamsayi = nullptr;
    // Nesne: gives the field a fresh value and, unless it is null (nullptr),
    // declares the object's fields.
    std::function<void(JsonAlanlar*)> nesne{};
    // NesneDizisi: empties the list, then adds one element per object.
    std::function<void()> diziBasi{};
    std::function<void(JsonAlanlar&)> diziOgesi{};
};

}  // namespace json_ic

class JsonAlanlar {
  public:
    void metin(std::string_view ad, std::string& hedef);
    void mantiksal(std::string_view ad, bool& hedef);
    void tamsayi(std::string_view ad, int64_t& hedef);
    // Bytes as strict standard base64 text.
    void bayt(std::string_view ad, std::string& hedef);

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

  private:
    friend class json_ic::Okuyucu;
    const json_ic::Alan* bul(std::string_view anahtar) const;
    void nesneEkle(std::string_view ad, std::function<void(JsonAlanlar*)> f);
    void diziEkle(std::string_view ad, std::function<void()> bas,
                  std::function<void(JsonAlanlar&)> oge);

    std::vector<json_ic::Alan> alanlar_;
};

// Reads `metin`, which must be exactly one JSON value (white space around it
// allowed), into the fields that `alanlar` declares on the top-level object.
// Nesting depth is not limited by the stack. Errors read
// "json cozulemedi: bayt N: ..."; after one, the fields may hold part of the input.
Hata jsonCoz(std::string_view metin, const std::function<void(JsonAlanlar&)>& alanlar);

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

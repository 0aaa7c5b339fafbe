// A JSON document held whole, for the tools and tests that look through a
// document of no fixed shape: the lists the development service shows, its
// state file. A reader of a known record declares its fields on a
// JsonAlanlar instead (temel/json.hpp) and keeps nothing else.
//
//     const JsonDeger d = DENE(JsonDeger::coz(metin));
//     for (const JsonDeger& is : d["isler"].ogeler()) {
//         std::optional<std::string> id = is["id"].metin();
//     }
//
// It is read on the one lexer without recursion, but releasing or writing a
// document walks its nesting: it is meant for documents of our own making.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "temel/hata.hpp"
#include "temel/json.hpp"

namespace zentrik {

enum class JsonTuru : uint8_t { bos, mantiksal, sayi, metin, dizi, nesne };

class JsonDeger {
  public:
    // A whole text by the strict rules (temel/json_sozcuk.hpp). A member
    // name repeated in one object, in any letter case, is an error.
    static Sonuc<JsonDeger> coz(std::string_view metin);

    JsonTuru tur() const { return tur_; }
    // The member named `ad` without regard to ASCII letter case (a name
    // repeated so is refused when reading), and the element at `sira`. Either is null when there
    // is none, so lookups chain: d["isler"][0]["id"].
    const JsonDeger& operator[](std::string_view ad) const;
    const JsonDeger& operator[](size_t sira) const;
    // An array's elements or an object's member values, in order.
    const std::vector<JsonDeger>& ogeler() const { return ogeler_; }

    // The value, when it is of that type.
    std::optional<std::string> metin() const;
    std::optional<bool> mantiksal() const;
    // A number written as an integer within the signed 64-bit range.
    std::optional<int64_t> tamsayi() const;

    // As it was read: members in their order, numbers as written.
    void yaz(JsonYazar& y) const;

  private:
    class Kurucu;

    JsonTuru tur_ = JsonTuru::bos;
    bool mantiksal_ = false;
    std::string metin_;               // a string, or a number's text
    std::vector<std::string> adlar_;  // an object's member names, beside ogeler_
    std::vector<JsonDeger> ogeler_;
};

}  // namespace zentrik

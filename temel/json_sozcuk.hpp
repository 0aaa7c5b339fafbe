// The one JSON lexer: every reader of JSON text stands on it.
//
// It is fed the text piece by piece as the bytes arrive (a reply straight
// from the connection, or a whole file at once) and hands each token to a
// listener as soon as it is complete. It keeps no recursion and no tree: a
// bit per open container, so any nesting depth costs the stack nothing, and
// the work is linear in the input. A string or a number is kept only up to
// the length the listener asks for; the rest is checked and counted.
//
// Both modes accept exactly RFC 8259 syntax and turn a lone surrogate escape
// (high or low) into U+FFFD. They differ where a service reply must be read
// whatever it carries:
//   hosgoren  invalid UTF-8 inside strings becomes U+FFFD; once the first
//             value is complete, the rest of the input is not read.
//   kati      invalid UTF-8 is an error, and so is anything but white space
//             after the value. The UTF-8 is judged as the bytes arrive, so a
//             string costs no more than the listener keeps of it here too;
//             the error names the end of the run of plain bytes it is in
//             (the closing quote or the next escape).
//
// A member name repeated in one object, names compared as the reader matches
// them, has one rule in every reader above the lexer, whatever the mode:
//   - a record (temel/json.hpp) takes the later value, as the settings file
//     and the service's replies are read;
//   - a reader that keeps members by name, the document tree
//     (temel/json_agac.hpp) and the receipt's object reader, refuses it:
//     there no choice of one value would be the writer's meaning.
// The lexer itself keeps no names, so a reply with many members costs it
// nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "temel/hata.hpp"
#include "temel/metin.hpp"

namespace zentrik {

enum class JsonKipi { hosgoren, kati };

// A string (escapes resolved) or a number (its text as written). `boy` is
// its whole length in the input; `deger` holds what was kept of it, cut
// short (`kesik`) at the listener's limit.
struct JsonMetni {
    std::string_view deger;
    uint64_t boy = 0;
    bool kesik = false;
};

// Receives the tokens in order. An error returned from any of them stops the
// lexer; it reaches the caller wrapped with the byte position.
class JsonDinleyici {
  public:
    virtual ~JsonDinleyici() = default;
    virtual Hata nesneBasi() = 0;
    virtual Hata nesneSonu() = 0;
    virtual Hata diziBasi() = 0;
    virtual Hata diziSonu() = 0;
    // A member name; names longer than kJsonAnahtarSiniri come cut.
    virtual Hata anahtar(const JsonMetni& ad) = 0;
    virtual Hata metin(const JsonMetni& m) = 0;
    virtual Hata sayi(const JsonMetni& m) = 0;
    virtual Hata mantiksal(bool b) = 0;
    virtual Hata bos() = 0;
    // How many bytes of the string or number that begins now to keep.
    virtual size_t degerSiniri() { return SIZE_MAX; }
};

inline constexpr size_t kJsonAnahtarSiniri = 4096;

class JsonSozcukleyici {
  public:
    JsonSozcukleyici(JsonDinleyici& dinleyici, JsonKipi kip) : d_(dinleyici), kip_(kip) {}

    // The next bytes of the text. Errors read "json cozulemedi: bayt N: ...";
    // after one, every later call gives it again.
    Hata besle(std::string_view parca);
    // The end of the text: a value cut short, or none at all, is an error.
    Hata bitir();

    // Offsets in the whole text, valid inside a listener's call: where the
    // current token begins, and just past its end.
    uint64_t tokenBasi() const { return tokenBasi_; }
    uint64_t konum() const { return konum_; }
    // Whether the first value is complete.
    bool bitti() const { return durum_ == Durum::bitti; }

  private:
    enum class Durum : uint8_t {
        deger,
        degerYaDaDiziSonu,
        anahtar,
        anahtarYaDaNesneSonu,
        ikiNokta,
        ayracYaDaKapanis,
        metin,
        kacis,
        unicode,
        sayi,
        sozcuk,
        bitti,
    };
    enum class SayiDurumu : uint8_t { eksi, sifir, tam, nokta, kesir, us, usIsareti, usRakam };

    Hata adim(std::string_view parca, size_t& i);
    Hata yapi(char c);
    Hata sozcukBasla(std::string_view sozcuk);
    Hata degerBasla(char c);
    Hata metinAdimi(std::string_view parca, size_t& i);
    Hata kacisAdimi(char c);
    Hata unicodeAdimi(char c);
    // Whether `c` continues the number; false when it ends it.
    Sonuc<bool> sayiAdimi(char c);
    Hata sayiBitir();
    Hata sozcukAdimi(char c);
    void degerBitti();
    Hata kapat(bool nesne);

    void tokenBaslat(size_t sinir);
    void sakla(std::string_view s);
    void ekle(std::string_view s);
    void kodNoktasiEkle(uint32_t r);
    Hata hamiBosalt();
    Hata metinBitti();

    void yalnizVekiliBosalt();
    Hata sozdizimi(std::string_view neden) const;
    Hata dinleyiciden(const Hata& h) const;

    JsonDinleyici& d_;
    JsonKipi kip_;
    Durum durum_ = Durum::deger;
    // One entry per open container: true for an object.
    std::vector<bool> yigin_;
    Hata hata_;
    bool degerGoruldu_ = false;

    uint64_t konum_ = 0;
    uint64_t bayt_ = 0;  // the byte being looked at
    uint64_t tokenBasi_ = 0;

    // The token being read.
    std::string deger_;
    std::string ham_;  // raw string bytes kept, not yet repaired or judged
    Utf8Denetcisi utf8_;
    uint64_t boy_ = 0;
    size_t sinir_ = 0;
    bool kesik_ = false;
    bool anahtarMi_ = false;
    uint32_t hex_ = 0;
    int hexSayisi_ = 0;
    uint32_t bekleyenVekil_ = 0;  // a high surrogate waiting for its low half
    SayiDurumu sayiDurumu_ = SayiDurumu::eksi;
    std::string_view sozcuk_;
    size_t sozcukKonumu_ = 0;
};

// A number token written as an integer (-?(0|[1-9][0-9]*), no fraction, no
// exponent) within the signed 64-bit range; nothing otherwise.
std::optional<int64_t> jsonTamsayisi(std::string_view sayi);

}  // namespace zentrik

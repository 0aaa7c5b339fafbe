// Text helpers shared by every unit: UTF-8 and UTF-16, strict base64, the
// %q quoting, the short duration form used in messages, hex digits, integers
// and ASCII letter case.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "temel/baglam.hpp"
#include "temel/hata.hpp"

namespace zentrik {

// Decodes one code point of `s` at `i` and moves `i` past it. An invalid or
// truncated sequence, an overlong form, a surrogate or a value above U+10FFFF
// gives -1 and moves `i` by one byte.
int32_t utf8Oku(std::string_view s, size_t& i);
// The length that a sequence beginning with byte `c` claims: 1 for ASCII, 2
// to 4 for a lead byte, 0 for a continuation byte or one that begins nothing.
size_t utf8DiziUzunlugu(unsigned char c);
bool utf8DevamBayti(unsigned char c);
bool utf8Gecerli(std::string_view s);

// utf8Gecerli for a text that arrives in pieces, holding no more of it than
// a sequence cut at a piece's end (at most 3 bytes).
class Utf8Denetcisi {
  public:
    void besle(std::string_view parca);
    // Whether everything fed so far is valid and ends on a whole sequence.
    bool gecerli() const { return !gecersiz_ && yarim_.empty(); }

  private:
    std::string yarim_;  // a sequence that the next piece must complete
    bool gecersiz_ = false;
};
void utf8Ekle(std::string& hedef, uint32_t kodNoktasi);
// Every invalid byte becomes U+FFFD.
std::string utf8Onar(std::string_view s);

// UTF-8 and UTF-16 by the WTF-8 rule both ways: a lone surrogate keeps its
// code point in the three-byte form, so that names the system gives convert
// back to the same units. Any other invalid byte becomes U+FFFD.
std::u16string utf16ya(std::string_view s);
std::string utf8e(std::u16string_view s);

// Strict standard base64 (RFC 4648 alphabet): padding required, no line
// breaks or other characters, unused bits of the last group zero.
Sonuc<std::string> base64Coz(std::string_view s);
std::string base64Kodla(std::string_view veri);

// The %q form: double quotes, backslash escapes for quotes, backslashes and
// control characters, \x for bytes that are not UTF-8.
std::string tirnakla(std::string_view s);
// A C0 or C1 control character, or DEL.
bool kontrolKarakteri(int32_t r);
// Text from outside as part of one log or console line: the escapes of
// tirnakla but no quotes, and quotes and backslashes left as they are, so
// that no line break or control byte of it reaches the line.
std::string kacisla(std::string_view s);

// The short duration form: 0s, 87ms, 1.204s, 30s, 1m30s, 2h0m0s.
std::string sureMetni(Sure s);

// Removes leading and trailing Unicode white space.
std::string_view kirp(std::string_view s);

// An ASCII capital as its small letter; every other byte as it is.
char asciiKucuk(char c);
// Equal but for the case of ASCII letters; every other byte compares exactly.
bool asciiHarfDuyarsizEsit(std::string_view a, std::string_view b);

enum class HexHarfi { kucuk, buyuk };
// Appends the low `hane` hex digits of `deger`, the most significant first.
void hexEkle(std::string& hedef, uint32_t deger, int hane, HexHarfi harf = HexHarfi::kucuk);
// The value of a hex digit of either case, or -1.
int hexDegeri(char c);

// Sentinels of tamsayiOku: not such a number, or beyond the signed 64-bit range.
extern const Hata errSayiGecersiz;
extern const Hata errSayiAraligi;
// A signed 64-bit integer: an optional sign, then digits of base `taban` (2 to
// 16) and nothing else. Base 0 takes the base from a prefix after the sign:
// 0x, 0o, 0b, a leading 0 for octal, decimal otherwise. Digits are read left
// to right, so an overflow is told before a bad digit that follows it.
Sonuc<int64_t> tamsayiOku(std::string_view s, int taban);

}  // namespace zentrik

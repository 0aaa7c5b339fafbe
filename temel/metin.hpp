// Text helpers shared by every unit: UTF-8 and UTF-16, strict base64, the
// %q quoting and the short duration form used in messages.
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
bool utf8Gecerli(std::string_view s);
void utf8Ekle(std::string& hedef, uint32_t kodNoktasi);
// Every invalid byte becomes U+FFFD.
std::string utf8Onar(std::string_view s);

// UTF-8 to UTF-16 by the WTF-8 rule: an encoded lone surrogate stays that
// unit, any other invalid byte becomes U+FFFD.
std::u16string utf16ya(std::string_view s);
// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string utf8e(std::u16string_view s);

// Strict standard base64 (RFC 4648 alphabet): padding required, no line
// breaks or other characters, unused bits of the last group zero.
Sonuc<std::string> base64Coz(std::string_view s);
std::string base64Kodla(std::string_view veri);

// The %q form: double quotes, backslash escapes for quotes, backslashes and
// control characters, \x for bytes that are not UTF-8.
std::string tirnakla(std::string_view s);

// The short duration form: 0s, 87ms, 1.204s, 30s, 1m30s, 2h0m0s.
std::string sureMetni(Sure s);

// Removes leading and trailing Unicode white space.
std::string_view kirp(std::string_view s);

}  // namespace zentrik

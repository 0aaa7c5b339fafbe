// How a Windows command line splits into arguments, and how an argument is
// written so that it splits back unchanged.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zentrik {

// The C runtime's rules: blanks separate arguments outside quotes; 2n
// backslashes before a quote give n backslashes and the quote opens or closes
// quoting, 2n+1 give n backslashes and a literal quote; "" inside quotes is a
// literal quote; other backslashes are themselves. The program's name, first,
// ends at its closing quote or at the first blank and knows no escapes.
std::vector<std::wstring> komutSatiriniBol(std::wstring_view satir);

// `arguman` between quotes, by those rules: a quote inside and the
// backslashes before it, and the backslashes before the closing quote, are
// escaped, so that komutSatiriniBol gives it back byte for byte.
std::wstring komutSatiriArgumani(std::wstring_view arguman);

}  // namespace zentrik

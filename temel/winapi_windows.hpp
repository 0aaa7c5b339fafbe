// Shared by every _windows unit: texts across the UTF-16 boundary and status
// codes as text and as errors.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "temel/hata.hpp"

namespace zentrik {

// UTF-8 to the UTF-16 that the W functions take, and back (metin.hpp's rules).
std::wstring genis(std::string_view s);
std::string dar(std::wstring_view s);

// The system's message text for `kod`: US English where the system has one,
// otherwise its default language, without trailing line breaks; "winapi error
// #N" when there is none. With `kaynak`, the text is looked up in that module
// too (WinHTTP keeps its messages in winhttp.dll).
std::string winapiHataMetni(DWORD kod, HMODULE kaynak = nullptr);
// `onEk` followed by that text, as a plain error.
Hata winapiHatasi(std::string_view onEk, DWORD kod);

}  // namespace zentrik

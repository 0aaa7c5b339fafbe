// The forms of standard output and input on Windows, for tests that give
// them streams of their own.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>

#include "temel/akis.hpp"

namespace zentrik {

// A redirected stream (file or pipe): bytes pass unchanged, in binary mode.
std::shared_ptr<Yazar> dosyaCiktisi(int fd);
std::shared_ptr<Okuyucu> dosyaGirdisi(int fd);

// Console input through `oku`, which works as ReadConsoleW on the console's
// input handle does.
using KonsolOkuFn = std::function<BOOL(wchar_t* tampon, DWORD boyut, DWORD* okunan)>;
std::shared_ptr<Okuyucu> konsolGirdisi(KonsolOkuFn oku);

}  // namespace zentrik

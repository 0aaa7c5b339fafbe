// A hidden top-level window with a message loop on a thread of its own. The
// system sends some messages only to top-level windows (the end of the
// session, the notification area's), never to message-only ones and never to
// a console; this window receives them in console and hidden runs alike. It is
// never shown and lives until the process ends.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>

#include "temel/hata.hpp"

namespace zentrik {

// Runs on the window's thread. Gives the message's result, or nullopt to leave
// the message to the system's default handling.
using PencereIsleyici = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

// Returns once the window exists (or could not be created).
Sonuc<HWND> gizliPencereAc(const wchar_t* sinifAdi, PencereIsleyici isleyici);

}  // namespace zentrik

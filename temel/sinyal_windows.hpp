// The console control handler and the session window, so that tests can
// deliver the notifications that only a closing window or a logoff can send.
#pragma once

#include <windows.h>

#include "temel/gizli_pencere_windows.hpp"

namespace zentrik {

BOOL WINAPI konsolOlayi(DWORD tur);

// Stops the run as Ctrl+C does: cancels the context that bildirimleriYakala
// watches. For the agent's own ways to ask for a stop (the icon's menu).
void calismayiDurdur();

// The hidden window that receives the session's end; null when it could not
// be created.
HWND oturumPenceresi();

// Hands the session window's other messages (the notification area's) to
// `isleyici`, on the window's thread; it replaces an earlier one.
void oturumPenceresiIsleyicisi(PencereIsleyici isleyici);

}  // namespace zentrik

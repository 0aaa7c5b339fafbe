// The console control handler and the session window, so that tests can
// deliver the notifications that only a closing window or a logoff can send.
#pragma once

#include <windows.h>

namespace zentrik {

BOOL WINAPI konsolOlayi(DWORD tur);

// The hidden window that receives the session's end; null when it could not
// be created.
HWND oturumPenceresi();

}  // namespace zentrik

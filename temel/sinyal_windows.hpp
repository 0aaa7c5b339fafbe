// The console control handler itself, so that tests can deliver the
// notifications that only a closing window or a logoff can send.
#pragma once

#include <windows.h>

namespace zentrik {

BOOL WINAPI konsolOlayi(DWORD tur);

}  // namespace zentrik

// The parts of the notification-area icon that tests reach directly.
#pragma once

#include <windows.h>

#include <string>

#include "temel/urun.hpp"

namespace zentrik {

// The icon menu's commands, as TrackPopupMenu returns them; 0 is no choice.
enum class TepsiKomutu : UINT { durum = 1, gunlukAc, cikis };

// The icon's popup menu in its order, stopping last; the caller destroys it.
// Null when the system could not make it.
HMENU tepsiMenusu();

// The status window's title; a message box of the system's dialog class
// ("#32770"), its text in the static control 0xFFFF.
inline constexpr wchar_t durumPenceresiBasligi[] = L"" ZENTRIK_URUN_ADI;

// Shows `metin` (UTF-8) in a message box on a thread of its own, so that no
// window waits for it to close; false when the thread could not start.
bool durumPenceresiAc(const std::string& metin);

// The registered message by which another start of the agent asks the
// running one to show its status window, as the menu's "Durum" does.
inline constexpr wchar_t durumGosterIletisiAdi[] = L"ZentrikAjanDurumGoster";

}  // namespace zentrik

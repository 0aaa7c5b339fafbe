// The notification-area icon: where the platform has one (Windows), it shows
// what the run sequence and the job loop publish; elsewhere nothing happens.
#pragma once

#include "ajan/durum.hpp"
#include "ajan/gunluk.hpp"

namespace zentrik {

// The publisher that feeds the icon, or an empty one where there is no icon.
// A failure of the icon is logged once and never reaches the caller.
DurumYayinciFn tepsiAc(Gunluk& gunluk);

// Takes the icon away before the process ends; nothing is logged after it.
void tepsiKapat();

}  // namespace zentrik

// The notification-area icon, drawn by the program so that no icon file has
// to ship: a small printer whose body takes the state's colour.
#pragma once

#include <cstdint>
#include <vector>

#include "ajan/durum.hpp"

namespace zentrik {

// `boyut` x `boyut` pixels (a multiple of 16), rows from the top, each
// 0xAARRGGBB with straight alpha: the layout of a 32-bit top-down bitmap.
std::vector<uint32_t> yaziciSimgesi(int boyut, Renk govde);

}  // namespace zentrik

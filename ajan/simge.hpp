// The notification-area icon, drawn by the program so that no icon file has
// to ship: a small printer whose body takes the state's colour.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ajan/durum_gorunumu.hpp"

namespace zentrik {

// `boyut` x `boyut` pixels (a multiple of 16), rows from the top, each
// 0xAARRGGBB with straight alpha: the layout of a 32-bit top-down bitmap.
std::vector<uint32_t> yaziciSimgesi(int boyut, Renk govde);

// The same printer as an .ico file with 16, 32 and 48 pixel images (32-bit,
// with the mask clear where the picture is): the installer's icon.
std::string simgeDosyasi(Renk govde);

}  // namespace zentrik

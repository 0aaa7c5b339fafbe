// The notification-area icon's view of the state: the printer's colour and
// the tooltip.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "ajan/durum.hpp"

namespace zentrik {

struct Renk {
    uint8_t kirmizi = 0;
    uint8_t yesil = 0;
    uint8_t mavi = 0;
    bool operator==(const Renk&) const = default;
};

struct DurumGorunumu {
    Renk renk;
    std::string ipucu;  // UTF-8, at most ipucuSiniri UTF-16 units
};

// A tooltip's buffer on Windows holds 128 UTF-16 units with the terminator.
inline constexpr size_t ipucuSiniri = 127;

DurumGorunumu durumGorunumu(const DurumBilgisi& d);

}  // namespace zentrik

// An ESC/POS printer's state from its four real-time status replies, in the
// words the agent uses for every printer.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "ajan/yazici_turleri.hpp"

namespace zentrik {

// The replies to DLE EOT 1, 2, 3 and 4, in that order.
using EscposDurumBaytlari = std::array<uint8_t, 4>;

struct EscposDurumu {
    YaziciDurumu durum = YaziciDurumu::hazir;
    std::string ayrinti;       // what a word alone does not say, e.g. "kapak acik"; may be empty
    bool kagitAzaldi = false;  // the roll is near its end: still ready
    bool operator==(const EscposDurumu&) const = default;
};

// Paper and cover are judged from the offline cause and the paper sensor:
// some printers call themselves offline while they print. Paper end wins,
// then the faults that need a hand (cover, cutter, mechanism), then any
// other reason to be offline.
EscposDurumu escposDurumu(const EscposDurumBaytlari& b);

// The word, with the detail in parentheses when there is one.
std::string escposDurumMetni(const EscposDurumu& d);

}  // namespace zentrik

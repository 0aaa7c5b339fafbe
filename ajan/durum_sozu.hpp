// The state in words, and the way both views put a text from outside (an
// error, a printer's name) on one line and cut it to the room they have.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "ajan/durum.hpp"

namespace zentrik {

// `bas`, then the state ("hazır, 3 yazıcı"); an unreachable state's error is
// cut so that the whole stays within `sinir` UTF-16 units.
std::string durumSozu(const std::string& bas, const DurumBilgisi& d, size_t sinir);

// Every control character becomes a space, runs of spaces become one,
// invalid bytes U+FFFD.
std::string tekSatir(std::string_view s);

// Cuts `s` to at most `sinir` UTF-16 units, marking a cut with an ellipsis.
std::string kisalt(std::string_view s, size_t sinir);

}  // namespace zentrik

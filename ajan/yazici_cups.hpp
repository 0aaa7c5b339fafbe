// The printer queues of CUPS, the print system off Windows.
#pragma once

#include <string_view>

#include "ajan/yazici_turleri.hpp"

namespace zentrik {

// The status of a CUPS queue from its "printer-state" (3 idle, 4 processing,
// 5 stopped), whether it accepts jobs, and its comma-separated
// "printer-state-reasons": paper first, then offline, then error.
YaziciDurumu cupsDurumu(int durum, bool isKabulEdiyor, std::string_view nedenler);

}  // namespace zentrik

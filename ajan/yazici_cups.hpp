// The printer queues of CUPS, the print system off Windows.
#pragma once

#include <string_view>

#include "ajan/spooler_takibi.hpp"
#include "ajan/yazici_turleri.hpp"

namespace zentrik {

// The status of a CUPS queue from its "printer-state" (3 idle, 4 processing,
// 5 stopped), whether it accepts jobs, and its comma-separated
// "printer-state-reasons": paper first, then offline, then error.
YaziciDurumu cupsDurumu(int durum, bool isKabulEdiyor, std::string_view nedenler);

// Where a CUPS job stands from its "job-state" (3 pending, 4 held, 5
// processing, 6 stopped, 7 canceled, 8 aborted, 9 completed); `mesaj` is
// what CUPS says of it.
IsHali cupsIsHali(int durum, std::string mesaj);

}  // namespace zentrik

// The printer-list function as the job loop gets it: a machine without a
// reachable print system has no printers, and the log says so once.
#pragma once

#include "ajan/gunluk.hpp"
#include "ajan/yazici_turleri.hpp"

namespace zentrik {

// Where `kaynak` fails with errYaziciSistemiYok the list is empty; the log
// gets one line when the print system goes away and one when it is back.
// Every other outcome passes unchanged.
YaziciListesiFn izlenenYaziciListesi(YaziciListesiFn kaynak, Gunluk& gunluk);

}  // namespace zentrik

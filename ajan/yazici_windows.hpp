// The printer queues of the Windows print spooler (winspool.drv): the printer
// list, the status of one open queue, and the spooler output's operations.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "ajan/yazici_turleri.hpp"
#include "temel/hata.hpp"

namespace zentrik {

// EnumPrintersW and GetPrinterW as values, so that tests can put substitutes
// in their place; a failing substitute sets the thread's last error.
using EnumPrintersFn = std::function<BOOL(DWORD bayraklar, LPWSTR ad, DWORD duzey, LPBYTE tampon,
                                          DWORD boyut, LPDWORD gereken, LPDWORD sayi)>;
using GetPrinterFn =
    std::function<BOOL(HANDLE yazici, DWORD duzey, LPBYTE tampon, DWORD boyut, LPDWORD gereken)>;

// The local and connected queues in the spooler's order: one size query, then
// one read into a buffer of exactly the size it reported.
Sonuc<std::vector<Yazici>> yaziciListesiOku(const EnumPrintersFn& enumPrintersW);

// The status of an open queue; ready when it cannot be read.
YaziciDurumu spoolerDurumu(HANDLE yazici);
YaziciDurumu spoolerDurumuOku(HANDLE yazici, const GetPrinterFn& getPrinterW);

}  // namespace zentrik

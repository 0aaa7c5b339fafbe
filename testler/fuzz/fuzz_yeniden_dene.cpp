// A 503's or 429's Retry-After value: seconds or an HTTP date.
#include <cstdlib>

#include "temel/yeniden_deneme.hpp"
#include "testler/fuzz/girdi.hpp"

using namespace zentrik;

// NOLINTNEXTLINE(readability-identifier-naming): libFuzzer's entry point
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* veri, size_t boyut) {
    // The reader's own clock: the day the standard's example names.
    const DuvarZamani simdi = std::chrono::sys_days(std::chrono::year(1994) / 11 / 6);
    const std::optional<Sure> d = yenidenDeneOku(fuzz::girdi(veri, boyut), simdi);
    // Whatever the service writes, the wait stays inside its bounds.
    if (d && (*d < Sure::zero() || *d > enUzunIstenenBekleme)) std::abort();
    return 0;
}

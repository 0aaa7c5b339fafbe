// The receipt document reader and its validation.
#include "ajan/termal_belge.hpp"
#include "testler/fuzz/girdi.hpp"

using namespace zentrik;

// NOLINTNEXTLINE(readability-identifier-naming): libFuzzer's entry point
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* veri, size_t boyut) {
    // Only faults and sanitizer reports count; a refused document is a fine answer.
    static_cast<void>(termalBelgeCoz(fuzz::girdi(veri, boyut)));
    return 0;
}

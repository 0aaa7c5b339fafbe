// The virtual printer's ESC/POS decoder and the paper it draws.
#include "araclar/sanal-yazici/escpos.hpp"
#include "testler/fuzz/girdi.hpp"

using namespace zentrik;

// NOLINTNEXTLINE(readability-identifier-naming): libFuzzer's entry point
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* veri, size_t boyut) {
    const sanal::IsCozumu c = sanal::escposCoz(fuzz::girdi(veri, boyut));
    // Only faults and sanitizer reports count; paper too big to draw is a fine answer.
    static_cast<void>(sanal::kagitCiz(c.bloklar));
    return 0;
}

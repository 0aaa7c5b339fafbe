// The job journal as the agent reads it at start. Whatever it reads, the
// journal it would write from that must read back as the same entries.
#include "ajan/is_defteri.hpp"
#include "testler/fuzz/girdi.hpp"

using namespace zentrik;

// NOLINTNEXTLINE(readability-identifier-naming): libFuzzer's entry point
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* veri, size_t boyut) {
    const Zaman simdi(std::chrono::hours(24 * 365 * 56));
    const DuvarZamani duvar(std::chrono::hours(24 * 365 * 56));
    const DefterOkumasi okunan = defterOku(fuzz::girdi(veri, boyut), simdi, duvar);
    const DefterOkumasi yeniden =
        defterOku(defterMetni(okunan.kayitlar, simdi, duvar), simdi, duvar);
    if (yeniden.bozukluk || yeniden.yarimSon || yeniden.kayitlar != okunan.kayitlar) {
        __builtin_trap();
    }
    return 0;
}

// A job's printer target: "tcp:host:port" or "spooler:name".
#include "ajan/yazici.hpp"
#include "testler/fuzz/girdi.hpp"

using namespace zentrik;

// NOLINTNEXTLINE(readability-identifier-naming): libFuzzer's entry point
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* veri, size_t boyut) {
    // Only faults and sanitizer reports count; a refused target is a fine answer.
    static_cast<void>(hedefAyristir(std::string(fuzz::girdi(veri, boyut))));
    return 0;
}

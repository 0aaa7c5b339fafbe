// The long-poll reply: a job list as a service may send it.
#include "ajan/sunucu.hpp"
#include "testler/fuzz/girdi.hpp"
#include "testler/fuzz/sabit_yanit.hpp"

using namespace zentrik;

// NOLINTNEXTLINE(readability-identifier-naming): libFuzzer's entry point
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* veri, size_t boyut) {
    Sunucu s("https://127.0.0.1", "belirtec",
             std::make_unique<fuzz::SabitYanit>(200, fuzz::girdi(veri, boyut)));
    // Only faults and sanitizer reports count; a refused reply is a fine answer.
    static_cast<void>(s.IsBekle(Baglam::kok(), 0));
    return 0;
}

// A service error reply and its "hata" text; the first byte picks the status.
#include <array>

#include "ajan/sunucu.hpp"
#include "testler/fuzz/girdi.hpp"
#include "testler/fuzz/sabit_yanit.hpp"

using namespace zentrik;

// NOLINTNEXTLINE(readability-identifier-naming): libFuzzer's entry point
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* veri, size_t boyut) {
    if (boyut == 0) return 0;
    constexpr std::array<int, 6> durumlar{400, 403, 404, 409, 500, 503};
    const int durum = durumlar[veri[0] % durumlar.size()];
    Sunucu s("https://127.0.0.1", "belirtec",
             std::make_unique<fuzz::SabitYanit>(durum, fuzz::girdi(veri + 1, boyut - 1)));
    // Only faults and sanitizer reports count; the error itself is expected.
    static_cast<void>(s.SonucBildir(Baglam::kok(), "is-1", "jeton", true, ""));
    return 0;
}

// The whole receipt path: a document that passes validation is drawn on the
// platform's surface (FreeType here) into raster bytes. Documents allowing
// more than a small output are skipped, so every run stays short.
#include "ajan/termal_raster.hpp"
#include "testler/fuzz/girdi.hpp"

using namespace zentrik;

namespace {
constexpr int64_t kCiktiSiniri = 64 * 1024;
}

// NOLINTNEXTLINE(readability-identifier-naming): libFuzzer's entry point
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* veri, size_t boyut) {
    const Sonuc<termalBelge> belge = termalBelgeCoz(fuzz::girdi(veri, boyut));
    if (!belge || belge->Olcu.CiktiSiniriBayt > kCiktiSiniri) return 0;
    // One surface for the whole run: its fonts load once.
    static const std::unique_ptr<termalCizici> cizici = yeniTermalCizici();
    const Sonuc<std::string> cikti = termalRasterHazirla(cizici.get(), *belge);
    if (cikti && static_cast<int64_t>(cikti->size()) > kCiktiSiniri) __builtin_trap();
    return 0;
}

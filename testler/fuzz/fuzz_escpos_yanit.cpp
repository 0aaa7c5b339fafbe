// The reader of what a network receipt printer sends back. Besides faults,
// it checks that the answers do not depend on how the bytes were split into
// reads, and that no status reply lacks the status pattern.
#include <cstdlib>
#include <vector>

#include "ajan/escpos_yanit.hpp"
#include "testler/fuzz/girdi.hpp"

using namespace zentrik;

// NOLINTNEXTLINE(readability-identifier-naming): libFuzzer's entry point
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* veri, size_t boyut) {
    if (boyut == 0) return 0;
    // The first byte chooses the split, the rest is the stream.
    const size_t parca = veri[0] % 16 + 1;
    const std::string_view akis = fuzz::girdi(veri + 1, boyut - 1);

    EscposYanitOkuyucu butun;
    const std::vector<EscposYanit> beklenen = butun.ekle(akis);

    EscposYanitOkuyucu parcali;
    std::vector<EscposYanit> okunan;
    for (size_t i = 0; i < akis.size(); i += parca) {
        for (const EscposYanit& y : parcali.ekle(akis.substr(i, parca))) okunan.push_back(y);
    }
    if (okunan != beklenen) std::abort();
    for (const EscposYanit& y : beklenen) {
        if (y.tur == EscposYanit::Tur::durum && !durumBaytiMi(y.durum)) std::abort();
    }
    return 0;
}

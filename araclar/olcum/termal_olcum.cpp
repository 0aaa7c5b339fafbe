// Speed of receipt output: the raster encoder against a memcpy of the same
// pixels, and a whole 40-line receipt validated, drawn and encoded.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "ajan/termal_belge.hpp"
#include "ajan/termal_gdi_cagrilari.hpp"
#include "ajan/termal_raster.hpp"
#include "temel/metin.hpp"

namespace zentrik {
namespace {

// 100 strips of 576 × 24: 576 × 2400 pixels.
constexpr int64_t kGenislik = 576;
constexpr int64_t kSerit = 24;
// The strips are encoded one by one, so this scales the work of both pixel benchmarks alike.
constexpr int64_t kSeritSayisi = 100;

// About one pixel in five black, scattered, so that no branch guesses well.
const std::vector<uint32_t>& pikseller() {
    // Built once, on first use, and shared by both benchmarks. The fixed seed gives the same
    // pixels in every run, so results can be compared.
    static const std::vector<uint32_t> p = [] {
        std::mt19937 rastgele(1);
        std::vector<uint32_t> v(kGenislik * kSerit * kSeritSayisi);
        for (auto& x : v) x = rastgele() % 5 == 0 ? 0x00000000 : 0x00FFFFFF;
        return v;
    }();
    return p;
}

// Both pixel benchmarks report the same amount for each pass, 576 * 24 * 100 pixels of 4 bytes, or
// 5529600 bytes, which makes their rates directly comparable.
void baytIslendi(benchmark::State& s) {
    s.SetBytesProcessed(static_cast<int64_t>(s.iterations()) *
                        static_cast<int64_t>(pikseller().size() * sizeof(uint32_t)));
}

void rasterBaytlari576x2400(benchmark::State& s) {
    const std::span<const uint32_t> p = pikseller();
    const size_t seritPikseli = kGenislik * kSerit;
    for (auto _ : s) {
        for (int64_t k = 0; k < kSeritSayisi; ++k) {
            // Strip k starts at pixel k * 13824. The span only points into the shared pixels, so
            // no copying is timed.
            auto blok = rasterBaytlari(
                p.subspan(static_cast<size_t>(k) * seritPikseli, seritPikseli), kGenislik, kSerit);
            benchmark::DoNotOptimize(blok);
        }
    }
    baytIslendi(s);
}
BENCHMARK(rasterBaytlari576x2400)->Unit(benchmark::kMicrosecond);

void memcpy576x2400(benchmark::State& s) {
    const std::vector<uint32_t>& p = pikseller();
    std::vector<uint32_t> hedef(p.size());
    for (auto _ : s) {
        std::memcpy(hedef.data(), p.data(), p.size() * sizeof(uint32_t));
        // Makes the compiler treat the copied bytes as read; otherwise it could drop the memcpy.
        benchmark::ClobberMemory();
    }
    baytIslendi(s);
}
BENCHMARK(memcpy576x2400)->Unit(benchmark::kMicrosecond);

// 40 lines on 80 mm paper: sizes 1 to 3, bold, inverse, every alignment and
// Turkish letters, between an initialising and a cutting raw step.
std::string kirkSatirlikFis() {
    const char* hizalar[] = {"sol", "orta", "sag"};
    std::string adimlar = R"({"tur":"ham","veri":")" + base64Kodla("\x1b@") + R"("})";
    for (int k = 0; k < 40; ++k) {
        const int boyut = k % 10 == 0 ? 2 : k % 10 == 5 ? 3 : 1;
        const std::string metin = boyut == 1
                                      ? "Ürün " + std::to_string(k) + " Çay şeker ığdır 12,50 TL"
                                  : boyut == 2 ? "ÇAY OCAĞI " + std::to_string(k)
                                               : "SİPARİŞ " + std::to_string(k);
        adimlar += R"(,{"tur":"cizim","metin":")" + metin + R"(","hiza":")" + hizalar[k % 3] +
                   R"(","kalin":)" + (k % 4 == 0 ? "true" : "false") + R"(,"boyut":)" +
                   std::to_string(boyut) + R"(,"ters":)" + (k % 13 == 0 ? "true" : "false") + "}";
    }
    // The length is given because the data ends in a zero byte, at which a string made from the
    // bare literal would stop.
    adimlar +=
        R"(,{"tur":"ham","veri":")" + base64Kodla(std::string("\n\n\n\x1dV\x42\0", 7)) + R"("})";
    return R"({"surum":1,"kagitMm":80,"kopya":1,"olcu":{"genislikNokta":576,"sutun":48,)"
           R"("yaziYukseklikNokta":24,"satirAdimNokta":30,"seritYukseklikNokta":24,)"
           R"("belgeSiniriBayt":65536,"ciktiSiniriBayt":1048576},"adimlar":[)" +
           adimlar + "]}";
}

// The document is built before the loop and not timed. Parsing, a new drawing object and the
// rendering are repeated on each pass, so the object's setup is part of the time.
void fis40Satir80mm(benchmark::State& s) {
    const std::string govde = kirkSatirlikFis();
    for (auto _ : s) {
        const auto belge = termalBelgeCoz(govde);
        const auto cizici = yeniTermalCizici();
        const auto baytlar =
            belge ? termalRasterHazirla(cizici.get(), *belge) : hataDon(belge.error());
        // An error from either parsing or rendering ends up here; without the check a failing
        // receipt would be timed as a very fast one. SkipWithError does not leave the loop by
        // itself, hence the break.
        if (!baytlar) {
            s.SkipWithError(baytlar.error().metin().c_str());
            break;
        }
        // Reports the size of the output beside the time, so a change in the encoded data shows up
        // too.
        s.counters["bayt"] = static_cast<double>(baytlar->size());
        benchmark::DoNotOptimize(baytlar);
    }
}
BENCHMARK(fis40Satir80mm)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zentrik

BENCHMARK_MAIN();

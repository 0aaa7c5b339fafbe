// What the virtual printer understands of ESC/POS: GS v 0 raster blocks
// become a picture of the paper, everything else a short listing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "temel/hata.hpp"

namespace zentrik::sanal {

// One "GS v 0 m xL xH yL yH d1...dk" block.
struct RasterBlogu {
    size_t konum = 0;         // offset of its GS byte in the job
    unsigned kip = 0;         // m: bit 0 doubles the width, bit 1 the height
    size_t genislikBayt = 0;  // xL + xH * 256
    size_t yukseklik = 0;     // yL + yH * 256
    std::string_view
        veri;  // row by row, most significant bit leftmost; short when the job ends early
};

struct IsCozumu {
    std::vector<RasterBlogu> bloklar;
    // One line per command, text run or run of other bytes, with its offset.
    std::string dokum;
};

// The blocks point into `is`, which must outlive the result.
IsCozumu escposCoz(std::string_view is);

// The paper: white, with a black pixel for every set bit, blocks stacked in
// order and as wide as the widest. Row by row, 0 black and 255 white.
struct Kagit {
    size_t genislik = 0;
    size_t yukseklik = 0;
    std::vector<uint8_t> pikseller;
};

// Fails for paper too big to draw.
Sonuc<Kagit> kagitCiz(const std::vector<RasterBlogu>& bloklar);

}  // namespace zentrik::sanal

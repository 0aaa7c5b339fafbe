// What the virtual printer understands of ESC/POS: GS v 0 raster blocks
// become a picture of the paper, everything else a short listing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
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

// What the printer's command reader takes as one piece at a command
// boundary. Everything but the two queries goes to the print buffer.
enum class OgeTuru {
    raster,       // GS v 0 with its image
    kes,          // GS V
    satirSonu,    // LF
    komut,        // another command with its parameters
    durumSorusu,  // DLE EOT n, answered at once
    gsParantezH,  // GS ( H pL pH ..., taken in buffer order
    gsParantez,   // another GS ( x pL pH ...
    metin,        // a run of printable text
    baytlar,      // a run of other bytes
};

struct Oge {
    OgeTuru tur = OgeTuru::baytlar;
    // The whole piece, which may reach past the bytes at hand (an image
    // still arriving); a run ends where the bytes at hand end.
    size_t boy = 0;
};

// The piece that begins at `is[i]`, or nothing while `is` ends inside what
// tells its length (a command's first bytes, a raster header, GS ( pL pH).
std::optional<Oge> ogeAyir(std::string_view is, size_t i);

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

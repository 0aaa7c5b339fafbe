// The drawing operations on systems without GDI: a memory raster with the
// pixel layout of a top-down 32-bit DIB, and a fixed-pitch face rendered by
// FreeType in 1-bit mode.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ajan/termal_gdi_cagrilari.hpp"
#include "temel/hata.hpp"

namespace zentrik {

struct TermalYuz {
    std::string dosya;
    int indeks = 0;
};

// Picks the font file for regular (false) or bold (true) text.
using TermalYuzBulFn = std::function<Sonuc<TermalYuz>(bool kalin)>;

// The face fontconfig gives for the family, when it is fixed-pitch, scalable,
// of the asked weight and has a glyph for every letter a receipt may hold.
Sonuc<TermalYuz> termalYuzAra(const std::string& aile, bool kalin);

std::shared_ptr<termalGdiAPI> yeniFreetypeAPI(TermalYuzBulFn yuzBul);

}  // namespace zentrik

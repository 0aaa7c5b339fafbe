// Turns a receipt document into the bytes sent to the printer: raw steps as
// they are, text lines drawn strip by strip and encoded as GS v 0 raster
// blocks, the whole repeated once per copy.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "ajan/termal_belge.hpp"
#include "ajan/termal_gdi_cagrilari.hpp"
#include "ajan/yazici_turleri.hpp"
#include "temel/hata.hpp"

namespace zentrik {

// Validates and renders the body, then prints the complete rendering to the
// target unchanged, as ESC/POS. Without a factory the platform's surface is used.
Hata termalBas(const std::string& hedef, const std::string& govde, const BasmaFn& bas,
               const CiziciUretFn& ciziciUret, BaskiAyrintisi ayrinti = {});

// Renders a document that passed termalBelgeCoz; the surface is closed before
// this returns, whatever happened.
Sonuc<std::string> termalRasterHazirla(termalCizici* cizici, const termalBelge& belge);

// One raster block of w × h pixels; a pixel prints black exactly when its low
// 24 bits are zero.
Sonuc<std::string> rasterBaytlari(std::span<const uint32_t> pikseller, int64_t w, int64_t h);

}  // namespace zentrik

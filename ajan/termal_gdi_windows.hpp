// The drawing operations of receipt surfaces on the Windows GDI (gdi32.dll): a
// 32-bit top-down DIB section in a memory context, a non-anti-aliased
// fixed-pitch "Consolas", black band fills and a fixed advance per character.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string_view>

#include "ajan/termal_gdi_cagrilari.hpp"
#include "temel/hata.hpp"

namespace zentrik {

// The header of a w × h surface bitmap: 32 bits per pixel, rows top-down
// (negative height), uncompressed, no colour table.
BITMAPINFOHEADER termalBitmapBasligi(int32_t w, int32_t h);

// SelectObject's answer as the object selected before; zero and HGDI_ERROR,
// at 32 bits or at pointer width, mean the selection failed.
TermalTutamakSonucu secimSonucu(HGDIOBJ onceki);

// Stateless: one shared instance serves every surface.
class winTermalAPI final : public termalGdiAPI {
  public:
    TermalBitmapSonucu Bitmap(int64_t w, int64_t h) override;
    Hata Ciz(TermalTutamak dc, int64_t x, int64_t y, int64_t w, int64_t bant,
             std::u16string_view metin, int64_t hucre, bool ters) override;
    TermalTutamakSonucu DC() override;
    void DCSil(TermalTutamak dc) override;
    Hata Flush() override;
    TermalTutamakSonucu Font(int64_t h, int64_t hucre, bool kalin) override;
    void NesneSil(TermalTutamak nesne) override;
    TermalTutamakSonucu Sec(TermalTutamak dc, TermalTutamak nesne) override;
};

}  // namespace zentrik

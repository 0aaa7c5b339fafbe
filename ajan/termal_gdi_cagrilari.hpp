// The drawing surface on which receipt lines are drawn strip by strip, and the
// GDI-style operations it stands on. The platform supplies the operations; the
// surface's bookkeeping (handles, font cache, what to put back) lives here.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string_view>

#include "ajan/termal_belge.hpp"
#include "temel/hata.hpp"

namespace zentrik {

// A GDI object or drawing context; zero means none.
using TermalTutamak = uintptr_t;

// A handle that may come back together with an error.
struct TermalTutamakSonucu {
    TermalTutamak tutamak = 0;
    Hata hata;
};

struct TermalBitmapSonucu {
    TermalTutamak tutamak = 0;
    // The bitmap's own memory: w × h values 0x00RRGGBB, row-major, row 0 at the top.
    std::span<uint32_t> pikseller;
    Hata hata;
};

// "Fiş çizimi başarısız: " followed by the drawing step that failed; every
// backend of the operations below fails with it.
Hata winTermalHata(std::string_view adim);

// The GDI operations the surface needs. Every object they create belongs to
// the caller, which releases it with NesneSil or DCSil.
class termalGdiAPI {
  public:
    virtual ~termalGdiAPI() = default;

    // A non-zero handle that comes back with an error must still be deleted.
    virtual TermalBitmapSonucu Bitmap(int64_t w, int64_t h) = 0;
    // When ters: fills columns 0..w-1 of rows y..y+bant-1 black, then draws in
    // white; otherwise draws in black. Glyph i has its cell's left edge at
    // x + i × hucre and its top at y; the background behind glyphs stays.
    virtual Hata Ciz(TermalTutamak dc, int64_t x, int64_t y, int64_t w, int64_t bant,
                     std::u16string_view metin, int64_t hucre, bool ters) = 0;
    virtual TermalTutamakSonucu DC() = 0;
    virtual void DCSil(TermalTutamak dc) = 0;
    // Completes queued drawing so that the pixel memory shows it.
    virtual Hata Flush() = 0;
    // A fixed-pitch font, h pixels high and hucre pixels wide, never anti-aliased.
    virtual TermalTutamakSonucu Font(int64_t h, int64_t hucre, bool kalin) = 0;
    virtual void NesneSil(TermalTutamak nesne) = 0;
    // Selects a bitmap or font and returns the one of that kind selected before.
    virtual TermalTutamakSonucu Sec(TermalTutamak dc, TermalTutamak nesne) = 0;
};

// What the rasterizer draws on. Only the thread that opened a surface draws on
// it and closes it.
class termalCizici {
  public:
    virtual ~termalCizici() = default;

    // The pixels are not cleared.
    virtual Hata Ac(int64_t w, int64_t h) = 0;
    // Releases everything; harmless on a surface that is closed or half open.
    virtual void Kapat() = 0;
    // Completes pending drawing; the view stays valid until the next drawing call.
    virtual Sonuc<std::span<const uint32_t>> Pikseller() = 0;
    // y is the top of the line's band and may be negative; all sizes in pixels,
    // already scaled by the line's size.
    virtual Hata SatirCiz(const termalSatir& satir, int64_t y, int64_t hucre, int64_t h,
                          int64_t bant) = 0;
    // Sets the top `satirlar` rows white; the rows below stay as they are.
    virtual Hata Temizle(int64_t satirlar) = 0;
};

struct termalFontAnahtari {
    int64_t h = 0;
    int64_t hucre = 0;
    bool kalin = false;
    auto operator<=>(const termalFontAnahtari&) const = default;
};

class termalGdi final : public termalCizici {
  public:
    explicit termalGdi(std::shared_ptr<termalGdiAPI> islemler);
    ~termalGdi() override;
    termalGdi(const termalGdi&) = delete;
    termalGdi& operator=(const termalGdi&) = delete;

    Hata Ac(int64_t w, int64_t h) override;
    void Kapat() override;
    Sonuc<std::span<const uint32_t>> Pikseller() override;
    Hata SatirCiz(const termalSatir& satir, int64_t y, int64_t hucre, int64_t h,
                  int64_t bant) override;
    Hata Temizle(int64_t satirlar) override;

  private:
    std::shared_ptr<termalGdiAPI> api;
    TermalTutamak dc = 0;
    TermalTutamak bitmap = 0;
    TermalTutamak eskiBitmap = 0;
    TermalTutamak eskiFont = 0;
    int64_t w = 0;
    std::span<uint32_t> p;
    std::map<termalFontAnahtari, TermalTutamak> fontlar;
    // The surface is open: Ac ran and Kapat has not yet.
    bool kilitli = false;
};

// A closed surface on the platform's drawing operations.
std::unique_ptr<termalCizici> yeniTermalCizici();

}  // namespace zentrik

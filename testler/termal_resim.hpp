// What a thermal drawing surface shows after drawing some lines, for tests
// that compare the pixels.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "ajan/termal_gdi_cagrilari.hpp"

namespace zentrik::test {

constexpr uint32_t kBeyaz = 0x00FFFFFF;

struct Resim {
    int64_t w = 0;
    int64_t h = 0;
    std::vector<uint32_t> p;

    size_t yer(int64_t x, int64_t y) const { return static_cast<size_t>(y * w + x); }
    bool siyah(int64_t x, int64_t y) const { return p[yer(x, y)] == 0; }
    int64_t siyahSayisi() const { return std::count(p.begin(), p.end(), 0u); }
    int64_t beyazSayisi() const { return std::count(p.begin(), p.end(), kBeyaz); }
};

struct Cizim {
    termalSatir satir;
    int64_t y = 0;
    int64_t hucre = 24;
    int64_t h = 48;
    int64_t bant = 60;
};

// Opens `yuzey` at w × h, clears it, draws every line and closes it again.
inline Resim ciz(termalCizici& yuzey, const std::vector<Cizim>& cizimler, int64_t w = 576,
                 int64_t h = 60) {
    Resim r{w, h, {}};
    if (Hata e = yuzey.Ac(w, h)) {
        ADD_FAILURE() << e.metin();
        return r;
    }
    EXPECT_FALSE(yuzey.Temizle(h));
    for (const Cizim& c : cizimler) {
        EXPECT_FALSE(yuzey.SatirCiz(c.satir, c.y, c.hucre, c.h, c.bant));
    }
    auto p = yuzey.Pikseller();
    if (p) r.p.assign(p->begin(), p->end());
    yuzey.Kapat();
    return r;
}

// A line at size 1.
inline termalSatir satir(std::string metin, TermalHiza hiza = TermalHiza::sol, bool kalin = false,
                         bool ters = false) {
    return termalSatir{std::move(metin), hiza, kalin, ters, 1};
}

// A plain PBM: "P1", width and height, then one digit per pixel, 1 for black.
inline std::string pbm(const Resim& r) {
    std::ostringstream o;
    o << "P1\n" << r.w << " " << r.h << "\n";
    for (int64_t y = 0; y < r.h; ++y) {
        for (int64_t x = 0; x < r.w; ++x) o << (r.siyah(x, y) ? '1' : '0');
        o << "\n";
    }
    return o.str();
}

}  // namespace zentrik::test

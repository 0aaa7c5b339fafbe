#include "ajan/termal_gdi_cagrilari.hpp"

#include <algorithm>
#include <cstring>

#include "temel/metin.hpp"

namespace zentrik {

namespace {

constexpr uint32_t kBeyaz = 0x00FFFFFF;

// Whitens by doubling copies: the C library copies with vector stores where a
// plain fill loop writes one pixel at a time, and a receipt clears its strip
// before every strip it draws.
void beyazla(std::span<uint32_t> p) {
    if (p.empty()) return;
    p[0] = kBeyaz;
    for (size_t dolu = 1; dolu < p.size(); dolu *= 2) {
        std::memcpy(p.data() + dolu, p.data(), std::min(dolu, p.size() - dolu) * sizeof(uint32_t));
    }
}

int64_t satirBasi(TermalHiza hiza, int64_t w, int64_t hucre, int64_t n) {
    if (hiza == TermalHiza::orta) return (w - hucre * n) / 2;
    if (hiza == TermalHiza::sag) return w - hucre * n;
    return 0;
}

}  // namespace

Hata winTermalHata(std::string_view adim) {
    return Hata("Fiş çizimi başarısız: " + std::string(adim));
}

termalGdi::termalGdi(std::shared_ptr<termalGdiAPI> islemler) : api(std::move(islemler)) {}

termalGdi::~termalGdi() { Kapat(); }

Hata termalGdi::Ac(int64_t gen, int64_t yuk) {
    // Opening an open surface must not leak what it holds.
    Kapat();
    if (gen <= 0 || yuk <= 0 || gen > termalPikselSiniri / yuk) return termalHata("yüzey");

    // Every thread here is an operating-system thread, so the binding is the
    // rule itself: this thread draws on the surface and closes it.
    kilitli = true;
    fontlar.clear();
    w = gen;

    const TermalTutamakSonucu d = api->DC();
    dc = d.tutamak;
    DENE(d.hata);

    const TermalBitmapSonucu b = api->Bitmap(gen, yuk);
    bitmap = b.tutamak;
    p = b.pikseller;
    DENE(b.hata);
    if (p.size() != static_cast<size_t>(gen * yuk)) return termalHata("yüzey");

    const TermalTutamakSonucu s = api->Sec(dc, bitmap);
    eskiBitmap = s.tutamak;
    return s.hata;
}

Hata termalGdi::Temizle(int64_t satirlar) {
    DENE(api->Flush());
    const size_t piksel = static_cast<size_t>(std::max<int64_t>(satirlar, 0) * w);
    beyazla(p.first(std::min(piksel, p.size())));
    return {};
}

Hata termalGdi::SatirCiz(const termalSatir& satir, int64_t y, int64_t hucre, int64_t h,
                         int64_t bant) {
    const termalFontAnahtari anahtar{h, hucre, satir.Kalin};
    auto bulunan = fontlar.find(anahtar);
    if (bulunan == fontlar.end() || bulunan->second == 0) {
        const TermalTutamakSonucu f = api->Font(h, hucre, satir.Kalin);
        DENE(f.hata);
        bulunan = fontlar.insert_or_assign(anahtar, f.tutamak).first;
    }

    const TermalTutamakSonucu s = api->Sec(dc, bulunan->second);
    DENE(s.hata);
    if (eskiFont == 0) eskiFont = s.tutamak;

    const std::u16string metin = utf16ya(satir.Metin);
    const int64_t n = static_cast<int64_t>(metin.size());
    const int64_t x = satirBasi(satir.Hiza, w, hucre, n);
    return api->Ciz(dc, x, y, w, bant, metin, hucre, satir.Ters);
}

Sonuc<std::span<const uint32_t>> termalGdi::Pikseller() {
    DENE(api->Flush());
    return std::span<const uint32_t>(p);
}

void termalGdi::Kapat() {
    if (!kilitli) return;
    kilitli = false;

    if (dc != 0) {
        // The picture is thrown away with the bitmap below, so drawing that
        // failed to complete changes nothing; what matters is putting back.
        static_cast<void>(api->Flush());
        bool geriKonmadi = false;
        if (eskiFont != 0) geriKonmadi |= static_cast<bool>(api->Sec(dc, eskiFont).hata);
        if (eskiBitmap != 0) geriKonmadi |= static_cast<bool>(api->Sec(dc, eskiBitmap).hata);
        // An object still selected into a context cannot be deleted, so the
        // context goes first when something could not be put back.
        if (geriKonmadi) {
            api->DCSil(dc);
            dc = 0;
        }
    }
    for (const auto& [anahtar, font] : fontlar) api->NesneSil(font);
    if (bitmap != 0) api->NesneSil(bitmap);
    if (dc != 0) api->DCSil(dc);

    fontlar.clear();
    p = {};
    dc = bitmap = eskiBitmap = eskiFont = 0;
}

}  // namespace zentrik

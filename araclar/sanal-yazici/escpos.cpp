/*
 * Reads ESC/POS bytes and turns them into a text listing and a picture of the paper. ogeAyir names
 * the piece at a command boundary and its length; escposCoz walks a whole job by adding up those
 * lengths, writes a line for each piece and collects the raster blocks, and kagitCiz paints these
 * blocks below one another. The lengths carry everything: one wrong length makes the walk read
 * parameters or image bytes as commands from there on.
 */
#include "araclar/sanal-yazici/escpos.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

#include "temel/metin.hpp"

namespace zentrik::sanal {
namespace {

// NOLINTNEXTLINE(readability-identifier-naming): the bytes' names in ESC/POS manuals
constexpr char ESC = 0x1b, GS = 0x1d, FS = 0x1c, DLE = 0x10, LF = 0x0a;

// A picture bigger than this is not drawn.
constexpr size_t kEnCokPiksel = size_t{100} << 20;

// The common commands with a fixed number of parameter bytes; others show
// as their first two bytes and leave the rest to the listing of bytes.
struct Komut {
    char onEk;
    char ad;
    // Bytes after the two that name the command; ogeAyir adds them to the piece's length.
    int parametre;
    const char* aciklama;
};
// This table sets where pieces end, not just how they are described. With ESC ! listed as taking 1
// byte, a 0x10 after it is a parameter; without the entry the same byte would start a new command.
constexpr std::array kKomutlar = {
    Komut{ESC, '@', 0, "baslat"},          Komut{ESC, '!', 1, "yazi kipi"},
    Komut{ESC, '-', 1, "alti cizili"},     Komut{ESC, '2', 0, "satir araligi varsayilan"},
    Komut{ESC, '3', 1, "satir araligi"},   Komut{ESC, 'E', 1, "kalin"},
    Komut{ESC, 'G', 1, "cift vurus"},      Komut{ESC, 'J', 1, "kagit ilerlet"},
    Komut{ESC, 'M', 1, "yazi tipi"},       Komut{ESC, 'R', 1, "ulke"},
    Komut{ESC, 'a', 1, "hizala"},          Komut{ESC, 'd', 1, "satir ilerlet"},
    Komut{ESC, 'p', 3, "cekmece ac"},      Komut{ESC, 't', 1, "kod sayfasi"},
    Komut{GS, '!', 1, "yazi boyu"},        Komut{GS, 'B', 1, "ters renk"},
    Komut{GS, 'H', 1, "barkod yazisi"},    Komut{GS, 'L', 2, "sol bosluk"},
    Komut{GS, 'W', 2, "basim genisligi"},  Komut{GS, 'h', 1, "barkod yuksekligi"},
    Komut{GS, 'w', 1, "barkod genisligi"},
};

std::string adi(char c) {
    switch (c) {
        case ESC:
            return "ESC";
        case GS:
            return "GS";
        case FS:
            return "FS";
        case DLE:
            return "DLE";
        default:
            return std::string(1, c);
    }
}

// Holds whether char is signed or not: a byte from 0x80 up is either negative and fails the first
// test, or above 0x7e and fails the second.
bool yazilabilir(char c) { return c >= 0x20 && c <= 0x7e; }
// LF is included so that it ends a run and becomes a piece of its own.
bool komutBasi(char c) { return c == ESC || c == GS || c == FS || c == DLE || c == LF; }

class Dokum {
  public:
    explicit Dokum(std::string_view is) : is_(is) {}

    // Reads up to 8 bytes at `konum`, so `boy` must already be cut to what the job holds.
    void satir(size_t konum, size_t boy, const std::string& aciklama) {
        char onEk[16];
        std::snprintf(onEk, sizeof onEk, "%07zu  ", konum);
        std::string baytlar;
        for (size_t i = 0; i < std::min<size_t>(boy, 8); ++i) {
            char h[4];
            std::snprintf(h, sizeof h, "%02x ", static_cast<unsigned char>(is_[konum + i]));
            baytlar += h;
        }
        if (boy > 8) baytlar += "... ";
        // Eight bytes take 8 * 3 = 24 characters and "... " another 4, so 28 lines up the
        // descriptions of short and long pieces.
        baytlar.resize(std::max<size_t>(baytlar.size(), 28), ' ');
        metin_ += onEk + baytlar + aciklama + "\n";
    }

    // Moves the text out, so it is meant to be called once, at the end.
    std::string al() { return std::move(metin_); }

  private:
    std::string_view is_;
    std::string metin_;
};

std::string sayi(size_t n) { return std::to_string(n); }

// The GS v 0 block at `i`, whose whole header is in `is`.
RasterBlogu rasterBlogu(std::string_view is, size_t i) {
    const auto b = [&](size_t k) {
        // Through unsigned char first, since a signed char of 0x80 or more would turn into a huge
        // size_t.
        return static_cast<size_t>(static_cast<unsigned char>(is[i + k]));
    };
    RasterBlogu r;
    r.konum = i;
    r.kip = static_cast<unsigned>(b(3) & 0x03);  // m is 0-3 or '0'-'3'
    r.genislikBayt = b(4) + b(5) * 256;
    r.yukseklik = b(6) + b(7) * 256;
    // Cut to the bytes at hand, so `veri` can be shorter than width times height; with the 8
    // header bytes present the subtraction cannot wrap.
    r.veri = is.substr(i + 8, std::min(r.genislikBayt * r.yukseklik, is.size() - i - 8));
    return r;
}

std::string rasterAciklamasi(const RasterBlogu& r) {
    const size_t beklenen = r.genislikBayt * r.yukseklik;
    // Sizes are given in bytes and in printed dots: 2 bytes by 7 rows with kip 3 is 2 * 8 * 2 = 32
    // by 7 * 2 = 14 dots.
    std::string a = "GS v 0 raster " + sayi(r.genislikBayt) + " x " + sayi(r.yukseklik) +
                    " bayt (" + sayi(r.genislikBayt * 8 * ((r.kip & 1) + 1)) + " x " +
                    sayi(r.yukseklik * ((r.kip >> 1) + 1)) + " nokta), kip " + sayi(r.kip);
    if (r.veri.size() < beklenen)
        a += ", eksik: " + sayi(r.veri.size()) + "/" + sayi(beklenen) + " bayt";
    return a;
}

// GS V: m, and a feed amount after m 65 or 66.
size_t kesmeBoyu(unsigned char m) { return (m == 65 || m == 66) ? 4 : 3; }

// GS ( x pL pH and the pL + pH * 256 bytes that follow.
size_t gsParantezBoyu(std::string_view is, size_t i) {
    // Needs the five bytes up to pH. With pL 3 and pH 1 the result is 5 + 3 + 256 = 264.
    return 5 + static_cast<unsigned char>(is[i + 3]) +
           size_t{static_cast<unsigned char>(is[i + 4])} * 256;
}

const Komut* komutBul(char onEk, char ad) {
    const auto k = std::find_if(kKomutlar.begin(), kKomutlar.end(), [&](const Komut& aday) {
        return aday.onEk == onEk && aday.ad == ad;
    });
    return k == kKomutlar.end() ? nullptr : &*k;
}

// A command after its prefix byte, which is at `i` with at least one byte after it.
std::optional<Oge> komutOgesi(std::string_view is, size_t i) {
    // Each branch checks that the bytes which settle its length are there before reading them;
    // returning nothing means "ask again with more bytes", not an error.
    const size_t kalan = is.size() - i;
    const char x = is[i], y = is[i + 1];
    if (x == GS && y == 'v') {
        if (kalan < 3) return std::nullopt;
        if (is[i + 2] != '0') return Oge{OgeTuru::komut, 2};
        if (kalan < 8) return std::nullopt;
        const RasterBlogu r = rasterBlogu(is, i);
        // Taken from the header and not from `veri`, so it is right while the image is still
        // arriving: 8 + 2 * 7 = 22 for a 2 by 7 block.
        return Oge{OgeTuru::raster, 8 + r.genislikBayt * r.yukseklik};
    }
    if (x == GS && y == 'V') {
        if (kalan < 3) return std::nullopt;
        return Oge{OgeTuru::kes, kesmeBoyu(static_cast<unsigned char>(is[i + 2]))};
    }
    if (x == GS && y == '(') {
        if (kalan < 5) return std::nullopt;
        return Oge{is[i + 2] == 'H' ? OgeTuru::gsParantezH : OgeTuru::gsParantez,
                   gsParantezBoyu(is, i)};
    }
    if (x == DLE && y == 0x04) {
        if (kalan < 3) return std::nullopt;
        return Oge{OgeTuru::durumSorusu, 3};
    }
    const Komut* k = komutBul(x, y);
    // An unknown command counts as its two bytes, and whatever follows is read as new pieces.
    return Oge{OgeTuru::komut, 2 + (k == nullptr ? 0 : static_cast<size_t>(k->parametre))};
}

std::string komutAciklamasi(std::string_view is, size_t i) {
    std::string a = adi(is[i]) + " " + adi(is[i + 1]);
    if (const Komut* k = komutBul(is[i], is[i + 1])) a += std::string(" ") + k->aciklama;
    return a;
}

std::string gsParantezAciklamasi(std::string_view is, size_t i, size_t boy) {
    const std::string basi = "GS ( " + adi(is[i + 2]);
    const size_t tam = gsParantezBoyu(is, i);
    // fn 48: the id the printer sends back once everything before it is printed.
    if (is[i + 2] == 'H' && tam == 11 && boy == tam && is[i + 5] == '0' && is[i + 6] == '0') {
        return basi + " islem kimligi " + tirnakla(is.substr(i + 7, 4));
    }
    // The announced number of parameter bytes, even when the job ends before them.
    return basi + ", " + sayi(tam - 5) + " bayt parametre";
}

}  // namespace

std::optional<Oge> ogeAyir(std::string_view is, size_t i) {
    // `i` must be inside `is`. A returned length is at least 1, so a caller that advances by it
    // makes progress.
    const char x = is[i];
    if (x == LF) return Oge{OgeTuru::satirSonu, 1};
    if (komutBasi(x)) {
        if (is.size() - i < 2) return std::nullopt;
        return komutOgesi(is, i);
    }
    // A run holds bytes of one class and stops at a command byte: "ab", 0x80, 0x81, LF gives text
    // of 2, other bytes of 2, then the LF.
    const bool metin = yazilabilir(x);
    size_t son = i + 1;
    while (son < is.size() && yazilabilir(is[son]) == metin && !komutBasi(is[son])) ++son;
    return Oge{metin ? OgeTuru::metin : OgeTuru::baytlar, son - i};
}

IsCozumu escposCoz(std::string_view is) {
    IsCozumu c;
    Dokum d(is);
    size_t i = 0;
    while (i < is.size()) {
        const std::optional<Oge> o = ogeAyir(is, i);
        if (!o) {
            // The job is complete, so a command without its length bytes can get no more; the rest
            // becomes one last line.
            d.satir(i, is.size() - i, sayi(is.size() - i) + " bayt, yarim komut");
            break;
        }
        // A piece may claim more than the job holds. Cutting it here keeps the listing in bounds
        // and lets the loop end exactly at the end of the job.
        const size_t boy = std::min(o->boy, is.size() - i);
        switch (o->tur) {
            case OgeTuru::raster: {
                const RasterBlogu r = rasterBlogu(is, i);
                // Only the 8 header bytes are listed; the image goes into the block.
                d.satir(i, 8, rasterAciklamasi(r));
                c.bloklar.push_back(r);
                break;
            }
            case OgeTuru::kes:
                d.satir(i, boy, "GS V kes");
                break;
            case OgeTuru::satirSonu:
                d.satir(i, 1, "LF");
                break;
            case OgeTuru::gsParantezH:
            case OgeTuru::gsParantez:
                d.satir(i, boy, gsParantezAciklamasi(is, i, boy));
                break;
            case OgeTuru::komut:
                d.satir(i, boy, komutAciklamasi(is, i));
                break;
            case OgeTuru::durumSorusu:
                d.satir(i, boy,
                        "DLE EOT " + sayi(static_cast<unsigned char>(is[i + 2])) + " durum sor");
                break;
            case OgeTuru::metin:
                d.satir(i, boy, tirnakla(is.substr(i, boy)));
                break;
            case OgeTuru::baytlar:
                d.satir(i, boy, sayi(boy) + " bayt");
                break;
        }
        i += boy;
    }
    c.dokum = d.al();
    return c;
}

Sonuc<Kagit> kagitCiz(const std::vector<RasterBlogu>& bloklar) {
    Kagit k;
    // Size first, paint second: the row stride depends on the widest block, which is known only
    // after all have been seen.
    for (const RasterBlogu& r : bloklar) {
        k.genislik = std::max(k.genislik, r.genislikBayt * 8 * ((r.kip & 1) + 1));
        k.yukseklik += r.yukseklik * ((r.kip >> 1) + 1);
    }
    // Divides instead of multiplying so that the check itself cannot overflow, with width 0 kept
    // away from the division. At 576 dots wide the limit of 104857600 allows 182044 rows.
    if (k.genislik != 0 && k.yukseklik > kEnCokPiksel / k.genislik) {
        return hataDon(Hata("kagit cizilemeyecek kadar buyuk: " + sayi(k.genislik) + " x " +
                            sayi(k.yukseklik) + " nokta"));
    }
    // Everything starts white, so the missing part of a block cut short, and the space beside a
    // narrow one, stay blank.
    k.pikseller.assign(k.genislik * k.yukseklik, 255);
    size_t ustSatir = 0;
    for (const RasterBlogu& r : bloklar) {
        const size_t sx = (r.kip & 1) + 1, sy = (r.kip >> 1) + 1;
        for (size_t bayt = 0; bayt < r.veri.size(); ++bayt) {
            // The width cannot be 0 here, as such a block has empty `veri` and the loop does not
            // run.
            const size_t satir = bayt / r.genislikBayt, sutun = bayt % r.genislikBayt;
            const auto deger = static_cast<unsigned char>(r.veri[bayt]);
            for (size_t bit = 0; bit < 8; ++bit) {
                if ((deger & (0x80 >> bit)) == 0) continue;
                for (size_t dy = 0; dy < sy; ++dy) {
                    uint8_t* p = &k.pikseller[(ustSatir + satir * sy + dy) * k.genislik];
                    // Each set bit becomes sx by sy black pixels. With sx 2, bit 2 of byte column
                    // 1 starts at (8 + 2) * 2 = 20 and fills columns 20 and 21.
                    std::fill_n(p + (sutun * 8 + bit) * sx, sx, uint8_t{0});
                }
            }
        }
        // Moves on by the full announced height, even when the image data was short, which matches
        // the height counted in the first pass.
        ustSatir += r.yukseklik * sy;
    }
    return k;
}

}  // namespace zentrik::sanal

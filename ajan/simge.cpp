/*
 * Draws a 16 by 16 character picture at a requested size and packs three sizes of it into an icon
 * file held in a string. Each character becomes one ARGB colour, the body taking the caller's.
 * Pixels are listed from the top row but stored in the file from the bottom, so packing reverses
 * the rows. Directory and images grow side by side and are joined last, since each entry holds its
 * image's length and offset.
 */
#include "ajan/simge.hpp"

#include <array>
#include <string_view>

namespace zentrik {

namespace {

constexpr int izgara = 16;

// '.' clear, 'k' outline, 'b' paper, 'r' the body in the state's colour.
constexpr std::array<std::string_view, izgara> sekil{
    "................", "....kkkkkkkk....", "....kbbbbbbk....", "....kbbbbbbk....",
    ".kkkkkkkkkkkkkk.", "krrrrrrrrrrrrrrk", "krrrrrrrrrrrbrrk", "krrrrrrrrrrrrrrk",
    "krrrrrrrrrrrrrrk", "krrrkkkkkkkkrrrk", "krrrkbbbbbbkrrrk", ".kkkkbbbbbbkkkk.",
    "....kbbbbbbk....", "....kbbbbbbk....", "....kkkkkkkk....", "................",
};

uint32_t opak(Renk r) {
    return 0xFF000000u | uint32_t{r.kirmizi} << 16 | uint32_t{r.yesil} << 8 | uint32_t{r.mavi};
}

uint32_t piksel(char c, Renk govde) {
    switch (c) {
        case 'k':
            return opak({0x20, 0x20, 0x20});
        case 'b':
            return opak({0xFF, 0xFF, 0xFF});
        case 'r':
            return opak(govde);
        // The alpha must be 0 here: icoResmi sets a mask bit just where it is.
        default:
            return 0;
    }
}

void ekle16(std::string& s, uint32_t d) {
    s += static_cast<char>(d & 0xFF);
    s += static_cast<char>(d >> 8 & 0xFF);
}

void ekle32(std::string& s, uint32_t d) {
    ekle16(s, d & 0xFFFF);
    ekle16(s, d >> 16);
}

// A bitmap with twice the height (picture, then mask), rows from the bottom;
// a mask row is padded to 4 bytes, and its bit is set where the pixel is clear.
std::string icoResmi(int boyut, Renk govde) {
    const auto b = static_cast<uint32_t>(boyut);
    const std::vector<uint32_t> p = yaziciSimgesi(boyut, govde);
    // Rounded up to whole 32-bit words: 16 and 32 pixels take 4 bytes a row, 48 take 8.
    const uint32_t maskeSatiri = (b + 31) / 32 * 4;
    std::string r;
    for (uint32_t d : {40u, b, 2 * b}) ekle32(r, d);
    ekle16(r, 1);
    ekle16(r, 32);
    ekle32(r, 0);
    ekle32(r, b * b * 4 + maskeSatiri * b);
    for (int i = 0; i < 4; ++i) ekle32(r, 0);
    for (uint32_t y = b; y-- > 0;) {
        for (uint32_t x = 0; x < b; ++x) ekle32(r, p[y * b + x]);
    }
    for (uint32_t y = b; y-- > 0;) {
        std::string satir(maskeSatiri, '\0');
        for (uint32_t x = 0; x < b; ++x) {
            // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
            if (p[y * b + x] >> 24 == 0) satir[x / 8] |= static_cast<char>(0x80 >> (x % 8));
        }
        r += satir;
    }
    return r;
}

}  // namespace

std::string simgeDosyasi(Renk govde) {
    const std::vector<int> boyutlar{16, 32, 48};
    std::string dizin;
    std::string resimler;
    ekle16(dizin, 0);
    ekle16(dizin, 1);
    ekle16(dizin, static_cast<uint32_t>(boyutlar.size()));
    // The first image follows the 6-byte header and three 16-byte entries, at 54. It takes 40 +
    // 1024 + 64 = 1128 bytes, so the second starts at 1182.
    auto konum = static_cast<uint32_t>(6 + 16 * boyutlar.size());
    for (int boyut : boyutlar) {
        const std::string resim = icoResmi(boyut, govde);
        dizin += static_cast<char>(boyut);
        dizin += static_cast<char>(boyut);
        ekle16(dizin, 0);
        ekle16(dizin, 1);
        ekle16(dizin, 32);
        ekle32(dizin, static_cast<uint32_t>(resim.size()));
        ekle32(dizin, konum);
        konum += static_cast<uint32_t>(resim.size());
        resimler += resim;
    }
    return dizin + resimler;
}

std::vector<uint32_t> yaziciSimgesi(int boyut, Renk govde) {
    // At 32 each character covers 2 x 2 pixels. A size of 40 would also give 2, and its row 39
    // would read drawing row 19, past the end.
    const int olcek = boyut / izgara;
    std::vector<uint32_t> o;
    o.reserve(static_cast<size_t>(boyut) * static_cast<size_t>(boyut));
    for (int y = 0; y < boyut; ++y) {
        for (int x = 0; x < boyut; ++x) {
            const auto satir = static_cast<size_t>(y / olcek);
            const auto sutun = static_cast<size_t>(x / olcek);
            o.push_back(piksel(sekil[satir][sutun], govde));
        }
    }
    return o;
}

}  // namespace zentrik

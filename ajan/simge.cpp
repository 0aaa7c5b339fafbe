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
        default:
            return 0;
    }
}

}  // namespace

std::vector<uint32_t> yaziciSimgesi(int boyut, Renk govde) {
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

#include "ajan/escpos_yanit.hpp"

#include <algorithm>

namespace zentrik {
namespace {

constexpr char kBlokBasi = 0x37;
constexpr char kOnayBlogu = 0x22;
// 37 22 d1 d2 d3 d4 00.
constexpr size_t kOnayBlokBoyu = 7;
// No block a printer sends is longer; a lost NUL cannot swallow the stream.
constexpr size_t kEnUzunBlok = 80;

}  // namespace

std::string durumSorgusu(uint8_t n) { return std::string{0x10, 0x04, static_cast<char>(n)}; }

std::string onaySorgusu(const OnayKimligi& kimlik) {
    std::string s{0x1D, 0x28, 0x48, 0x06, 0x00, 0x30, 0x30};
    s.append(kimlik.begin(), kimlik.end());
    return s;
}

bool durumBaytiMi(uint8_t bayt) { return (bayt & 0x93) == 0x12; }

std::vector<EscposYanit> EscposYanitOkuyucu::ekle(std::string_view veri) {
    std::vector<EscposYanit> cikti;
    for (const char c : veri) {
        if (blokta_) {
            blok_.push_back(c);
            if (c == '\0' || blok_.size() >= kEnUzunBlok) blokBitir(cikti);
            continue;
        }
        if (c == kBlokBasi) {
            blokta_ = true;
            blok_.assign(1, c);
        } else if (durumBaytiMi(static_cast<uint8_t>(c))) {
            cikti.push_back({EscposYanit::Tur::durum, static_cast<uint8_t>(c), {}});
        }
    }
    return cikti;
}

void EscposYanitOkuyucu::blokBitir(std::vector<EscposYanit>& cikti) {
    if (blok_.size() == kOnayBlokBoyu && blok_[1] == kOnayBlogu && blok_.back() == '\0') {
        EscposYanit y{EscposYanit::Tur::onay, 0, {}};
        std::copy_n(blok_.begin() + 2, y.kimlik.size(), y.kimlik.begin());
        cikti.push_back(y);
    }
    blok_.clear();
    blokta_ = false;
}

}  // namespace zentrik

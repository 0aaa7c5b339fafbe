#include "ajan/durum.hpp"

#include "temel/metin.hpp"

namespace zentrik {

namespace {

constexpr std::string_view ad = "Zentrik Ajan — ";
constexpr std::string_view kisaltma = "…";

size_t utf16Uzunlugu(uint32_t c) { return c > 0xFFFF ? 2 : 1; }

bool kontrolKarakteri(int32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

// A text from outside (an error message) on one line: every control character
// becomes a space, runs of spaces become one, invalid bytes U+FFFD.
std::string tekSatir(std::string_view s) {
    const std::string onarilmis = utf8Onar(s);
    std::string o;
    for (size_t i = 0; i < onarilmis.size();) {
        int32_t c = utf8Oku(onarilmis, i);
        if (kontrolKarakteri(c)) c = ' ';
        if (c == ' ' && (o.empty() || o.back() == ' ')) continue;
        utf8Ekle(o, static_cast<uint32_t>(c));
    }
    return std::string(kirp(o));
}

// Cuts `s` so that `bas` + `s` fits the tooltip, marking a cut with an ellipsis.
std::string sigdir(const std::string& bas, std::string_view s) {
    size_t kalan = ipucuSiniri - utf16ya(bas).size();
    if (utf16ya(s).size() <= kalan) return bas + std::string(s);
    kalan -= utf16ya(kisaltma).size();
    std::string o = bas;
    for (size_t i = 0; i < s.size();) {
        const size_t once = i;
        const int32_t c = utf8Oku(s, i);
        const size_t n = utf16Uzunlugu(static_cast<uint32_t>(c));
        if (n > kalan) break;
        kalan -= n;
        o.append(s.substr(once, i - once));
    }
    return std::string(kirp(o)) + std::string(kisaltma);
}

std::string hazirMetni(const std::optional<size_t>& yaziciSayisi) {
    if (!yaziciSayisi) return "hazır";
    return "hazır, " + std::to_string(*yaziciSayisi) + " yazıcı";
}

std::string ulasilamiyorMetni(const std::string& hata) {
    const std::string bas = std::string(ad) + "sunucuya ulaşılamıyor";
    const std::string neden = tekSatir(hata);
    if (neden.empty()) return bas;
    return sigdir(bas + ": ", neden);
}

}  // namespace

DurumGorunumu durumGorunumu(const DurumBilgisi& d) {
    const std::string bas(ad);
    switch (d.durum) {
        case AjanDurumu::basliyor:
            return {{0xE0, 0xA0, 0x20}, bas + "başlıyor"};
        case AjanDurumu::hazir:
            return {{0x2E, 0x9E, 0x3E}, bas + hazirMetni(d.yaziciSayisi)};
        case AjanDurumu::yazdiriyor:
            return {{0x1F, 0x6F, 0xD0}, bas + "yazdırıyor"};
        case AjanDurumu::ulasilamiyor:
            return {{0xD0, 0x30, 0x20}, ulasilamiyorMetni(d.hata)};
        case AjanDurumu::duruyor:
            return {{0x50, 0x50, 0x50}, bas + "duruyor"};
    }
    return {};
}

}  // namespace zentrik

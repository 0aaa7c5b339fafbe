#include "ajan/durum.hpp"

#include <algorithm>

#include "temel/metin.hpp"
#include "temel/zaman.hpp"

namespace zentrik {

namespace {

constexpr std::string_view ad = "Zentrik Ajan — ";
constexpr std::string_view kisaltma = "…";

// A value in the status window; longer ones, a path included, are rare enough
// that their end can give way.
constexpr size_t degerSiniri = 300;
// A print server may have hundreds of queues; the window lists the first ones.
constexpr size_t yaziciSiniri = 20;

size_t utf16Uzunlugu(uint32_t c) { return c > 0xFFFF ? 2 : 1; }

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

// Cuts `s` to at most `sinir` UTF-16 units, marking a cut with an ellipsis.
std::string kisalt(std::string_view s, size_t sinir) {
    if (utf16ya(s).size() <= sinir) return std::string(s);
    size_t kalan = sinir - utf16ya(kisaltma).size();
    std::string o;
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

// `bas` and as much of `s` as fits `sinir` UTF-16 units in all.
std::string sigdir(const std::string& bas, std::string_view s, size_t sinir) {
    return bas + kisalt(s, sinir - utf16ya(bas).size());
}

std::string hazirMetni(const std::optional<std::vector<Yazici>>& yazicilar) {
    if (!yazicilar) return "hazır";
    return "hazır, " + std::to_string(yazicilar->size()) + " yazıcı";
}

// The state after `bas`, the whole at most `sinir` UTF-16 units long.
std::string durumSozu(const std::string& bas, const DurumBilgisi& d, size_t sinir) {
    switch (d.durum) {
        case AjanDurumu::basliyor:
            return bas + "başlıyor";
        case AjanDurumu::hazir:
            return bas + hazirMetni(d.yazicilar);
        case AjanDurumu::yazdiriyor:
            return bas + "yazdırıyor";
        case AjanDurumu::ulasilamiyor: {
            const std::string ulasilamiyor = bas + "sunucuya ulaşılamıyor";
            const std::string neden = tekSatir(d.hata);
            if (neden.empty()) return ulasilamiyor;
            return sigdir(ulasilamiyor + ": ", neden, sinir);
        }
        case AjanDurumu::duruyor:
            return bas + "duruyor";
    }
    return bas;
}

Renk durumRengi(AjanDurumu durum) {
    switch (durum) {
        case AjanDurumu::basliyor:
            return {0xE0, 0xA0, 0x20};
        case AjanDurumu::hazir:
            return {0x2E, 0x9E, 0x3E};
        case AjanDurumu::yazdiriyor:
            return {0x1F, 0x6F, 0xD0};
        case AjanDurumu::ulasilamiyor:
            return {0xD0, 0x30, 0x20};
        case AjanDurumu::duruyor:
            return {0x50, 0x50, 0x50};
    }
    return {};
}

std::string deger(std::string_view s) { return kisalt(tekSatir(s), degerSiniri); }

void satirEkle(std::string& o, std::string_view etiket, std::string_view s) {
    o.append(etiket).append(": ").append(deger(s)).append("\n");
}

void yazicilariEkle(std::string& o, const std::optional<std::vector<Yazici>>& yazicilar) {
    if (!yazicilar) {
        o += "Yazıcılar: henüz bildirilmedi\n";
        return;
    }
    if (yazicilar->empty()) {
        o += "Yazıcılar: yok\n";
        return;
    }
    o += "Yazıcılar:\n";
    const size_t gosterilen = std::min(yazicilar->size(), yaziciSiniri);
    for (size_t i = 0; i < gosterilen; ++i) {
        const Yazici& y = (*yazicilar)[i];
        o.append("  ").append(deger(y.Ad)).append(": ").append(durumSozcugu(y.Durum)).append("\n");
    }
    if (gosterilen < yazicilar->size()) {
        o += "  … ve " + std::to_string(yazicilar->size() - gosterilen) + " yazıcı daha\n";
    }
}

std::string sonIsMetni(const std::optional<SonIs>& is) {
    if (!is) return "Son iş: yok";
    std::string o = "Son iş: " + deger(is->id) + ", " + takvimMetni(is->an) + ", ";
    if (is->basildi) return o + "basıldı";
    const std::string mesaj = deger(is->mesaj);
    if (mesaj.empty()) return o + "basılamadı";
    return o + "basılamadı: " + mesaj;
}

}  // namespace

DurumGorunumu durumGorunumu(const DurumBilgisi& d) {
    return {durumRengi(d.durum), durumSozu(std::string(ad), d, ipucuSiniri)};
}

std::string durumMetni(const AjanKunyesi& k, const DurumBilgisi& d) {
    std::string o = durumSozu("Durum: ", d, degerSiniri) + "\n";
    satirEkle(o, "Sunucu", k.sunucu);
    satirEkle(o, "Ajan kimliği", k.ajanId.empty() ? "bilinmiyor" : k.ajanId);
    satirEkle(o, "Sürüm", k.surum);
    satirEkle(o, "Ayar dosyası", k.ayarDosyasi);
    satirEkle(o, "Günlük", k.gunlukDosyasi);
    yazicilariEkle(o, d.yazicilar);
    return o + sonIsMetni(d.sonIs);
}

}  // namespace zentrik

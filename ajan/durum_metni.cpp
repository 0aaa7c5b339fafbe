/*
 * Builds the status window's text from top to bottom in one string: the state, the agent's facts,
 * the reported printers, the network printers and the last job. Values from outside pass through
 * deger before they are appended, so each stays on its own line and within degerSiniri; the state
 * line gets the same limit from durumSozu.
 */
#include "ajan/durum_metni.hpp"

#include <algorithm>

#include "ajan/durum_sozu.hpp"
#include "temel/zaman.hpp"

namespace zentrik {

namespace {

// A value in the status window; longer ones, a path included, are rare enough
// that their end can give way.
constexpr size_t degerSiniri = 300;
// A print server may have hundreds of queues; the window lists the first ones.
constexpr size_t yaziciSiniri = 20;

// Flattens before it cuts, so that control characters and runs of spaces do not use up the limit.
std::string deger(std::string_view s) { return kisalt(tekSatir(s), degerSiniri); }

void satirEkle(std::string& o, std::string_view etiket, std::string_view s) {
    o.append(etiket).append(": ").append(deger(s)).append("\n");
}

// Keeps "not reported yet" (no value) apart from "reported, but none" (an empty list).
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
    // With 22 printers, 20 are listed and this line counts the other 2.
    if (gosterilen < yazicilar->size()) {
        o += "  … ve " + std::to_string(yazicilar->size() - gosterilen) + " yazıcı daha\n";
    }
}

// Only where one was used: most tills print through the spooler alone.
void agYazicilariniEkle(std::string& o, const std::vector<AgYazicisi>& yazicilar) {
    if (yazicilar.empty()) return;
    o += "Ağ yazıcıları:\n";
    const size_t gosterilen = std::min(yazicilar.size(), yaziciSiniri);
    for (size_t i = 0; i < gosterilen; ++i) {
        const AgYazicisi& y = yazicilar[i];
        // The "tcp:" stands outside the limit, which applies to the address alone.
        o.append("  tcp:").append(deger(y.adres)).append(": ").append(durumSozcugu(y.durum));
        o += "\n";
    }
    if (gosterilen < yazicilar.size()) {
        o += "  … ve " + std::to_string(yazicilar.size() - gosterilen) + " yazıcı daha\n";
    }
}

std::string sonIsMetni(const std::optional<SonIs>& is) {
    if (!is) return "Son iş: yok";
    std::string o = "Son iş: " + deger(is->id) + ", " + takvimMetni(is->an) + ", ";
    if (is->basildi) return o + "basıldı";
    // Tested after flattening, so a message of nothing but spaces or line breaks counts as no
    // message.
    const std::string mesaj = deger(is->mesaj);
    if (mesaj.empty()) return o + "basılamadı";
    return o + "basılamadı: " + mesaj;
}

}  // namespace

std::string durumMetni(const AjanKunyesi& k, const DurumBilgisi& d) {
    // Here the limit covers the label too, whereas satirEkle limits only the value.
    std::string o = durumSozu("Durum: ", d, degerSiniri) + "\n";
    satirEkle(o, "Sunucu", k.sunucu);
    // The conditional makes a temporary string, which outlives the call that views it.
    satirEkle(o, "Ajan kimliği", k.ajanId.empty() ? "bilinmiyor" : k.ajanId);
    satirEkle(o, "Sürüm", k.surum);
    satirEkle(o, "Ayar dosyası", k.ayarDosyasi);
    satirEkle(o, "Günlük", k.gunlukDosyasi);
    yazicilariEkle(o, d.yazicilar);
    agYazicilariniEkle(o, d.agYazicilari);
    // The last line ends without a line break.
    return o + sonIsMetni(d.sonIs);
}

}  // namespace zentrik

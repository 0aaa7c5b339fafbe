#include "ajan/durum_sozu.hpp"

#include "temel/metin.hpp"

namespace zentrik {

namespace {

constexpr std::string_view kisaltma = "…";

size_t utf16Uzunlugu(uint32_t c) { return c > 0xFFFF ? 2 : 1; }

// `bas` and as much of `s` as fits `sinir` UTF-16 units in all.
std::string sigdir(const std::string& bas, std::string_view s, size_t sinir) {
    return bas + kisalt(s, sinir - utf16ya(bas).size());
}

std::string hazirMetni(const std::optional<std::vector<Yazici>>& yazicilar) {
    if (!yazicilar) return "hazır";
    return "hazır, " + std::to_string(yazicilar->size()) + " yazıcı";
}

// A receipt printer that cannot print is what the person at the till must
// see; the first such one is named.
const AgYazicisi* arizaliAgYazicisi(const std::vector<AgYazicisi>& yazicilar) {
    for (const AgYazicisi& y : yazicilar) {
        if (y.durum == YaziciDurumu::kagitYok || y.durum == YaziciDurumu::hata) return &y;
    }
    return nullptr;
}

}  // namespace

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

std::string durumSozu(const std::string& bas, const DurumBilgisi& d, size_t sinir) {
    switch (d.durum) {
        case AjanDurumu::basliyor:
            return bas + "başlıyor";
        case AjanDurumu::hazir:
            if (const AgYazicisi* y = arizaliAgYazicisi(d.agYazicilari)) {
                const char* ne =
                    y->durum == YaziciDurumu::kagitYok ? "yazıcıda kağıt yok: " : "yazıcıda hata: ";
                return sigdir(bas + ne, "tcp:" + tekSatir(y->adres), sinir);
            }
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

}  // namespace zentrik

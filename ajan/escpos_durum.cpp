#include "ajan/escpos_durum.hpp"

namespace zentrik {
namespace {

constexpr uint8_t bit(int n) { return static_cast<uint8_t>(1U << n); }

// DLE EOT 1
constexpr uint8_t kCevrimdisi = bit(3);
constexpr uint8_t kCevrimiciBekliyor = bit(5);
// DLE EOT 2
constexpr uint8_t kKapakAcik = bit(2);
constexpr uint8_t kTusleBesleniyor = bit(3);
constexpr uint8_t kKagitBittigindenDurdu = bit(5);
constexpr uint8_t kHataOldu = bit(6);
// DLE EOT 3
constexpr uint8_t kMekanikHata = bit(2);
constexpr uint8_t kKesiciHatasi = bit(3);
constexpr uint8_t kKurtarilamazHata = bit(5);
constexpr uint8_t kKendiliginDuzelenHata = bit(6);
// DLE EOT 4: each state sets two bits.
constexpr uint8_t kKagitAzaldi = bit(2) | bit(3);
constexpr uint8_t kKagitBitti = bit(5) | bit(6);

}  // namespace

EscposDurumu escposDurumu(const EscposDurumBaytlari& b) {
    const uint8_t yazici = b[0], cevrimdisilik = b[1], hata = b[2], kagit = b[3];
    EscposDurumu d;
    d.kagitAzaldi = (kagit & kKagitAzaldi) != 0;
    if ((cevrimdisilik & kKagitBittigindenDurdu) || (kagit & kKagitBitti)) {
        d.durum = YaziciDurumu::kagitYok;
    } else if (cevrimdisilik & kKapakAcik) {
        d = {YaziciDurumu::hata, "kapak acik", d.kagitAzaldi};
    } else if (hata & kKesiciHatasi) {
        d = {YaziciDurumu::hata, "kesici hatasi", d.kagitAzaldi};
    } else if (hata & kKurtarilamazHata) {
        d = {YaziciDurumu::hata, "kurtarilamaz hata", d.kagitAzaldi};
    } else if (hata & kMekanikHata) {
        d = {YaziciDurumu::hata, "mekanik hata", d.kagitAzaldi};
    } else if (hata & kKendiliginDuzelenHata) {
        d = {YaziciDurumu::cevrimdisi, "gecici hata", d.kagitAzaldi};
    } else if (cevrimdisilik & kHataOldu) {
        d.durum = YaziciDurumu::hata;
    } else if (cevrimdisilik & kTusleBesleniyor) {
        d = {YaziciDurumu::cevrimdisi, "kagit besleniyor", d.kagitAzaldi};
    } else if (yazici & (kCevrimdisi | kCevrimiciBekliyor)) {
        d.durum = YaziciDurumu::cevrimdisi;
    }
    return d;
}

std::string escposDurumMetni(const EscposDurumu& d) {
    std::string s(durumSozcugu(d.durum));
    if (!d.ayrinti.empty()) s += " (" + d.ayrinti + ")";
    return s;
}

}  // namespace zentrik

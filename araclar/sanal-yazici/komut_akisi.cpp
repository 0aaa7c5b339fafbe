/*
 * Turns a connection's bytes, arriving in pieces of any size, into ordered events: amounts of
 * print data, status queries and print ids. Two things carry over between calls: `atlanacak_`, the
 * bytes still owed to a piece already recognised, and `bekleyen_`, the start of a command that
 * cannot be judged yet. While bytes are owed, nothing is held back.
 */
#include "araclar/sanal-yazici/komut_akisi.hpp"

#include <algorithm>

#include "araclar/sanal-yazici/escpos.hpp"

namespace zentrik::sanal {
namespace {

// GS ( H pL pH fn m d1 d2 d3 d4 with pL 6, pH 0, fn 48 and m 48.
constexpr size_t kIslemKimligiBoyu = 11;

bool islemKimligiMi(std::string_view s, size_t i) { return s[i + 5] == '0' && s[i + 6] == '0'; }

// Joins neighbouring print data into one event and drops empty amounts.
class Olaylar {
  public:
    void veri(size_t n) {
        if (n == 0) return;
        if (!liste_.empty() && liste_.back().tur == AkisOlayi::Tur::baskiVerisi) {
            liste_.back().bayt += n;
        } else {
            liste_.push_back({AkisOlayi::Tur::baskiVerisi, n, 0, {}});
        }
    }
    void ekle(AkisOlayi o) { liste_.push_back(std::move(o)); }
    std::vector<AkisOlayi> al() { return std::move(liste_); }

  private:
    std::vector<AkisOlayi> liste_;
};

}  // namespace

std::vector<AkisOlayi> KomutAkisi::ekle(std::string_view parca) {
    Olaylar olaylar;
    const size_t atla = std::min(atlanacak_, parca.size());
    olaylar.veri(atla);
    atlanacak_ -= atla;
    parca.remove_prefix(atla);
    bekleyen_.append(parca);
    const std::string_view s = bekleyen_;
    size_t i = 0;
    while (i < s.size()) {
        const std::optional<Oge> o = ogeAyir(s, i);
        if (!o) break;
        if (o->tur == OgeTuru::durumSorusu) {
            olaylar.ekle(
                {AkisOlayi::Tur::durumSorusu, 0, static_cast<unsigned char>(s[i + 2]), {}});
            i += o->boy;
            continue;
        }
        if (o->tur == OgeTuru::gsParantezH && o->boy == kIslemKimligiBoyu) {
            // Its length is known but not yet its kind, so it waits for all 11 bytes.
            if (s.size() - i < kIslemKimligiBoyu) break;
            if (islemKimligiMi(s, i)) {
                olaylar.ekle({AkisOlayi::Tur::islemKimligi, 0, 0, std::string(s.substr(i + 7, 4))});
            } else {
                olaylar.veri(kIslemKimligiBoyu);
            }
            i += kIslemKimligiBoyu;
            continue;
        }
        const size_t eldeki = std::min(o->boy, s.size() - i);
        olaylar.veri(eldeki);
        // When this is above 0 the input is used up and the loop ends. A 22-byte raster with 10
        // bytes here leaves 12 to skip.
        atlanacak_ = o->boy - eldeki;
        i += eldeki;
    }
    // `s` looks into this buffer, so erasing comes after its last use.
    bekleyen_.erase(0, i);
    return olaylar.al();
}

std::string baskiVerisi(std::string_view is) {
    std::string veri;
    size_t i = 0;
    // Replays the event lengths over `is` to find each one's bytes, so the whole job must go in as
    // one call.
    for (const AkisOlayi& o : KomutAkisi().ekle(is)) {
        if (o.tur == AkisOlayi::Tur::baskiVerisi) veri.append(is.substr(i, o.bayt));
        i += o.tur == AkisOlayi::Tur::baskiVerisi   ? o.bayt
             : o.tur == AkisOlayi::Tur::durumSorusu ? 3
                                                    : kIslemKimligiBoyu;
    }
    // A command cut off by the end, which the printer never acted on.
    veri.append(is.substr(i));
    return veri;
}

}  // namespace zentrik::sanal

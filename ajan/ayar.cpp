#include "ajan/ayar.hpp"

#include "temel/dosya.hpp"
#include "temel/json.hpp"
#include "temel/ortam.hpp"

namespace zentrik {

const Hata errAyarDosyasiYok("ayar dosyasi yok");

namespace {

constexpr const char* kDosyaAdi = "ajan.json";

Hata ayarAlanlari(std::string_view metin, Ayar& a) {
    return jsonCoz(metin, [&](JsonAlanlar& f) {
        f.metin("sunucu", a.Sunucu);
        f.metin("belirtec", a.Belirtec);
        f.metin("ajanId", a.AjanId);
    });
}

std::string ayarMetni(const std::string& sunucu, const std::string& belirtec,
                      const std::string& ajanId) {
    JsonYazar y(true);
    y.nesne([&] {
        y.anahtar("sunucu").metin(sunucu);
        y.anahtar("belirtec").metin(belirtec);
        y.anahtar("ajanId").metin(ajanId);
    });
    return y.cikti();
}

// A file that is already gone counts as removed.
Hata sil(const std::string& yol) {
    const Hata h = dosyaSil(yol);
    return h.iceriyor(errDosyaYok) ? Hata() : h;
}

}  // namespace

std::string ortamdanDizin() {
    if (std::string d = ortamDegiskeni("ZENTRIK_AYAR_DIZINI"); !d.empty()) return d;
    return ortamDegiskeni("HARVOLDEN_AYAR_DIZINI");
}

Sonuc<std::string> platformDizini(const std::string& yerelAd, const std::string& evAd) {
    if (const std::string yerel = ortamDegiskeni("LOCALAPPDATA"); !yerel.empty()) {
        return yolBirlestir(yerel, yerelAd);
    }
    Sonuc<std::string> ev = evDizini();
    if (!ev) return hataDon(ev.error());
    return yolBirlestir(*ev, evAd);
}

Sonuc<std::string> ayarDizini() {
    if (std::string d = ortamdanDizin(); !d.empty()) return d;
    return platformDizini("Zentrik", ".zentrik");
}

Sonuc<std::optional<std::string>> eskiAyarDizini() {
    if (!ortamdanDizin().empty()) return std::nullopt;
    Sonuc<std::string> d = platformDizini("Harvolden", ".harvolden");
    if (!d) return hataDon(d.error());
    return std::optional<std::string>(std::move(*d));
}

Sonuc<std::string> ayarYolu() {
    Sonuc<std::string> d = ayarDizini();
    if (!d) return d;
    return yolBirlestir(*d, kDosyaAdi);
}

Sonuc<Ayar> dosyadanAyar(const std::string& yol) {
    Sonuc<std::string> icerik = dosyaOku(yol);
    if (!icerik) {
        if (icerik.error().iceriyor(errDosyaYok)) return hataDon(errAyarDosyasiYok);
        return hataDon(icerik.error());
    }
    Ayar a;
    if (Hata h = ayarAlanlari(*icerik, a)) return hataDon(h);
    if (a.Sunucu.empty() || a.Belirtec.empty()) return hataDon(errAyarDosyasiYok);
    return a;
}

Sonuc<Ayar> ayarOku() {
    Sonuc<std::string> yol = ayarYolu();
    if (!yol) return hataDon(yol.error());
    Sonuc<Ayar> a = dosyadanAyar(*yol);
    if (a || !a.error().iceriyor(errAyarDosyasiYok)) return a;

    Sonuc<std::optional<std::string>> eski = eskiAyarDizini();
    if (!eski || !*eski) return hataDon(errAyarDosyasiYok);
    Sonuc<Ayar> eskiAyar = dosyadanAyar(yolBirlestir(**eski, kDosyaAdi));
    if (!eskiAyar) return hataDon(errAyarDosyasiYok);
    // A failed copy is tried again at the next start; this run uses the values anyway.
    ayarYaz(eskiAyar->Sunucu, eskiAyar->Belirtec, eskiAyar->AjanId);
    return eskiAyar;
}

Hata ayarYaz(const std::string& sunucu, const std::string& belirtec, const std::string& ajanId) {
    Sonuc<std::string> yol = ayarYolu();
    if (!yol) return yol.error();
    if (Hata h = dizinleriOlustur(ustDizin(*yol))) return h;
    return dosyaYaz(*yol, ayarMetni(sunucu, belirtec, ajanId));
}

Hata ayarSil() {
    Sonuc<std::string> yol = ayarYolu();
    if (!yol) return yol.error();
    if (Hata h = sil(*yol)) return h;
    Sonuc<std::optional<std::string>> eski = eskiAyarDizini();
    if (!eski || !*eski) return {};
    return sil(yolBirlestir(**eski, kDosyaAdi));
}

}  // namespace zentrik

/*
 * Finds, reads, writes and deletes the agent's ajan.json. Reading tries the current directory
 * first and turns to the former one only when the current file is missing or incomplete; complete
 * values found there are written to the current place through ayarYaz. Paths are worked out anew
 * on each call, so reading, writing and deleting follow the same environment rules.
 */
#include "ajan/ayar.hpp"

#include "temel/dosya.hpp"
#include "temel/json.hpp"
#include "temel/ortam.hpp"

namespace zentrik {

const Hata errAyarDosyasiYok("ayar dosyasi yok");

namespace {

Hata ayarAlanlari(std::string_view metin, Ayar& a) {
    // Keys match in any letter case, unknown keys are skipped, and a null or absent key leaves its
    // field empty.
    return jsonCoz(metin, JsonKipi::kati, [&](JsonAlanlar& f) {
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
    // An empty variable counts as unset: "" here and "/h" in the second variable give "/h".
    if (std::string d = ortamDegiskeni("ZENTRIK_AYAR_DIZINI"); !d.empty()) return d;
    return ortamDegiskeni("HARVOLDEN_AYAR_DIZINI");
}

Sonuc<std::string> platformDizini(const std::string& yerelAd, const std::string& evAd) {
    if (const std::string yerel = ortamDegiskeni("LOCALAPPDATA"); !yerel.empty()) {
        return yolBirlestir(yerel, yerelAd);
    }
    return yolBirlestir(DENE(evDizini()), evAd);
}

Sonuc<std::string> ayarDizini() {
    if (std::string d = ortamdanDizin(); !d.empty()) return d;
    return platformDizini("Zentrik", ".zentrik");
}

Sonuc<std::optional<std::string>> eskiAyarDizini() {
    if (!ortamdanDizin().empty()) return std::nullopt;
    return std::optional<std::string>(DENE(platformDizini("Harvolden", ".harvolden")));
}

std::string ayarYolu(const std::string& dizin) { return yolBirlestir(dizin, "ajan.json"); }

Sonuc<std::string> ayarYolu() { return ayarYolu(DENE(ayarDizini())); }

Sonuc<Ayar> dosyadanAyar(const std::string& yol) {
    Sonuc<std::string> icerik = dosyaOku(yol);
    if (!icerik) {
        if (icerik.error().iceriyor(errDosyaYok)) return hataDon(errAyarDosyasiYok);
        return hataDon(icerik.error());
    }
    Ayar a;
    DENE(ayarAlanlari(*icerik, a));
    // {"sunucu":"s"} decodes without error but has no belirtec; giving the missing-file error for
    // it lets ayarOku try the former directory.
    if (a.Sunucu.empty() || a.Belirtec.empty()) return hataDon(errAyarDosyasiYok);
    return a;
}

Sonuc<Ayar> ayarOku() {
    Sonuc<Ayar> a = dosyadanAyar(DENE(ayarYolu()));
    // A read or decode error ends here, so a damaged current file is reported and not overwritten
    // with the former settings.
    if (a || !a.error().iceriyor(errAyarDosyasiYok)) return a;

    Sonuc<std::optional<std::string>> eski = eskiAyarDizini();
    if (!eski || !*eski) return hataDon(errAyarDosyasiYok);
    Sonuc<Ayar> eskiAyar = dosyadanAyar(ayarYolu(**eski));
    // Whatever is wrong with the former file, the caller learns only that there are no settings.
    if (!eskiAyar) return hataDon(errAyarDosyasiYok);
    // A failed copy is tried again at the next start; this run uses the values anyway.
    static_cast<void>(ayarYaz(eskiAyar->Sunucu, eskiAyar->Belirtec, eskiAyar->AjanId));
    return eskiAyar;
}

Hata ayarYaz(const std::string& sunucu, const std::string& belirtec, const std::string& ajanId) {
    const std::string yol = DENE(ayarYolu());
    DENE(dizinleriOlustur(ustDizin(yol)));
    return dosyaYaz(yol, ayarMetni(sunucu, belirtec, ajanId));
}

Hata ayarSil() {
    const std::string yol = DENE(ayarYolu());
    // An error here returns before the former file is touched. Both files must go, since a
    // complete former file left behind would be taken over again by the next ayarOku.
    DENE(sil(yol));
    Sonuc<std::optional<std::string>> eski = eskiAyarDizini();
    if (!eski || !*eski) return {};
    return sil(ayarYolu(**eski));
}

}  // namespace zentrik

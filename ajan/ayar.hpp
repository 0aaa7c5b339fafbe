// The settings store: ajan.json in the per-user settings directory, with two
// environment overrides and a take-over from the product's former directory.
#pragma once

#include <optional>
#include <string>

#include "temel/hata.hpp"

namespace zentrik {

// What pairing gave. Complete when Sunucu and Belirtec are both non-empty.
struct Ayar {
    std::string Sunucu;  // exactly as given at setup, trailing slashes kept
    std::string Belirtec;
    std::string AjanId;  // may be empty
};

// "ayar dosyasi yok": settings absent or incomplete. Never wrapped.
extern const Hata errAyarDosyasiYok;

// ZENTRIK_AYAR_DIZINI when non-empty, else HARVOLDEN_AYAR_DIZINI (maybe empty);
// used as given, not cleaned or made absolute.
std::string ortamdanDizin();
// LOCALAPPDATA/`yerelAd` when LOCALAPPDATA is non-empty, else home/`evAd`.
Sonuc<std::string> platformDizini(const std::string& yerelAd, const std::string& evAd);
// The override, else Zentrik or .zentrik in the platform's place.
Sonuc<std::string> ayarDizini();
// nullopt when an override is set: the former directory is then never used.
Sonuc<std::optional<std::string>> eskiAyarDizini();
// `dizin`/ajan.json, the settings file's path.
std::string ayarYolu(const std::string& dizin);
Sonuc<std::string> ayarYolu();

// errAyarDosyasiYok for a missing or incomplete file; read and decode errors unchanged.
Sonuc<Ayar> dosyadanAyar(const std::string& yol);
// The current settings, or a copy of the former directory's complete ones.
Sonuc<Ayar> ayarOku();
// Two-space indented JSON without a final line break; file 0600, directory 0700.
Hata ayarYaz(const std::string& sunucu, const std::string& belirtec, const std::string& ajanId);
// Removes the current file, then the former directory's; missing files are fine.
Hata ayarSil();

}  // namespace zentrik

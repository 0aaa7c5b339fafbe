// Files and directories by UTF-8 path. Directories are created with mode 0700
// and files with mode 0600; the platform's errors come back as Hata, and a
// missing file carries errDosyaYok along its chain.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "temel/akis.hpp"
#include "temel/hata.hpp"

namespace zentrik {

// Sentinel: the file or directory does not exist.
extern const Hata errDosyaYok;

enum class Nereden { bas, simdiki, son };

// An open file through the four operations the capped log needs, so that a
// substitute can stand in for it.
class Dosya {
  public:
    virtual ~Dosya() = default;
    virtual Hata Close() = 0;
    // The new position from the start of the file.
    virtual Sonuc<int64_t> Seek(int64_t konum, Nereden nereden) = 0;
    virtual Hata Truncate(int64_t boyut) = 0;
    virtual YazmaSonucu Write(std::string_view veri) = 0;
};

// The platform's path join: one separator between the parts, the result
// cleaned of doubled separators and of "." and ".." elements.
std::string yolBirlestir(std::string_view a, std::string_view b);
// The path without its last element.
std::string ustDizin(std::string_view yol);

// Opens for writing only, creating the file with mode 0600 when it is missing;
// neither truncated nor in append mode, the position at the start.
Sonuc<std::unique_ptr<Dosya>> yazmayaAc(const std::string& yol);

// Creates the directory and every missing parent with mode 0700; an existing
// directory is fine.
Hata dizinleriOlustur(const std::string& yol);
Sonuc<std::string> dosyaOku(const std::string& yol);
// Creates the file with mode 0600 or empties it (keeping its mode), writes
// everything and closes it.
Hata dosyaYaz(const std::string& yol, std::string_view veri);
// Replaces the file as a whole: writes `yol` + ".gecici" (mode 0600), flushes
// it to the disk and renames it over `yol`, the rename flushed too, so that a
// crash or a power cut leaves either the old or the new content. A rename
// that another program blocks for a moment (on Windows, one that has the old
// file open without sharing its removal) is tried again for about a second.
// A failed step removes the temporary file.
Hata dosyaDegistir(const std::string& yol, std::string_view veri);

// How far a write must have gone before it returns.
enum class Kalicilik {
    sistemde,  // handed to the system: it survives the program, not a power cut
    diskte,    // on the disk: it survives a power cut too
};

// Appends to the end of the file, creating it with mode 0600 when it is
// missing. On the disk, a file this call created has its folder flushed too,
// so that its name survives a power cut as well as its content.
Hata dosyayaEkle(const std::string& yol, std::string_view veri, Kalicilik kalicilik);
// Renames `eski` to `yeni`, replacing a file that is there.
Hata dosyaTasi(const std::string& eski, const std::string& yeni);
Hata dosyaSil(const std::string& yol);
Sonuc<int64_t> dosyaBoyutu(const std::string& yol);
// Cuts the file at `yol` to `boyut` bytes.
Hata dosyaKes(const std::string& yol, int64_t boyut);

}  // namespace zentrik

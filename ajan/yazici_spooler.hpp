// The spooler output's steps, written against the spooler operations on one
// printer queue so that they run on any system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ajan/spooler_takibi.hpp"
#include "ajan/yazici_turleri.hpp"
#include "temel/hata.hpp"

namespace zentrik {

// The spooler operations on one printer queue; one object serves one job.
class spoolerCagrilari {
  public:
    virtual ~spoolerCagrilari() = default;
    // Opens the named queue; later operations act on it.
    virtual Hata Ac(const std::string& yaziciAdi) = 0;
    // Starts a "RAW" document named "Zentrik fis".
    virtual Hata BelgeBasla() = 0;
    virtual void BelgeBitir() = 0;
    // Ready when the status cannot be read.
    virtual YaziciDurumu Durum() = 0;
    // Abandons the started document.
    virtual void Iptal() = 0;
    virtual void Kapat() = 0;
    virtual Hata SayfaBasla() = 0;
    virtual void SayfaBitir() = 0;
    // Hands the bytes (non-empty) to the document in one call; the count accepted.
    virtual Sonuc<size_t> Yaz(std::string_view veri) = 0;
};

// Prints the body as one single-page document, only to a queue that is ready. No error means the
// spooler accepted every byte and the document was ended.
Hata spoolerYaz(spoolerCagrilari& c, const std::string& yaziciAdi, std::string_view govde);

// The bits of a job's JOB_INFO_1 Status that tell where it stands, as
// winspool.h has them; every other bit is ignored.
inline constexpr uint32_t kIsHatali = 0x2;              // JOB_STATUS_ERROR
inline constexpr uint32_t kIsSiliniyor = 0x4;           // JOB_STATUS_DELETING
inline constexpr uint32_t kIsCevrimdisi = 0x20;         // JOB_STATUS_OFFLINE
inline constexpr uint32_t kIsKagitBitti = 0x40;         // JOB_STATUS_PAPEROUT
inline constexpr uint32_t kIsBasildi = 0x80;            // JOB_STATUS_PRINTED
inline constexpr uint32_t kIsSilindi = 0x100;           // JOB_STATUS_DELETED
inline constexpr uint32_t kIsEngellendi = 0x200;        // JOB_STATUS_BLOCKED_DEVQ
inline constexpr uint32_t kIsMudahaleBekliyor = 0x400;  // JOB_STATUS_USER_INTERVENTION
inline constexpr uint32_t kIsTamamlandi = 0x1000;       // JOB_STATUS_COMPLETE

// Where a Windows spooler job stands from its Status bits: printed first,
// then deleted, then paper, offline and error; `aciklama` is its pStatus.
IsHali winIsHali(uint32_t durum, std::string aciklama);

// What the printer enumeration's size query leads to: an error, an empty
// list without a second call, or a read into a buffer of the needed size.
enum class EnumOlcum { basarisiz, bos, oku };
EnumOlcum enumOlcumKarari(bool basarili, bool yetersizTampon, uint32_t gereken);

// A NUL-terminated UTF-16 text as the spooler gives it, in UTF-8; a lone
// surrogate keeps its code point in the three-byte form (WTF-8), so that the
// name converts back to the same units. Null gives the empty text.
std::string utf16Metin(const char16_t* metin);

}  // namespace zentrik

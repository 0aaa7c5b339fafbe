#include "ajan/yazici_windows.hpp"

#include <winspool.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "ajan/yazici.hpp"
#include "ajan/yazici_spooler.hpp"
#include "temel/metin.hpp"
#include "temel/sistem_windows.hpp"
#include "temel/winapi_windows.hpp"

namespace zentrik {

namespace {

Prosedur<decltype(::EnumPrintersW)> enumPrintersW{winspool, "EnumPrintersW"};
Prosedur<decltype(::GetPrinterW)> getPrinterW{winspool, "GetPrinterW"};
Prosedur<decltype(::OpenPrinterW)> openPrinterW{winspool, "OpenPrinterW"};
Prosedur<decltype(::ClosePrinter)> closePrinter{winspool, "ClosePrinter"};
Prosedur<decltype(::StartDocPrinterW)> startDocPrinterW{winspool, "StartDocPrinterW"};
Prosedur<decltype(::StartPagePrinter)> startPagePrinter{winspool, "StartPagePrinter"};
Prosedur<decltype(::WritePrinter)> writePrinter{winspool, "WritePrinter"};
Prosedur<decltype(::EndPagePrinter)> endPagePrinter{winspool, "EndPagePrinter"};
Prosedur<decltype(::EndDocPrinter)> endDocPrinter{winspool, "EndDocPrinter"};
Prosedur<decltype(::AbortPrinter)> abortPrinter{winspool, "AbortPrinter"};

// durumMetni decides with copies of these, so that it builds on any system.
static_assert(kDurumDuraklatildi == PRINTER_STATUS_PAUSED);
static_assert(kDurumHatali == PRINTER_STATUS_ERROR);
static_assert(kDurumKagitSikisti == PRINTER_STATUS_PAPER_JAM);
static_assert(kDurumKagitBitti == PRINTER_STATUS_PAPER_OUT);
static_assert(kDurumCevrimdisi == PRINTER_STATUS_OFFLINE);
static_assert(kDurumUlasilamaz == PRINTER_STATUS_NOT_AVAILABLE);
static_assert(kDurumKapakAcik == PRINTER_STATUS_DOOR_OPEN);
static_assert(kNitelikCevrimdisiCalis == PRINTER_ATTRIBUTE_WORK_OFFLINE);

// The local queues together with the connections to shared ones.
constexpr DWORD kListeBayraklari = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
constexpr DWORD kDuzey2 = 2;

// The record that starts a document: its name, no output file (the document
// goes to the printer's port) and the data type.
using docInfo1 = DOC_INFO_1W;

// Record i of a PRINTER_INFO_2 buffer, copied out so that its alignment does
// not matter; the caller keeps i inside the buffer.
PRINTER_INFO_2W kayit(const std::vector<std::byte>& tampon, size_t i) {
    PRINTER_INFO_2W k;
    std::memcpy(&k, tampon.data() + i * sizeof k, sizeof k);
    return k;
}

// One spooler job on one queue; the handle is zero until Ac succeeds.
class winSpooler final : public spoolerCagrilari {
  public:
    winSpooler() = default;
    winSpooler(const winSpooler&) = delete;
    winSpooler& operator=(const winSpooler&) = delete;
    ~winSpooler() override { Kapat(); }

    Hata Ac(const std::string& yaziciAdi) override {
        // The UTF-16 name would end at the NUL and name another queue.
        if (yaziciAdi.find('\0') != std::string::npos) {
            return Hata(winapiHataMetni(ERROR_INVALID_PARAMETER));
        }
        std::wstring ad = genis(yaziciAdi);
        HANDLE acilan = nullptr;
        if (!openPrinterW(ad.data(), &acilan, nullptr)) {
            const DWORD kod = GetLastError();
            return Hata("yazici acilamadi (" + kacisla(yaziciAdi) + "): " + winapiHataMetni(kod));
        }
        h = acilan;
        return {};
    }

    Hata BelgeBasla() override {
        wchar_t belgeAdi[] = L"Zentrik fis";
        wchar_t veriTuru[] = L"RAW";
        docInfo1 belge{belgeAdi, nullptr, veriTuru};
        if (startDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&belge)) == 0) {
            const DWORD kod = GetLastError();
            return Hata("belge baslatilamadi: " + winapiHataMetni(kod));
        }
        return {};
    }

    void BelgeBitir() override { endDocPrinter(h); }

    YaziciDurumu Durum() override { return spoolerDurumu(h); }

    void Iptal() override { abortPrinter(h); }

    void Kapat() override {
        if (h == nullptr) return;
        closePrinter(h);
        h = nullptr;
    }

    Hata SayfaBasla() override {
        if (!startPagePrinter(h)) {
            const DWORD kod = GetLastError();
            return Hata("sayfa baslatilamadi: " + winapiHataMetni(kod));
        }
        return {};
    }

    void SayfaBitir() override { endPagePrinter(h); }

    Sonuc<size_t> Yaz(std::string_view veri) override {
        // One call takes less than 4 GiB; a larger body shows as a short write.
        const auto uzunluk = static_cast<DWORD>(std::min<size_t>(veri.size(), MAXDWORD));
        DWORD kabul = 0;
        // WritePrinter only reads the bytes.
        if (!writePrinter(h, const_cast<char*>(veri.data()), uzunluk, &kabul)) {
            const DWORD kod = GetLastError();
            return hataDon(Hata("yaziciya yazilamadi: " + winapiHataMetni(kod)));
        }
        return size_t{kabul};
    }

  private:
    HANDLE h = nullptr;
};

}  // namespace

Sonuc<std::vector<Yazici>> yaziciListesiOku(const EnumPrintersFn& enumPrinters) {
    DWORD gereken = 0;
    DWORD sayi = 0;
    const BOOL olcum =
        enumPrinters(kListeBayraklari, nullptr, kDuzey2, nullptr, 0, &gereken, &sayi);
    const DWORD olcumHatasi = olcum ? ERROR_SUCCESS : GetLastError();
    switch (enumOlcumKarari(olcum != FALSE, olcumHatasi == ERROR_INSUFFICIENT_BUFFER, gereken)) {
        case EnumOlcum::basarisiz:
            return hataDon(Hata("EnumPrinters (olcum): " + winapiHataMetni(olcumHatasi)));
        case EnumOlcum::bos:
            return std::vector<Yazici>{};
        case EnumOlcum::oku:
            break;
    }

    // A printer added since the size query makes this call fail; the next
    // report tries again.
    std::vector<std::byte> tampon(gereken);
    const DWORD boyut = gereken;
    if (!enumPrinters(kListeBayraklari, nullptr, kDuzey2, reinterpret_cast<LPBYTE>(tampon.data()),
                      boyut, &gereken, &sayi)) {
        const DWORD kod = GetLastError();
        return hataDon(Hata("EnumPrinters: " + winapiHataMetni(kod)));
    }

    const size_t kayitlar = std::min<size_t>(sayi, tampon.size() / sizeof(PRINTER_INFO_2W));
    std::vector<Yazici> liste;
    liste.reserve(kayitlar);
    for (size_t i = 0; i < kayitlar; ++i) {
        const PRINTER_INFO_2W k = kayit(tampon, i);
        liste.push_back({utf16Metin(reinterpret_cast<const char16_t*>(k.pPrinterName)),
                         durumMetni(k.Status, k.Attributes)});
    }
    return liste;
}

YaziciDurumu spoolerDurumuOku(HANDLE yazici, const GetPrinterFn& getPrinter) {
    DWORD gereken = 0;
    getPrinter(yazici, kDuzey2, nullptr, 0, &gereken);
    if (gereken == 0) return YaziciDurumu::hazir;
    std::vector<std::byte> tampon(gereken);
    if (!getPrinter(yazici, kDuzey2, reinterpret_cast<LPBYTE>(tampon.data()), gereken, &gereken)) {
        return YaziciDurumu::hazir;
    }
    if (tampon.size() < sizeof(PRINTER_INFO_2W)) return YaziciDurumu::hazir;
    const PRINTER_INFO_2W k = kayit(tampon, 0);
    return durumMetni(k.Status, k.Attributes);
}

YaziciDurumu spoolerDurumu(HANDLE yazici) {
    return spoolerDurumuOku(yazici, std::ref(getPrinterW));
}

// Following the job to its end is not yet bound to the Windows spooler: the
// job counts as printed once its document has ended.
Hata spoolerBas(const Baglam&, const std::string& yaziciAdi, const std::string& govde) {
    winSpooler c;
    return spoolerYaz(c, yaziciAdi, govde);
}

Sonuc<std::vector<Yazici>> yaziciListesi() { return yaziciListesiOku(std::ref(enumPrintersW)); }

}  // namespace zentrik

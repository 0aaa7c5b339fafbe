#include "ajan/yazici_windows.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "temel/winapi_windows.hpp"

namespace zentrik {
namespace {

using ::testing::ElementsAre;

struct Kuyruk {
    std::optional<std::wstring> ad;  // none: a null name pointer
    DWORD durum = 0;
    DWORD nitelikler = 0;
};

// Lays the queues out as the spooler does, at `taban`: the records back to
// back from the start of the buffer, then the texts they point to.
std::vector<BYTE> kuyrukTamponu(const std::vector<Kuyruk>& kuyruklar, BYTE* taban) {
    size_t boyut = kuyruklar.size() * sizeof(PRINTER_INFO_2W);
    for (const Kuyruk& k : kuyruklar) {
        if (k.ad) boyut += (k.ad->size() + 1) * sizeof(wchar_t);
    }
    std::vector<BYTE> tampon(boyut);
    size_t metinYeri = kuyruklar.size() * sizeof(PRINTER_INFO_2W);
    for (size_t i = 0; i < kuyruklar.size(); ++i) {
        PRINTER_INFO_2W kayit{};
        kayit.Status = kuyruklar[i].durum;
        kayit.Attributes = kuyruklar[i].nitelikler;
        if (const auto& ad = kuyruklar[i].ad) {
            std::memcpy(tampon.data() + metinYeri, ad->c_str(), (ad->size() + 1) * sizeof(wchar_t));
            if (taban != nullptr) kayit.pPrinterName = reinterpret_cast<LPWSTR>(taban + metinYeri);
            metinYeri += (ad->size() + 1) * sizeof(wchar_t);
        }
        std::memcpy(tampon.data() + i * sizeof kayit, &kayit, sizeof kayit);
    }
    return tampon;
}

// A spooler that answers EnumPrintersW from a list of queues and records the calls.
struct SahteSpooler {
    std::vector<Kuyruk> kuyruklar;
    std::optional<DWORD> olcumHatasi;     // the size query fails with this, not "buffer too small"
    std::optional<DWORD> okumaHatasi;     // the read fails with this
    std::optional<DWORD> bildirilenSayi;  // the count returned, when not the true one
    std::vector<DWORD> boyutlar;          // the buffer size of each call

    EnumPrintersFn fn() {
        return [this](DWORD bayraklar, LPWSTR ad, DWORD duzey, LPBYTE tampon, DWORD boyut,
                      LPDWORD gereken, LPDWORD sayi) -> BOOL {
            EXPECT_EQ(bayraklar, 6u);
            EXPECT_EQ(ad, nullptr);
            EXPECT_EQ(duzey, 2u);
            boyutlar.push_back(boyut);
            const std::vector<BYTE> dolu = kuyrukTamponu(kuyruklar, tampon);
            *gereken = static_cast<DWORD>(dolu.size());
            *sayi = 0;
            if (tampon == nullptr) {
                SetLastError(olcumHatasi.value_or(ERROR_INSUFFICIENT_BUFFER));
                return FALSE;
            }
            if (okumaHatasi) {
                SetLastError(*okumaHatasi);
                return FALSE;
            }
            EXPECT_EQ(boyut, dolu.size());
            std::memcpy(tampon, dolu.data(), std::min<size_t>(boyut, dolu.size()));
            *sayi = bildirilenSayi.value_or(static_cast<DWORD>(kuyruklar.size()));
            return TRUE;
        };
    }
};

TEST(YaziciListesiOku, KuyruklarSpoolerSirasiylaKelimeleriyle) {
    SahteSpooler s;
    s.kuyruklar = {{L"Mutfak", 0x80, 0}, {std::nullopt, 0, 0}, {L"Kasa \u00c7ay", 0x10, 0x400}};
    const Sonuc<std::vector<Yazici>> liste = yaziciListesiOku(s.fn());
    ASSERT_TRUE(liste) << liste.error().metin();
    EXPECT_THAT(*liste, ElementsAre(Yazici{"Mutfak", YaziciDurumu::cevrimdisi},
                                    Yazici{"", YaziciDurumu::hazir},
                                    Yazici{"Kasa \xc3\x87"
                                           "ay",
                                           YaziciDurumu::kagitYok}));
    EXPECT_THAT(s.boyutlar, ElementsAre(0u, s.boyutlar.back()));
}

TEST(YaziciListesiOku, YaziciYoksaTekCagri) {
    SahteSpooler s;
    const Sonuc<std::vector<Yazici>> liste = yaziciListesiOku(s.fn());
    ASSERT_TRUE(liste);
    EXPECT_TRUE(liste->empty());
    EXPECT_EQ(s.boyutlar.size(), 1u);
}

TEST(YaziciListesiOku, OlcumHatasiListeVermez) {
    SahteSpooler s;
    s.kuyruklar = {{L"Kasa"}};
    s.olcumHatasi = RPC_S_SERVER_UNAVAILABLE;
    const Sonuc<std::vector<Yazici>> liste = yaziciListesiOku(s.fn());
    ASSERT_FALSE(liste);
    EXPECT_EQ(liste.error().metin(),
              "EnumPrinters (olcum): " + winapiHataMetni(RPC_S_SERVER_UNAVAILABLE));
    EXPECT_EQ(s.boyutlar.size(), 1u);
}

TEST(YaziciListesiOku, OkumaHatasiIkinciDenemeYapmaz) {
    SahteSpooler s;
    s.kuyruklar = {{L"Kasa"}};
    s.okumaHatasi = ERROR_INSUFFICIENT_BUFFER;  // a queue was added in between
    const Sonuc<std::vector<Yazici>> liste = yaziciListesiOku(s.fn());
    ASSERT_FALSE(liste);
    EXPECT_EQ(liste.error().metin(), "EnumPrinters: " + winapiHataMetni(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(s.boyutlar.size(), 2u);
}

TEST(YaziciListesiOku, TamponunDisindakiKayitOkunmaz) {
    SahteSpooler s;
    s.kuyruklar = {{L"A", 0x1}, {L"B", 0}};
    s.bildirilenSayi = 1000;
    const Sonuc<std::vector<Yazici>> liste = yaziciListesiOku(s.fn());
    ASSERT_TRUE(liste);
    EXPECT_THAT(*liste,
                ElementsAre(Yazici{"A", YaziciDurumu::hata}, Yazici{"B", YaziciDurumu::hazir}));
}

// GetPrinterW answering with the record of one queue, or failing.
struct SahteKuyruk {
    std::optional<Kuyruk> kuyruk;  // none: both calls fail
    DWORD kisaltma = 0;            // the size reported falls short of the record by this much
    int cagri = 0;

    GetPrinterFn fn() {
        return [this](HANDLE yazici, DWORD duzey, LPBYTE tampon, DWORD boyut,
                      LPDWORD gereken) -> BOOL {
            EXPECT_EQ(yazici, reinterpret_cast<HANDLE>(0x1234));
            EXPECT_EQ(duzey, 2u);
            ++cagri;
            if (!kuyruk) {
                *gereken = 0;
                SetLastError(ERROR_INVALID_HANDLE);
                return FALSE;
            }
            const std::vector<BYTE> dolu = kuyrukTamponu({*kuyruk}, tampon);
            *gereken = static_cast<DWORD>(dolu.size()) - kisaltma;
            if (tampon == nullptr || boyut < *gereken) {
                SetLastError(ERROR_INSUFFICIENT_BUFFER);
                return FALSE;
            }
            std::memcpy(tampon, dolu.data(), *gereken);
            return TRUE;
        };
    }
};

TEST(SpoolerDurumuOku, KayittakiBitlerdenKelime) {
    SahteKuyruk k;
    k.kuyruk = Kuyruk{L"Kasa", 0x400000, 0};
    EXPECT_EQ(spoolerDurumuOku(reinterpret_cast<HANDLE>(0x1234), k.fn()), YaziciDurumu::hata);
    EXPECT_EQ(k.cagri, 2);
    k.kuyruk = Kuyruk{L"Kasa", 0, 0x400};
    EXPECT_EQ(spoolerDurumuOku(reinterpret_cast<HANDLE>(0x1234), k.fn()), YaziciDurumu::cevrimdisi);
}

TEST(SpoolerDurumuOku, OkunamayanDurumHazirdir) {
    SahteKuyruk k;
    EXPECT_EQ(spoolerDurumuOku(reinterpret_cast<HANDLE>(0x1234), k.fn()), YaziciDurumu::hazir);
    EXPECT_EQ(k.cagri, 1);

    // A reported size smaller than one record: the status bits that did fit
    // are not taken from a record that ends past the buffer.
    SahteKuyruk kisa;
    kisa.kuyruk = Kuyruk{std::nullopt, 0x10, 0};
    kisa.kisaltma = 8;
    EXPECT_EQ(spoolerDurumuOku(reinterpret_cast<HANDLE>(0x1234), kisa.fn()), YaziciDurumu::hazir);
    EXPECT_EQ(kisa.cagri, 2);

    // The real spooler, with a handle of no queue.
    EXPECT_EQ(spoolerDurumu(nullptr), YaziciDurumu::hazir);
}

}  // namespace
}  // namespace zentrik

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "ajan/simge.hpp"
#include "ajan/tepsi.hpp"
#include "temel/metin.hpp"
#include "temel/sinyal_windows.hpp"
#include "temel/sistem_windows.hpp"

namespace zentrik {

namespace {

Prosedur<decltype(::Shell_NotifyIconW)> shellNotifyIconW{shell32, "Shell_NotifyIconW"};
Prosedur<decltype(::RegisterWindowMessageW)> registerWindowMessageW{user32,
                                                                    "RegisterWindowMessageW"};
Prosedur<decltype(::PostMessageW)> postMessageW{user32, "PostMessageW"};
Prosedur<decltype(::GetSystemMetrics)> getSystemMetrics{user32, "GetSystemMetrics"};
Prosedur<decltype(::CreateIconIndirect)> createIconIndirect{user32, "CreateIconIndirect"};
Prosedur<decltype(::DestroyIcon)> destroyIcon{user32, "DestroyIcon"};
Prosedur<decltype(::CreateDIBSection)> createDIBSection{gdi32, "CreateDIBSection"};
Prosedur<decltype(::CreateBitmap)> createBitmap{gdi32, "CreateBitmap"};
Prosedur<decltype(::DeleteObject)> deleteObject{gdi32, "DeleteObject"};

constexpr UINT guncelleIletisi = WM_APP + 1;
constexpr UINT simgeNo = 1;

// An icon of the small size the notification area uses, from the drawn pixels:
// the colour bitmap carries the alpha, the mask is left all opaque.
HICON simgeCiz(Renk renk) {
    const int boyut = getSystemMetrics(SM_CXSMICON) >= 32 ? 32 : 16;
    const std::vector<uint32_t> pikseller = yaziciSimgesi(boyut, renk);
    BITMAPINFO bilgi{};
    bilgi.bmiHeader.biSize = sizeof bilgi.bmiHeader;
    bilgi.bmiHeader.biWidth = boyut;
    bilgi.bmiHeader.biHeight = -boyut;  // rows from the top
    bilgi.bmiHeader.biPlanes = 1;
    bilgi.bmiHeader.biBitCount = 32;
    bilgi.bmiHeader.biCompression = BI_RGB;
    void* bitler = nullptr;
    const HBITMAP renkli = createDIBSection(nullptr, &bilgi, DIB_RGB_COLORS, &bitler, nullptr, 0);
    if (renkli == nullptr) return nullptr;
    std::copy(pikseller.begin(), pikseller.end(), static_cast<uint32_t*>(bitler));
    // One bit a pixel, each row padded to 16 bits.
    const std::vector<uint8_t> sifirlar(static_cast<size_t>((boyut + 15) / 16 * 2 * boyut), 0);
    const HBITMAP maske = createBitmap(boyut, boyut, 1, 1, sifirlar.data());
    ICONINFO ii{};
    ii.fIcon = TRUE;
    ii.hbmMask = maske;
    ii.hbmColor = renkli;
    const HICON simge = maske != nullptr ? createIconIndirect(&ii) : nullptr;
    deleteObject(renkli);
    if (maske != nullptr) deleteObject(maske);
    return simge;
}

// The icon on the session window. The loop only stores the newest state and
// posts a wake-up, so a slow or absent notification area never holds it up;
// the shell calls happen on the window's thread, and once at the end on the
// run sequence's.
class Tepsi {
  public:
    Tepsi(HWND pencere, Gunluk& gunluk)
        : pencere_(pencere),
          gunluk_(gunluk),
          gorevCubugu_(registerWindowMessageW(L"TaskbarCreated")) {}

    void yayinla(const DurumBilgisi& d) {
        {
            std::lock_guard kilit(durumMu_);
            durum_ = d;
        }
        // Nothing is lost when the post fails: its queue is full, and an update
        // already waiting in it shows the newest state.
        static_cast<void>(postMessageW(pencere_, guncelleIletisi, 0, 0));
    }

    std::optional<LRESULT> ileti(UINT mesaj) {
        if (mesaj == guncelleIletisi) {
            goster();
            return 0;
        }
        // Explorer restarted, or the notification area appeared after the agent.
        if (gorevCubugu_ != 0 && mesaj == gorevCubugu_) {
            {
                std::lock_guard kilit(kabukMu_);
                eklendi_ = false;
            }
            goster();
            return 0;
        }
        return std::nullopt;
    }

    void kapat() {
        std::lock_guard kilit(kabukMu_);
        bitti_ = true;
        if (eklendi_) {
            NOTIFYICONDATAW n = veri();
            static_cast<void>(shellNotifyIconW(NIM_DELETE, &n));
            eklendi_ = false;
        }
        if (simge_ != nullptr) destroyIcon(simge_);
        simge_ = nullptr;
    }

  private:
    NOTIFYICONDATAW veri() const {
        NOTIFYICONDATAW n{};
        n.cbSize = sizeof n;
        n.hWnd = pencere_;
        n.uID = simgeNo;
        return n;
    }

    void goster() {
        DurumBilgisi d;
        {
            std::lock_guard kilit(durumMu_);
            d = durum_;
        }
        const DurumGorunumu g = durumGorunumu(d);
        std::lock_guard kilit(kabukMu_);
        if (bitti_) return;
        NOTIFYICONDATAW n = veri();
        n.uFlags = NIF_TIP;
        const std::u16string ipucu = utf16ya(g.ipucu);
        std::transform(ipucu.begin(),
                       ipucu.begin() + static_cast<ptrdiff_t>(std::min(ipucu.size(), ipucuSiniri)),
                       n.szTip, [](char16_t c) { return static_cast<wchar_t>(c); });
        const HICON yeni = simgeCiz(g.renk);
        if (yeni == nullptr) {
            birKezYaz("bildirim alani simgesi cizilemedi");
        } else {
            n.uFlags |= NIF_ICON;
            n.hIcon = yeni;
        }
        if (!eklendi_) {
            eklendi_ = shellNotifyIconW(NIM_ADD, &n) != FALSE;
            if (!eklendi_) birKezYaz("bildirim alanina simge eklenemedi; simgesiz devam ediliyor");
        } else if (shellNotifyIconW(NIM_MODIFY, &n) == FALSE) {
            birKezYaz("bildirim alani simgesi guncellenemedi");
        }
        if (simge_ != nullptr) destroyIcon(simge_);
        simge_ = yeni;
    }

    // The icon is a convenience: one line in the log is enough to explain its absence.
    void birKezYaz(std::string_view satir) {
        if (hataYazildi_) return;
        hataYazildi_ = true;
        gunluk_.yaz(satir);
    }

    const HWND pencere_;
    Gunluk& gunluk_;
    const UINT gorevCubugu_;  // 0 when the message could not be registered

    std::mutex durumMu_;
    DurumBilgisi durum_;

    std::mutex kabukMu_;  // the shell calls and what they leave
    bool eklendi_ = false;
    bool bitti_ = false;
    bool hataYazildi_ = false;
    HICON simge_ = nullptr;
};

// One icon for the process; it outlives every thread that could still call it.
Tepsi* tepsi = nullptr;

}  // namespace

DurumYayinciFn tepsiAc(Gunluk& gunluk) {
    const HWND pencere = oturumPenceresi();
    if (pencere == nullptr) {
        gunluk.yaz("bildirim alani simgesi yok: oturum penceresi acilamadi");
        return {};
    }
    tepsi = new Tepsi(pencere, gunluk);
    oturumPenceresiIsleyicisi(
        [t = tepsi](HWND, UINT mesaj, WPARAM, LPARAM) { return t->ileti(mesaj); });
    return [t = tepsi](const DurumBilgisi& d) { t->yayinla(d); };
}

void tepsiKapat() {
    if (tepsi != nullptr) tepsi->kapat();
}

}  // namespace zentrik

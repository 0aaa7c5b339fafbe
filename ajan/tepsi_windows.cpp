#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "ajan/durum_gorunumu.hpp"
#include "ajan/durum_metni.hpp"
#include "ajan/simge.hpp"
#include "ajan/tepsi.hpp"
#include "ajan/tepsi_windows.hpp"
#include "temel/metin.hpp"
#include "temel/oturum_penceresi_windows.hpp"
#include "temel/sinyal_windows.hpp"
#include "temel/sistem_windows.hpp"
#include "temel/winapi_windows.hpp"

namespace zentrik {

namespace {

Prosedur<decltype(::Shell_NotifyIconW)> shellNotifyIconW{shell32, "Shell_NotifyIconW"};
Prosedur<decltype(::ShellExecuteExW)> shellExecuteExW{shell32, "ShellExecuteExW"};
Prosedur<decltype(::RegisterWindowMessageW)> registerWindowMessageW{user32,
                                                                    "RegisterWindowMessageW"};
Prosedur<decltype(::PostMessageW)> postMessageW{user32, "PostMessageW"};
Prosedur<decltype(::GetSystemMetrics)> getSystemMetrics{user32, "GetSystemMetrics"};
Prosedur<decltype(::CreateIconIndirect)> createIconIndirect{user32, "CreateIconIndirect"};
Prosedur<decltype(::DestroyIcon)> destroyIcon{user32, "DestroyIcon"};
Prosedur<decltype(::CreateDIBSection)> createDIBSection{gdi32, "CreateDIBSection"};
Prosedur<decltype(::CreateBitmap)> createBitmap{gdi32, "CreateBitmap"};
Prosedur<decltype(::DeleteObject)> deleteObject{gdi32, "DeleteObject"};
Prosedur<decltype(::CreatePopupMenu)> createPopupMenu{user32, "CreatePopupMenu"};
Prosedur<decltype(::AppendMenuW)> appendMenuW{user32, "AppendMenuW"};
Prosedur<decltype(::DestroyMenu)> destroyMenu{user32, "DestroyMenu"};
Prosedur<decltype(::TrackPopupMenu)> trackPopupMenu{user32, "TrackPopupMenu"};
Prosedur<decltype(::SetForegroundWindow)> setForegroundWindow{user32, "SetForegroundWindow"};
Prosedur<decltype(::GetCursorPos)> getCursorPos{user32, "GetCursorPos"};
Prosedur<decltype(::MessageBoxW)> messageBoxW{user32, "MessageBoxW"};

constexpr UINT guncelleIletisi = WM_APP + 1;
constexpr UINT simgeIletisi = WM_APP + 2;  // the icon's clicks and keys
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

// Where the menu opens: the icon's anchor that a current shell sends with the
// event, else the pointer.
POINT menuKonumu(WPARAM w, bool surum4) {
    if (surum4) {
        return {static_cast<short>(LOWORD(w)), static_cast<short>(HIWORD(w))};
    }
    POINT p{};
    // A failure leaves the menu in the corner; it still opens.
    static_cast<void>(getCursorPos(&p));
    return p;
}

// Opens `yol` with the program that its type, or the class `sinif`, names.
// Nothing when the program started, else the shell's code for the failure.
std::optional<INT_PTR> kabuklaAc(const std::wstring& yol, const wchar_t* sinif) {
    SHELLEXECUTEINFOW bilgi{};
    bilgi.cbSize = sizeof bilgi;
    bilgi.fMask = SEE_MASK_FLAG_NO_UI | (sinif != nullptr ? SEE_MASK_CLASSNAME : 0);
    bilgi.lpVerb = L"open";
    bilgi.lpFile = yol.c_str();
    bilgi.lpClass = sinif;
    bilgi.nShow = SW_SHOWNORMAL;
    if (shellExecuteExW(&bilgi) != FALSE) return std::nullopt;
    return reinterpret_cast<INT_PTR>(bilgi.hInstApp);
}

}  // namespace

HMENU tepsiMenusu() {
    const HMENU menu = createPopupMenu();
    if (menu == nullptr) return nullptr;
    const std::pair<TepsiKomutu, const wchar_t*> ogeler[] = {
        {TepsiKomutu::durum, L"Durum"},
        {TepsiKomutu::gunlukAc, L"Günlüğü aç"},
        {TepsiKomutu::cikis, L"Çıkış"},
    };
    for (const auto& [komut, metin] : ogeler) {
        if (appendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(komut), metin) == FALSE) {
            destroyMenu(menu);
            return nullptr;
        }
    }
    return menu;
}

bool durumPenceresiAc(const std::string& metin) {
    try {
        std::thread([g = genis(metin)] {
            // A box that cannot be shown has nobody to be shown to (no desktop).
            static_cast<void>(messageBoxW(nullptr, g.c_str(), durumPenceresiBasligi,
                                          MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND));
        }).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

// The icon on the session window. The loop only stores the newest state and
// posts a wake-up, so a slow or absent notification area never holds it up.
// Every shell call happens on the window's thread, without a lock held, so a
// message that the shell dispatches meanwhile (the session's end) finds
// nothing locked. The menu's work that may take long (the status window,
// opening the log) runs on threads of its own, so the window keeps answering
// the session's end.
class Tepsi::Ic : public std::enable_shared_from_this<Tepsi::Ic> {
  public:
    Ic(OturumPenceresi& pencere, Gunluk& gunluk, AjanKunyesi kunye, std::function<void()> durdur)
        : pencere_(pencere),
          gunluk_(gunluk),
          kunye_(std::move(kunye)),
          durdur_(std::move(durdur)),
          gorevCubugu_(registerWindowMessageW(L"TaskbarCreated")),
          durumIstegi_(registerWindowMessageW(durumGosterIletisiAdi)) {}

    void aboneOl() {
        aboneNo_ = pencere_.aboneOl([ic = shared_from_this()](UINT mesaj, WPARAM w, LPARAM l) {
            return ic->ileti(mesaj, w, l);
        });
    }

    void yayinla(const DurumBilgisi& d) {
        {
            std::lock_guard kilit(durumMu_);
            durum_ = d;
        }
        // Nothing is lost when the post fails: its queue is full, and an update
        // already waiting in it shows the newest state.
        static_cast<void>(postMessageW(pencere_.tutamac(), guncelleIletisi, 0, 0));
    }

    // On the window's thread: after it, the icon is gone for good and
    // nothing more is logged.
    void kapat() {
        pencere_.pencereIpliginde([this] {
            pencere_.aboneliktenCik(aboneNo_);
            simgeyiKaldir();
            std::lock_guard kilit(yazMu_);
            bitti_ = true;
        });
    }

  private:
    std::optional<LRESULT> ileti(UINT mesaj, WPARAM w, LPARAM l) {
        if (mesaj == guncelleIletisi) {
            goster();
            return 0;
        }
        if (mesaj == simgeIletisi) {
            simgeOlayi(LOWORD(l), w);
            return 0;
        }
        // The icon goes before the window waits for the run to end.
        if (mesaj == WM_ENDSESSION && w != FALSE) {
            simgeyiKaldir();
            return 0;
        }
        // Explorer restarted, or the notification area appeared after the agent.
        if (gorevCubugu_ != 0 && mesaj == gorevCubugu_) {
            eklendi_ = false;
            goster();
            return 0;
        }
        if (durumIstegi_ != 0 && mesaj == durumIstegi_) {
            durumuGoster();
            return 0;
        }
        return std::nullopt;
    }

    // A current shell (version 4) sends WM_CONTEXTMENU for the right button
    // and the menu key alike, after WM_RBUTTONUP; an older one only the latter.
    void simgeOlayi(UINT olay, WPARAM w) {
        if (olay != (surum4_ ? WM_CONTEXTMENU : WM_RBUTTONUP)) return;
        const HMENU menu = tepsiMenusu();
        if (menu == nullptr) {
            birKezYaz(menuHatasiYazildi_, "bildirim alani menusu olusturulamadi");
            return;
        }
        const HWND h = pencere_.tutamac();
        const POINT p = menuKonumu(w, surum4_);
        // Without the foreground the menu would not close when the user
        // clicks elsewhere; the message posted after it keeps the next click
        // on the icon from being lost.
        static_cast<void>(setForegroundWindow(h));
        const auto secilen = static_cast<UINT>(trackPopupMenu(
            menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, p.x, p.y, 0, h, nullptr));
        static_cast<void>(postMessageW(h, WM_NULL, 0, 0));
        destroyMenu(menu);
        komut(static_cast<TepsiKomutu>(secilen));
    }

    void komut(TepsiKomutu k) {
        switch (k) {
            case TepsiKomutu::durum:
                durumuGoster();
                return;
            case TepsiKomutu::gunlukAc:
                gunluguAc();
                return;
            case TepsiKomutu::cikis:
                durdur_();
                return;
        }
    }

    void durumuGoster() {
        if (!durumPenceresiAc(durumMetni(kunye_, sonDurum()))) {
            birKezYaz(menuHatasiYazildi_, "durum penceresi acilamadi");
        }
    }

    // The program may take its time to start: the window does not wait for
    // it, and a failure is logged rather than shown.
    void gunluguAc() {
        try {
            std::thread([ic = shared_from_this(), yol = genis(kunye_.gunlukDosyasi)] {
                // Some machines bind nothing to ".log"; the program for text files opens it then.
                std::optional<INT_PTR> hata = kabuklaAc(yol, nullptr);
                if (hata == SE_ERR_NOASSOC) hata = kabuklaAc(yol, L"txtfile");
                if (hata) {
                    ic->birKezYaz(ic->gunlukHatasiYazildi_,
                                  "gunluk dosyasi acilamadi: ShellExecuteExW sonucu " +
                                      std::to_string(*hata));
                }
            }).detach();
        } catch (const std::system_error& e) {
            birKezYaz(gunlukHatasiYazildi_, std::string("gunluk dosyasi acilamadi: ") + e.what());
        }
    }

    DurumBilgisi sonDurum() {
        std::lock_guard kilit(durumMu_);
        return durum_;
    }

    NOTIFYICONDATAW veri() const {
        NOTIFYICONDATAW n{};
        n.cbSize = sizeof n;
        n.hWnd = pencere_.tutamac();
        n.uID = simgeNo;
        return n;
    }

    void goster() {
        if (kaldirildi_) return;
        const DurumGorunumu g = durumGorunumu(sonDurum());
        NOTIFYICONDATAW n = veri();
        // A current shell shows the tooltip only when asked to.
        n.uFlags = NIF_MESSAGE | NIF_TIP | NIF_SHOWTIP;
        n.uCallbackMessage = simgeIletisi;
        const std::u16string ipucu = utf16ya(g.ipucu);
        std::transform(ipucu.begin(),
                       ipucu.begin() + static_cast<ptrdiff_t>(std::min(ipucu.size(), ipucuSiniri)),
                       n.szTip, [](char16_t c) { return static_cast<wchar_t>(c); });
        const HICON yeni = simgeCiz(g.renk);
        if (yeni == nullptr) {
            birKezYaz(simgeHatasiYazildi_, "bildirim alani simgesi cizilemedi");
        } else {
            n.uFlags |= NIF_ICON;
            n.hIcon = yeni;
        }
        if (!eklendi_) {
            ekle(n);
        } else if (shellNotifyIconW(NIM_MODIFY, &n) == FALSE) {
            birKezYaz(simgeHatasiYazildi_, "bildirim alani simgesi guncellenemedi");
        }
        if (simge_ != nullptr) destroyIcon(simge_);
        simge_ = yeni;
    }

    // The icon asks for the current shell's events; an older shell refuses
    // and sends its own.
    void ekle(NOTIFYICONDATAW& n) {
        eklendi_ = shellNotifyIconW(NIM_ADD, &n) != FALSE;
        if (!eklendi_) {
            birKezYaz(simgeHatasiYazildi_,
                      "bildirim alanina simge eklenemedi; simgesiz devam ediliyor");
            return;
        }
        n.uVersion = NOTIFYICON_VERSION_4;
        surum4_ = shellNotifyIconW(NIM_SETVERSION, &n) != FALSE;
    }

    void simgeyiKaldir() {
        kaldirildi_ = true;
        if (eklendi_) {
            NOTIFYICONDATAW n = veri();
            static_cast<void>(shellNotifyIconW(NIM_DELETE, &n));
            eklendi_ = false;
        }
        if (simge_ != nullptr) destroyIcon(simge_);
        simge_ = nullptr;
    }

    // The icon is a convenience: one line in the log is enough to explain the
    // absence of each of its parts.
    void birKezYaz(bool& yazildi, std::string_view satir) {
        std::lock_guard kilit(yazMu_);
        if (yazildi || bitti_) return;
        yazildi = true;
        gunluk_.yaz(satir);
    }

    OturumPenceresi& pencere_;
    Gunluk& gunluk_;
    const AjanKunyesi kunye_;
    const std::function<void()> durdur_;
    const UINT gorevCubugu_;  // 0 when the message could not be registered
    const UINT durumIstegi_;  // likewise
    int aboneNo_ = 0;

    std::mutex durumMu_;
    DurumBilgisi durum_;

    std::mutex yazMu_;  // what has been logged, and whether logging is over
    bool bitti_ = false;
    bool simgeHatasiYazildi_ = false;
    bool menuHatasiYazildi_ = false;
    bool gunlukHatasiYazildi_ = false;

    // Only the window's thread reads and writes these.
    bool eklendi_ = false;
    bool kaldirildi_ = false;
    HICON simge_ = nullptr;
    bool surum4_ = false;
};

// Without a session window the claim has said why in the log; the agent goes
// on without the icon.
Tepsi::Tepsi(Gunluk& gunluk, AjanKunyesi kunye, Bildirimler* bildirimler) {
    OturumPenceresi* pencere = bildirimler != nullptr ? bildirimler->pencere() : nullptr;
    if (pencere == nullptr) return;
    ic_ = std::make_shared<Ic>(*pencere, gunluk, std::move(kunye),
                               [bildirimler] { bildirimler->durdur(); });
    ic_->aboneOl();
}

Tepsi::~Tepsi() {
    if (ic_ != nullptr) ic_->kapat();
}

DurumYayinciFn Tepsi::yayinci() const {
    if (ic_ == nullptr) return {};
    return [ic = ic_](const DurumBilgisi& d) { ic->yayinla(d); };
}

}  // namespace zentrik

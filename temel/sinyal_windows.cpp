#include "temel/sinyal_windows.hpp"

#include <windows.h>

#include <mutex>
#include <optional>

#include "temel/gizli_pencere_windows.hpp"
#include "temel/sinyal.hpp"
#include "temel/sistem_windows.hpp"

namespace zentrik {

namespace {

Prosedur<decltype(::ShutdownBlockReasonCreate)> shutdownBlockReasonCreate{
    user32, "ShutdownBlockReasonCreate"};
Prosedur<decltype(::ReplyMessage)> replyMessage{user32, "ReplyMessage"};

constexpr wchar_t kPencereSinifi[] = L"ZentrikAjanOturum";

std::mutex mu;
std::optional<Baglam> izlenen;
// Manual reset: once the run is over, every waiting handler may return.
HANDLE bittiOlayi = CreateEventW(nullptr, TRUE, FALSE, nullptr);
// Whether the end of the session is being answered, and when it has been.
bool oturumBitiyor = false;
HANDLE yanitlandiOlayi = CreateEventW(nullptr, TRUE, FALSE, nullptr);
PencereIsleyici ekIsleyici;

// The session's end reaches only top-level windows once user32 or gdi32 is
// loaded, never the console handler. Agreeing to it stops the run as Ctrl+C
// does; the system ends the process once the end message has been answered,
// so that answer waits until the run sequence has finished its job, delivered
// the result and closed the log. Each answer goes out before the process may
// end: a process that vanishes while the system waits for its agreement would
// call the session's end off.
std::optional<LRESULT> oturumIletisi(HWND h, UINT mesaj, WPARAM w, LPARAM l) {
    if (mesaj == WM_QUERYENDSESSION) {
        replyMessage(TRUE);
        calismayiDurdur();
        return TRUE;
    }
    if (mesaj == WM_ENDSESSION && w != FALSE) {
        {
            std::lock_guard kilit(mu);
            oturumBitiyor = true;
        }
        calismayiDurdur();
        // Asks Windows not to end the process after its few seconds of grace.
        // Without it (Wine has none) the wait is the same, only unannounced.
        static_cast<void>(shutdownBlockReasonCreate(h, L"Zentrik Ajan elindeki isi bitiriyor"));
        WaitForSingleObject(bittiOlayi, INFINITE);
        replyMessage(0);
        SetEvent(yanitlandiOlayi);
        return 0;
    }
    PencereIsleyici ek;
    {
        std::lock_guard kilit(mu);
        ek = ekIsleyici;
    }
    if (ek) return ek(h, mesaj, w, l);
    return std::nullopt;
}

}  // namespace

// Cancelling is idempotent: the first notification cancels, later ones change nothing.
void calismayiDurdur() {
    std::optional<Baglam> b;
    {
        std::lock_guard kilit(mu);
        b = izlenen;
    }
    if (b) b->iptal();
}

// Runs on a thread that the system starts for each notification. Returning
// TRUE claims the notification, so later ones do not end the process. After
// close, logoff and shutdown the system ends the process as soon as the
// handler returns (or after its own grace period), so the handler waits until
// the run sequence has finished its job and its result delivery.
BOOL WINAPI konsolOlayi(DWORD tur) {
    calismayiDurdur();
    if (tur == CTRL_CLOSE_EVENT || tur == CTRL_LOGOFF_EVENT || tur == CTRL_SHUTDOWN_EVENT) {
        WaitForSingleObject(bittiOlayi, INFINITE);
    }
    return TRUE;
}

// One window for the process, however often the notifications are claimed.
const Sonuc<HWND>& oturumPenceresiAc() {
    static const Sonuc<HWND> pencere = gizliPencereAc(kPencereSinifi, oturumIletisi);
    return pencere;
}

HWND oturumPenceresi() { return oturumPenceresiAc().value_or(nullptr); }

void oturumPenceresiIsleyicisi(PencereIsleyici isleyici) {
    std::lock_guard kilit(mu);
    ekIsleyici = std::move(isleyici);
}

Hata bildirimleriYakala(const Baglam& b) {
    {
        std::lock_guard kilit(mu);
        izlenen = b;
    }
    SetConsoleCtrlHandler(konsolOlayi, TRUE);
    const Sonuc<HWND>& pencere = oturumPenceresiAc();
    if (!pencere) return Hata::sar("oturum sonu bildirilmeyecek: ", pencere.error());
    return {};
}

void calismaBitti() { SetEvent(bittiOlayi); }

void surecBitir(int kod) {
    bool bekle = false;
    {
        std::lock_guard kilit(mu);
        bekle = oturumBitiyor;
    }
    if (bekle) WaitForSingleObject(yanitlandiOlayi, INFINITE);
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(kod));
    // Only a process without the right to end itself gets here.
    ExitProcess(static_cast<UINT>(kod));
}

}  // namespace zentrik

#include "temel/sinyal_windows.hpp"

#include <windows.h>

#include <mutex>
#include <optional>

#include "temel/sinyal.hpp"

namespace zentrik {

namespace {

std::mutex mu;
std::optional<Baglam> izlenen;
// Manual reset: once the run is over, every waiting handler may return.
HANDLE bittiOlayi = CreateEventW(nullptr, TRUE, FALSE, nullptr);

}  // namespace

// Runs on a thread that the system starts for each notification. Returning
// TRUE claims the notification, so later ones do not end the process. After
// close, logoff and shutdown the system ends the process as soon as the
// handler returns (or after its own grace period), so the handler waits until
// the run sequence has finished its job and its result delivery.
BOOL WINAPI konsolOlayi(DWORD tur) {
    std::optional<Baglam> b;
    {
        std::lock_guard kilit(mu);
        b = izlenen;
    }
    // Cancelling is idempotent: the first notification cancels, later ones change nothing.
    if (b) b->iptal();
    if (tur == CTRL_CLOSE_EVENT || tur == CTRL_LOGOFF_EVENT || tur == CTRL_SHUTDOWN_EVENT) {
        WaitForSingleObject(bittiOlayi, INFINITE);
    }
    return TRUE;
}

void bildirimleriYakala(const Baglam& b) {
    {
        std::lock_guard kilit(mu);
        izlenen = b;
    }
    SetConsoleCtrlHandler(konsolOlayi, TRUE);
}

void calismaBitti() { SetEvent(bittiOlayi); }

}  // namespace zentrik

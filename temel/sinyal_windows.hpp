// A run's claim on Windows: the console control handler, and the session
// window through which the session's end and the stop request of another
// process (-durdur) arrive.
#pragma once

#include <windows.h>

#include <memory>

#include "temel/oturum_penceresi_windows.hpp"
#include "temel/sinyal.hpp"

namespace zentrik {

// The registered message by which another process asks the run to stop as
// Ctrl+C does.
inline constexpr wchar_t durdurmaIletisiAdi[] = L"ZentrikAjanDurdur";

class Bildirimler {
  public:
    // `pencere` may be null: then only the console's notifications arrive.
    Bildirimler(const Baglam& b, std::unique_ptr<OturumPenceresi> pencere);
    // The run is over: a console close, logoff or shutdown that waits for it
    // may let the process end, and so may the end of the session.
    ~Bildirimler();
    Bildirimler(const Bildirimler&) = delete;
    Bildirimler& operator=(const Bildirimler&) = delete;

    // Stops the run as Ctrl+C does, for the agent's own ways to ask for it.
    void durdur() const;
    // Null when it could not be created.
    OturumPenceresi* pencere() const { return pencere_.get(); }

    // What the console handler needs of the run.
    struct Calisma;

  private:
    std::shared_ptr<Calisma> calisma_;
    std::unique_ptr<OturumPenceresi> pencere_;
};

// The console control handler, so that tests can deliver the notifications
// that only a closing window or a logoff can send.
BOOL WINAPI konsolOlayi(DWORD tur);

}  // namespace zentrik

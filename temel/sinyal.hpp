// Interrupt and terminate notifications (Ctrl+C, Ctrl+Break, console close,
// logoff, shutdown; SIGINT, SIGTERM, SIGHUP elsewhere), claimed by one run.
#pragma once

#include <memory>
#include <string>

#include "temel/baglam.hpp"

namespace zentrik {

// One run's claim; the platform's unit defines it.
class Bildirimler;
struct BildirimlerSilici {
    void operator()(Bildirimler* b) const;
};
using BildirimTalebi = std::unique_ptr<Bildirimler, BildirimlerSilici>;

struct YakalananBildirimler {
    // Null when nothing was claimed (a run sequence under test).
    BildirimTalebi talep;
    // Names the notifications that will not arrive; the others still do.
    Hata eksik;
};

// Cancels `b` at the first notification. Dropping the claim says that the
// run is over: a notification that holds the process open until then
// (console close, logoff, shutdown) may let it end. The notifications stay
// claimed until the process ends, so later ones are absorbed instead of
// ending it early. Where the session's end comes through a window, `ad` is
// its title, by which other processes find it.
YakalananBildirimler bildirimleriYakala(const Baglam& b, const std::string& ad);

// Ends the process with `kod` once the run's claim is gone. On Windows nothing
// is torn down: a thread may still be inside a system library (the worker of
// a long poll that was given up, the system's notification thread on its way
// out), and the runtime's and the libraries' teardown around it could crash
// the process after the run had ended well. Everything the run keeps (the
// log, the settings) is closed by then, and the output is written unbuffered.
[[noreturn]] void surecBitir(int kod);

}  // namespace zentrik

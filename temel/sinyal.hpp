// Interrupt and terminate notifications (Ctrl+C, Ctrl+Break, console close,
// logoff, shutdown; SIGINT, SIGTERM, SIGHUP elsewhere).
#pragma once

#include "temel/baglam.hpp"

namespace zentrik {

// Cancels `b` at the first notification. The notifications stay claimed until
// the process ends, so later ones are absorbed instead of ending it early. An
// error names the notifications that will not arrive; the others still do.
Hata bildirimleriYakala(const Baglam& b);

// Called once the run sequence has returned: a notification that must hold
// the process open until then (console close, logoff, shutdown) may let it end.
void calismaBitti();

// Ends the process with `kod` after calismaBitti. On Windows nothing is torn
// down: a thread may still be inside a system library (the worker of a long
// poll that was given up, the system's notification thread on its way out),
// and the runtime's and the libraries' teardown around it could crash the
// process after the run had ended well. Everything the run keeps (the log, the
// settings) is closed by then, and the output is written unbuffered.
[[noreturn]] void surecBitir(int kod);

}  // namespace zentrik

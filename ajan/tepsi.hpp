// The notification-area icon: where the platform has one (Windows), it shows
// what the run sequence and the job loop publish, and its menu shows the
// agent's status, opens the log and stops the agent; elsewhere nothing happens.
#pragma once

#include <memory>

#include "ajan/durum.hpp"
#include "ajan/gunluk.hpp"

namespace zentrik {

class Tepsi {
  public:
    // A failure of the icon is logged once and never reaches the caller.
    Tepsi(Gunluk& gunluk, AjanKunyesi kunye);
    // Takes the icon away; nothing is logged after it.
    ~Tepsi();
    Tepsi(const Tepsi&) = delete;
    Tepsi& operator=(const Tepsi&) = delete;

    // The publisher that feeds the icon, or an empty one where there is none.
    DurumYayinciFn yayinci() const;

  private:
    class Ic;
    // Shared with the session window's handler, which may still be running
    // one message when the icon goes away.
    std::shared_ptr<Ic> ic_;
};

}  // namespace zentrik

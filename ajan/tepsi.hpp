// The notification-area icon: where the platform has one (Windows), it shows
// what the run sequence and the job loop publish, and its menu shows the
// agent's status, opens the log and stops the agent; another start of the
// agent can ask it for the status too. Elsewhere nothing happens.
#pragma once

#include <memory>

#include "ajan/durum.hpp"
#include "ajan/durum_metni.hpp"
#include "ajan/gunluk.hpp"
#include "temel/sinyal.hpp"

namespace zentrik {

class Tepsi {
  public:
    // The icon sits on the session window of the run's claim `bildirimler`;
    // without one (null, or no window) there is no icon. A failure of the
    // icon is logged once and never reaches the caller.
    Tepsi(Gunluk& gunluk, AjanKunyesi kunye, Bildirimler* bildirimler);
    // Takes the icon away; nothing is logged after it.
    ~Tepsi();
    Tepsi(const Tepsi&) = delete;
    Tepsi& operator=(const Tepsi&) = delete;

    // The publisher that feeds the icon, or an empty one where there is none.
    DurumYayinciFn yayinci() const;

  private:
    class Ic;
    // Shared with the threads that the menu starts, which may outlive the icon.
    std::shared_ptr<Ic> ic_;
};

}  // namespace zentrik

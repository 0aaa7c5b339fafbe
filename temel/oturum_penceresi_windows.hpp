// The session window: a hidden top-level window with a message loop on a
// thread of its own, one for each run. The system sends some messages only to
// top-level windows (the end of the session, the notification area's), never
// to message-only ones and never to a console; this window receives them in
// console and hidden runs alike, and other processes find it by its class and
// title. It is never shown. The parts of the run that need its messages
// subscribe to them; the window takes its title only after that, so nothing
// that another process sends it meets a window that nobody listens to.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "temel/hata.hpp"

namespace zentrik {

inline constexpr wchar_t oturumPenceresiSinifi[] = L"ZentrikAjanOturum";

class OturumPenceresi {
  public:
    // Runs on the window's thread. Gives the message's result, or nullopt to
    // leave the message to the next subscriber and at last to the system.
    using Abone = std::function<std::optional<LRESULT>(UINT mesaj, WPARAM w, LPARAM l)>;

    // Returns once the window exists, without a title yet; the error carries
    // the system's reason.
    static Sonuc<std::unique_ptr<OturumPenceresi>> ac();
    // Lets an end of the session that waits for the run go on (calismaBitti),
    // then closes the window on its thread and waits for that thread to end.
    ~OturumPenceresi();
    OturumPenceresi(const OturumPenceresi&) = delete;
    OturumPenceresi& operator=(const OturumPenceresi&) = delete;

    HWND tutamac() const;

    // The title by which other processes find the window.
    Hata baslikKoy(const std::wstring& baslik);

    // Subscribers are asked in the order they came. The session's end
    // (WM_ENDSESSION) goes to every one of them, whatever they give, and
    // then, when the session does end, the window waits until calismaBitti
    // before it answers: the system ends the process once it has the answer.
    // A subscriber that comes while the window waits so hears of the end at
    // once, on the window's thread, before this returns. WM_QUERYENDSESSION
    // is agreed to without asking anyone.
    int aboneOl(Abone abone);
    // Called on the window's thread, the subscriber gets no message after
    // this returns (a call already under way there still ends).
    void aboneliktenCik(int no);

    // Runs `is` on the window's thread and returns once it has run, also
    // while the window waits for the run to end.
    void pencereIpliginde(const std::function<void()>& is);

    // The run is over: a waiting end of the session may be answered.
    void calismaBitti();

  private:
    class Ic;
    explicit OturumPenceresi(std::unique_ptr<Ic> ic);
    std::unique_ptr<Ic> ic_;
};

}  // namespace zentrik

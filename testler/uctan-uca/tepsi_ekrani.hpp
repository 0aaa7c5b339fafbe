// A virtual X display with a notification area on it: Xvfb, and trayer
// docked at its top left as the tray host, both stopped with the object.
// Wine's X11 driver docks a program's notification-area icon into it as a
// small window of explorer.exe, which the X tools can find and click.
#pragma once

#include <optional>
#include <string>

#include "temel/hata.hpp"
#include "testler/ortak/surec.hpp"

namespace zentrik::test {

// A window's place on the screen.
struct Kutu {
    int x = 0, y = 0, genislik = 0, yukseklik = 0;
};

class TepsiEkrani {
  public:
    // Output files go into `dizin`.
    static Sonuc<TepsiEkrani> baslat(const std::string& dizin);

    // The display's name for DISPLAY, e.g. ":7".
    std::string ad() const { return ":" + std::to_string(no_); }
    // The docked icon, or nullopt while trayer holds none.
    Sonuc<std::optional<Kutu>> simge() const;
    // Moves the pointer onto the box's middle and then by one pixel: Wine
    // shows an icon's tooltip only after motion inside it.
    Hata uzerineGel(const Kutu& k) const;
    Hata sagTikla(const Kutu& k) const;

  private:
    explicit TepsiEkrani(std::string dizin) : dizin_(std::move(dizin)) {}
    Sonuc<std::string> arac(const std::vector<std::string>& argumanlar) const;

    std::string dizin_;
    int no_ = 0;
    // Declared in this order so trayer goes before its display.
    std::optional<Surec> xvfb_;
    std::optional<Surec> trayer_;
};

}  // namespace zentrik::test

/*
 * Runs Xvfb and trayer for a test and finds and clicks the tray icon with command-line X tools.
 * Starting goes in order: the display's number is read first, since trayer and each later tool
 * reach the display through it. Finding the icon means parsing the text of the window tree; the
 * box found there is what the pointer methods take. Each tool run goes through one helper, which
 * turns a nonzero exit into an error.
 */
#include "testler/uctan-uca/tepsi_ekrani.hpp"

#include <regex>
#include <sstream>

namespace zentrik::test {

namespace {

using namespace std::chrono_literals;

constexpr auto kSinir = 15s;

// A window line of `xwininfo -tree`: "0x... "ad": ("sinif" "Sinif")  32x24+0+0  +8+0",
// the last pair being its place on the screen.
std::optional<Kutu> kutusu(const std::string& satir) {
    static const std::regex geometri(R"((\d+)x(\d+)\S*\s+\+(-?\d+)\+(-?\d+)\s*$)");
    std::smatch m;
    if (!std::regex_search(satir, m, geometri)) return std::nullopt;
    // For "32x24+0+0  +8+0" the groups are 32, 24, 8 and 0, which gives the box {8, 0, 32, 24}.
    return Kutu{std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[1]), std::stoi(m[2])};
}

// The first explorer.exe window below trayer's "panel" in the window tree.
std::optional<Kutu> paneldekiSimge(const std::string& agac) {
    std::istringstream satirlar(agac);
    std::string satir;
    constexpr size_t panelDisinda = std::string::npos;
    size_t panelGirintisi = panelDisinda;
    while (std::getline(satirlar, satir)) {
        const size_t girinti = satir.find_first_not_of(' ');
        if (girinti == std::string::npos) continue;
        // Indentation is depth: a line no deeper than the panel's ends its subtree. Outside a
        // panel the value is npos, so this changes nothing.
        if (girinti <= panelGirintisi) panelGirintisi = panelDisinda;
        if (satir.find("\"panel\"") != std::string::npos) {
            panelGirintisi = girinti;
        } else if (panelGirintisi != panelDisinda &&
                   satir.find("(\"explorer.exe\"") != std::string::npos) {
            return kutusu(satir);
        }
    }
    return std::nullopt;
}

}  // namespace

Sonuc<TepsiEkrani> TepsiEkrani::baslat(const std::string& dizin) {
    TepsiEkrani e(dizin);
    const std::string xvfbCiktisi = dizin + "/xvfb.txt";
    // -displayfd: the server takes a free display and writes its number.
    Surec xvfb = DENE(Surec::baslat(
        {"/usr/bin/Xvfb", "-displayfd", "1", "-screen", "0", "800x240x24", "-nolisten", "tcp"},
        ortamIle({}), xvfbCiktisi));
    // The pattern needs the newline after the digits, so a half-written number is not taken for
    // the whole.
    e.no_ = DENE(sayiyiBekle(xvfb, xvfbCiktisi, std::regex(R"((?:^|\n)(\d+)\n)"), kSinir));
    e.xvfb_ = std::move(xvfb);
    const std::string trayerCiktisi = dizin + "/trayer.txt";
    e.trayer_ = DENE(Surec::baslat({"/usr/bin/trayer", "--edge", "top", "--align", "left",
                                    "--widthtype", "request", "--height", "24"},
                                   ortamIle({"DISPLAY=" + e.ad()}), trayerCiktisi));
    // A started process may not have its window yet, and simge() looks only below "panel". A
    // failed xwininfo counts as not ready and is tried again.
    const bool hazir = kosuluBekle(
        [&] {
            const auto agac = e.arac({"/usr/bin/xwininfo", "-root", "-tree"});
            return agac && agac->find("\"panel\"") != std::string::npos;
        },
        kSinir);
    if (!hazir) return hataDon(Hata("trayer baslamadi: " + dosyaIcerigi(trayerCiktisi)));
    return e;
}

Sonuc<std::optional<Kutu>> TepsiEkrani::simge() const {
    // A failed xwininfo stays an error, distinct from nullopt, so waiting for the icon to vanish
    // cannot succeed by mistake.
    return paneldekiSimge(DENE(arac({"/usr/bin/xwininfo", "-root", "-tree"})));
}

Hata TepsiEkrani::uzerineGel(const Kutu& k) const {
    const int x = k.x + k.genislik / 2, y = k.y + k.yukseklik / 2;
    // For the box {8, 0, 32, 24} the pointer goes to 24,12 and then 25,12. The second point stays
    // inside only if the box is at least 3 pixels wide.
    DENE(arac({"/usr/bin/xdotool", "mousemove", std::to_string(x), std::to_string(y), "mousemove",
               std::to_string(x + 1), std::to_string(y)}));
    return {};
}

Hata TepsiEkrani::sagTikla(const Kutu& k) const {
    DENE(arac({"/usr/bin/xdotool", "mousemove", std::to_string(k.x + k.genislik / 2),
               std::to_string(k.y + k.yukseklik / 2), "click", "3"}));
    return {};
}

Sonuc<std::string> TepsiEkrani::arac(const std::vector<std::string>& argumanlar) const {
    const KomutSonucu s = DENE(
        komutCalistir(argumanlar, ortamIle({"DISPLAY=" + ad()}), dizin_ + "/x-araci.txt", kSinir));
    if (s.kod != 0) {
        return hataDon(
            Hata(argumanlar[0] + " " + std::to_string(s.kod) + " ile bitti: " + s.cikti));
    }
    return s.cikti;
}

}  // namespace zentrik::test

/*
 * Runs an agent as a child process whose settings, home and output lie under one directory, and
 * stops it by force or by interrupt. baslat must have succeeded before oldur or kes, which use
 * surec_ without a check. A later baslat uses the same directories, so what the agent stored there
 * is found again. The Wine helpers take the first two words of the agent's command, which must
 * therefore have at least two.
 */
#include "araclar/yuk-denemesi/ajan_sureci.hpp"

#include <signal.h>

#include <algorithm>
#include <filesystem>

#include "temel/json_agac.hpp"

namespace zentrik::yuk {

namespace {

using namespace std::chrono_literals;

constexpr auto ajanSiniri = 60s;
// Making a Wine prefix takes some seconds, many more on a busy machine.
constexpr auto onekSiniri = 300s;

// Debian's libfaketime, in the folder of the machine's architecture.
Sonuc<std::string> faketimeKitapligi() {
    // With an error code given, an unreadable folder ends the search instead of throwing, and the
    // error below is returned.
    std::error_code e;
    for (const auto& d : std::filesystem::directory_iterator("/usr/lib", e)) {
        const std::filesystem::path yol = d.path() / "faketime" / "libfaketime.so.1";
        if (std::filesystem::exists(yol, e)) return yol.string();
    }
    return hataDon(Hata("libfaketime bulunamadi (faketime paketi: scripts/paketleri-kur)"));
}

}  // namespace

// Runs a command that does nothing, so that the slow making of the prefix happens here under its
// own 300-second limit.
Hata AjanSureci::wineOnekiHazirla() {
    const std::vector<std::string> komut = {
        a_.ajanKomutu[0], a_.ajanKomutu[1], "cmd", "/c", "exit", "0"};
    const test::KomutSonucu s = DENE(test::komutCalistir(
        komut, test::ortamIle({}), a_.dizin + "/wine-onek-cikti.txt", onekSiniri));
    if (s.kod != 0) return Hata("wine oneki hazirlanamadi: " + s.cikti);
    return {};
}

Hata AjanSureci::baslat(const std::vector<std::string>& ekler, const std::string& duvarKaymasi) {
    std::vector<std::string> arg = a_.ajanKomutu;
    arg.insert(arg.end(), ekler.begin(), ekler.end());
    // Each start gets a new number, so a restart keeps the output of the run before.
    cikti_ = a_.dizin + "/ajan-cikti-" + std::to_string(++baslatma_) + ".txt";
    std::filesystem::create_directories(a_.dizin + "/ev");
    std::vector<std::string> ortam = {"ZENTRIK_AYAR_DIZINI=" + a_.dizin + "/ayar",
                                      "XDG_CONFIG_HOME=" + a_.dizin + "/xdg",
                                      "HOME=" + a_.dizin + "/ev"};
    if (!duvarKaymasi.empty()) {
        // Preloaded rather than through the faketime program, so that the
        // process killed is the agent itself.
        const std::string kitaplik = DENE(faketimeKitapligi());
        // Only the wall clock is shifted; waits measured on the monotonic clock keep their real
        // length.
        ortam.insert(ortam.end(), {"LD_PRELOAD=" + kitaplik, "FAKETIME=" + duvarKaymasi,
                                   "FAKETIME_DONT_FAKE_MONOTONIC=1"});
    }
    surec_.emplace(DENE(test::Surec::baslat(arg, test::ortamIle(ortam), cikti_)));
    return {};
}

// Empty while the settings file is missing, cannot be parsed or has no id yet.
std::string AjanSureci::ajanId() const {
    const Sonuc<JsonDeger> ayar = JsonDeger::coz(test::dosyaIcerigi(a_.dizin + "/ayar/ajan.json"));
    return ayar ? (*ayar)["ajanId"].metin().value_or("") : "";
}

Hata AjanSureci::oldur() {
    surec_->sinyalGonder(SIGKILL);
    if (!surec_->bitisiBekle(ajanSiniri)) return Hata("ajan SIGKILL ile olmedi");
    return {};
}

// SIGINT lets the agent end by itself, and its exit code is returned; nothing if it still runs
// after 60 seconds.
std::optional<int> AjanSureci::kes() {
    surec_->sinyalGonder(SIGINT);
    return surec_->bitisiBekle(ajanSiniri);
}

Sonuc<int> AjanSureci::wineSurecSayisi() const {
    // The runner and the prefix without the program: Wine's own wmic, which
    // writes UTF-16.
    const std::vector<std::string> komut = {
        a_.ajanKomutu[0], a_.ajanKomutu[1], "wmic", "process", "get", "Name"};
    const test::KomutSonucu s = DENE(
        test::komutCalistir(komut, test::ortamIle({}), a_.dizin + "/wmic-cikti.txt", ajanSiniri));
    std::string liste = s.cikti;
    // In UTF-16 each ASCII letter comes with a zero byte, so dropping the zeros turns "N\0a\0"
    // into "Na" and makes the text searchable.
    std::erase(liste, '\0');
    if (s.kod != 0 || liste.find("Name") == std::string::npos) {
        return hataDon(Hata("wmic surecleri listeleyemedi: " + liste));
    }
    // Only the file name is searched for, as the Name column holds no folders.
    const std::string exe = std::filesystem::path(a_.ajanKomutu.back()).filename().string();
    int n = 0;
    for (size_t i = 0; (i = liste.find(exe, i)) != std::string::npos; i += exe.size()) ++n;
    return n;
}

}  // namespace zentrik::yuk

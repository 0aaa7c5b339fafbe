// The agent of a load run as a process, one after another when it is killed
// and started again.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "araclar/yuk-denemesi/kosu.hpp"
#include "testler/ortak/surec.hpp"

namespace zentrik::yuk {

class AjanSureci {
  public:
    explicit AjanSureci(const KosuAyarlari& a) : a_(a) {}

    // Under Wine: makes the prefix, so no start's time limit includes that.
    Hata wineOnekiHazirla();
    // A new process with its own output file; `ekler` go after the command.
    // A `duvarKaymasi` in libfaketime's form ("+3d", "-30d") moves the
    // Linux agent's wall clock, not its monotonic one, as a clock set wrong
    // on the machine would.
    Hata baslat(const std::vector<std::string>& ekler, const std::string& duvarKaymasi = "");
    // The id it was paired under, from its settings file; empty before that.
    std::string ajanId() const;

    pid_t pid() const { return surec_->pid(); }
    bool calisiyor() { return surec_->calisiyor(); }
    // SIGKILL to the process alone (under Wine, the Wine process that is the
    // program), and waits until it has gone.
    Hata oldur();
    // SIGINT, as Ctrl+C; the exit code, nothing when it did not end.
    std::optional<int> kes();
    // What its latest process wrote, for a failure's message.
    std::string cikti() const { return test::dosyaIcerigi(cikti_); }
    // Under Wine: how many processes of the program the prefix's Wine server
    // still counts, so a killed one it did not take away shows.
    Sonuc<int> wineSurecSayisi() const;

  private:
    const KosuAyarlari& a_;
    std::optional<test::Surec> surec_;
    std::string cikti_;
    int baslatma_ = 0;
};

}  // namespace zentrik::yuk

// A child process for the end-to-end tests: started in a process group of its
// own, its standard output and error going to one file, and killed with its
// group when the object goes, whatever path the test took.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <ctime>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "temel/hata.hpp"

namespace zentrik::test {

class Surec {
  public:
    // `argumanlar[0]` is the program's path; `ortam` is the whole environment.
    static Sonuc<Surec> baslat(const std::vector<std::string>& argumanlar,
                               const std::vector<std::string>& ortam,
                               const std::string& ciktiDosyasi);

    Surec(Surec&& o) noexcept;
    Surec& operator=(Surec&& o) noexcept;
    Surec(const Surec&) = delete;
    Surec& operator=(const Surec&) = delete;
    ~Surec();

    pid_t pid() const { return pid_; }
    void sinyalGonder(int sinyal) const;
    // The exit code (128 + the signal for a process ended by a signal), or
    // nullopt when it is still running after `sinir`.
    std::optional<int> bitisiBekle(std::chrono::milliseconds sinir);
    bool calisiyor();

  private:
    explicit Surec(pid_t pid) : pid_(pid) {}
    void oldur();

    pid_t pid_ = -1;
    std::optional<int> cikisKodu_;
};

// A short command run to its end: its exit code and its output.
struct KomutSonucu {
    int kod = 0;
    std::string cikti;
};

// Runs `argumanlar` with `ortam` to its end, its output going through
// `ciktiDosyasi`; an error when it is still running after `sinir`.
Sonuc<KomutSonucu> komutCalistir(const std::vector<std::string>& argumanlar,
                                 const std::vector<std::string>& ortam,
                                 const std::string& ciktiDosyasi, std::chrono::milliseconds sinir);

// Waits up to `sinir` for the line by which a program tells a number (its
// port, its display) in its output file; the number's first group, or the
// output when the program ended or stayed silent.
Sonuc<int> sayiyiBekle(Surec& s, const std::string& ciktiDosyasi, const std::regex& satir,
                       std::chrono::milliseconds sinir);

// Waits up to `sinir` for the file in which a program names the address it
// listens on once it does (written whole, through a rename); the address, or
// the program's output when it ended or wrote none.
Sonuc<std::string> adresiBekle(Surec& s, const std::string& adresDosyasi,
                               const std::string& ciktiDosyasi, std::chrono::milliseconds sinir);

// The process's environment, with `ekler` ("AD=deger") put in place of the
// variables of the same names.
std::vector<std::string> ortamIle(const std::vector<std::string>& ekler);

// The whole file; empty when it cannot be read.
std::string dosyaIcerigi(const std::string& yol);

// Asks `kosul` every 50 ms until it holds or `sinir` has passed.
template <class F>
bool kosuluBekle(F&& kosul, std::chrono::milliseconds sinir) {
    const auto son = std::chrono::steady_clock::now() + sinir;
    while (!kosul()) {
        if (std::chrono::steady_clock::now() >= son) return false;
        struct timespec adim = {0, 50'000'000};
        nanosleep(&adim, nullptr);
    }
    return true;
}

// Asks `kosul`, which can fail, every 50 ms until it holds (true), fails (its
// error), or `sinir` has passed (false).
template <class F>
Sonuc<bool> sonucluKosuluBekle(F&& kosul, std::chrono::milliseconds sinir) {
    Sonuc<bool> tuttu = false;
    kosuluBekle(
        [&] {
            tuttu = kosul();
            return !tuttu || *tuttu;
        },
        sinir);
    return tuttu;
}

}  // namespace zentrik::test

/*
 * Starts child processes with fork and execve, follows them by polling, and kills them with their
 * group when their owner goes. A Surec owns one pid; calisiyor collects the exit status and stores
 * it in cikisKodu_, which the other methods consult before they touch the pid again. The free
 * functions build on this: they watch a file the child writes and also ask calisiyor, so a child
 * that dies early ends the wait before its limit.
 */
#include "testler/ortak/surec.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "temel/dosya.hpp"
#include "temel/errno_posix.hpp"

// POSIX leaves the declaration of this variable to the program.
extern char** environ;

namespace zentrik::test {

namespace {

// The pointers refer to the strings' own buffers, so `metinler` must outlive the result and stay
// unchanged. The null at the end is how execve finds the end of the list.
std::vector<char*> isaretciler(std::vector<std::string>& metinler) {
    std::vector<char*> p;
    for (auto& m : metinler) p.push_back(m.data());
    p.push_back(nullptr);
    return p;
}

// An exit with 3 gives 3; an end by SIGKILL, signal 9, gives 137.
int cikisKodu(int durum) { return WIFEXITED(durum) ? WEXITSTATUS(durum) : 128 + WTERMSIG(durum); }

}  // namespace

Sonuc<Surec> Surec::baslat(const std::vector<std::string>& argumanlar,
                           const std::vector<std::string>& ortam, const std::string& ciktiDosyasi) {
    // Everything the child needs is made before fork: after it, only
    // async-signal-safe calls.
    std::vector<std::string> arg = argumanlar, env = ortam;
    std::vector<char*> argv = isaretciler(arg), envp = isaretciler(env);
    // Close-on-exec drops this descriptor in the new program, while the copies dup2 makes at 1 and
    // 2 stay open.
    const int cikti = open(ciktiDosyasi.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (cikti < 0) return hataDon(Hata(ciktiDosyasi + ": " + errnoMetni(errno)));
    const pid_t ebeveyn = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // Its own group, so the whole group can be killed; and killed too
        // when the test program dies without running its destructors.
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl took effect, no signal would ever come; a changed parent
        // pid reveals that case.
        if (getppid() != ebeveyn) _exit(127);
        // A program that reads its input gets end of file instead of waiting on the terminal.
        const int bos = open("/dev/null", O_RDONLY);
        dup2(bos, 0);
        dup2(cikti, 1);
        dup2(cikti, 2);
        execve(argv[0], argv.data(), envp.data());
        // Reached only when execve failed. A wrong path therefore shows up as exit code 127, not
        // as an error from baslat. _exit also leaves the parent's copied stdio buffers unflushed.
        _exit(127);
    }
    // Saved first, because close may change errno.
    const int hata = errno;
    close(cikti);
    if (pid < 0) return hataDon(Hata("fork: " + errnoMetni(hata)));
    setpgid(pid, pid);  // also here, so a signal sent right away reaches the group
    return Surec(pid);
}

// The source gives up its pid; otherwise its destructor would kill the process just handed over.
Surec::Surec(Surec&& o) noexcept : pid_(o.pid_), cikisKodu_(o.cikisKodu_) { o.pid_ = -1; }

Surec& Surec::operator=(Surec&& o) noexcept {
    if (this != &o) {
        // The process held so far is killed and collected before its pid is overwritten.
        oldur();
        pid_ = o.pid_;
        cikisKodu_ = o.cikisKodu_;
        o.pid_ = -1;
    }
    return *this;
}

Surec::~Surec() { oldur(); }

void Surec::oldur() {
    // The guard matters for the negated pid below: 0 would signal the test's own group, and -1
    // would turn into process 1.
    if (pid_ <= 0) return;
    // The group too: a shell script that started the program may have left
    // children in it.
    kill(-pid_, SIGKILL);
    // With a stored code the child has already been collected. Otherwise this wait keeps it from
    // staying a zombie, and is repeated when a signal interrupts it.
    if (!cikisKodu_) {
        int durum = 0;
        while (waitpid(pid_, &durum, 0) < 0 && errno == EINTR) {
        }
    }
    pid_ = -1;
}

void Surec::sinyalGonder(int sinyal) const {
    // Once the child is collected, the system may give its pid to another process. The signal goes
    // to the child alone, not to its group.
    if (pid_ > 0 && !cikisKodu_) kill(pid_, sinyal);
}

bool Surec::calisiyor() {
    if (pid_ <= 0 || cikisKodu_) return false;
    int durum = 0;
    // waitpid returns 0 while the child runs and its pid just once, when it has ended, so the
    // status must be stored here.
    if (waitpid(pid_, &durum, WNOHANG) == pid_) cikisKodu_ = cikisKodu(durum);
    return !cikisKodu_;
}

std::optional<int> Surec::bitisiBekle(std::chrono::milliseconds sinir) {
    // cikisKodu_ tells the outcome, so the return value is not needed. At the limit the process is
    // left running.
    kosuluBekle([&] { return !calisiyor(); }, sinir);
    return cikisKodu_;
}

Sonuc<KomutSonucu> komutCalistir(const std::vector<std::string>& argumanlar,
                                 const std::vector<std::string>& ortam,
                                 const std::string& ciktiDosyasi, std::chrono::milliseconds sinir) {
    std::error_code e;
    // baslat appends, so an old file's text would otherwise be returned as this command's output.
    std::filesystem::remove(ciktiDosyasi, e);
    Surec s = DENE(Surec::baslat(argumanlar, ortam, ciktiDosyasi));
    const auto kod = s.bitisiBekle(sinir);
    // Returning here destroys `s`, which kills the command and its group.
    if (!kod) return hataDon(Hata(argumanlar[0] + " bitmedi: " + dosyaIcerigi(ciktiDosyasi)));
    return KomutSonucu{*kod, dosyaIcerigi(ciktiDosyasi)};
}

Sonuc<int> sayiyiBekle(Surec& s, const std::string& ciktiDosyasi, const std::regex& satir,
                       std::chrono::milliseconds sinir) {
    // The match refers to positions in `cikti`, so both live outside the lambda and the text stays
    // unchanged after a match.
    std::smatch m;
    std::string cikti;
    const bool geldi = kosuluBekle(
        [&] {
            cikti = dosyaIcerigi(ciktiDosyasi);
            return std::regex_search(cikti, m, satir) || !s.calisiyor();
        },
        sinir);
    // The wait also succeeds when the program ends; an empty match tells that case apart.
    if (!geldi || m.empty()) return hataDon(Hata("baslamadi: " + cikti));
    // `satir` needs a first group that matches digits only, since stoi throws on text that is no
    // number.
    return std::stoi(m[1].str());
}

Sonuc<std::string> adresiBekle(Surec& s, const std::string& adresDosyasi,
                               const std::string& ciktiDosyasi, std::chrono::milliseconds sinir) {
    std::string adres;
    kosuluBekle(
        [&] {
            adres = dosyaIcerigi(adresDosyasi);
            return !adres.empty() || !s.calisiyor();
        },
        sinir);
    if (!adres.ends_with('\n')) return hataDon(Hata("baslamadi: " + dosyaIcerigi(ciktiDosyasi)));
    adres.pop_back();
    return adres;
}

std::vector<std::string> ortamIle(const std::vector<std::string>& ekler) {
    std::vector<std::string> ortam;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string d = *e;
        const std::string ad = d.substr(0, d.find('='));
        bool degisir = false;
        // The "=" makes the whole name count: "HOME=/tmp" replaces HOME but leaves a variable
        // named HOMEDIR alone.
        for (const auto& ek : ekler) degisir = degisir || ek.starts_with(ad + "=");
        if (!degisir) ortam.push_back(d);
    }
    ortam.insert(ortam.end(), ekler.begin(), ekler.end());
    return ortam;
}

std::string dosyaIcerigi(const std::string& yol) { return dosyaOku(yol).value_or(""); }

}  // namespace zentrik::test

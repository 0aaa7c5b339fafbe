// Another agent for the tests of the per-folder lock: a child process that
// takes the lock of a settings folder as the agent does and then waits, ended
// with SIGKILL when the object goes.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "ajan/tek_ajan.hpp"

namespace zentrik::test {

class KilitTutanSurec {
  public:
    // `termYoksay`: the child ignores SIGTERM, as an agent that never ends would.
    KilitTutanSurec(const std::string& dizin, bool termYoksay) {
        int boru[2];
        if (::pipe(boru) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(boru[0]);
            // A test process that claimed the notifications blocks them; an agent does not.
            sigset_t bos;
            sigemptyset(&bos);
            ::sigprocmask(SIG_SETMASK, &bos, nullptr);
            ::signal(SIGTERM, termYoksay ? SIG_IGN : SIG_DFL);
            const auto kilit = ajanKilidiAl(dizin);
            const char durum = kilit && kilit->index() == 0 ? 'k' : 'x';
            static_cast<void>(::write(boru[1], &durum, 1));
            for (;;) ::pause();
        }
        ::close(boru[1]);
        char durum = 0;
        hazir_ = pid_ > 0 && ::read(boru[0], &durum, 1) == 1 && durum == 'k';
        ::close(boru[0]);
    }
    ~KilitTutanSurec() {
        if (pid_ <= 0 || bitti_) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    KilitTutanSurec(const KilitTutanSurec&) = delete;
    KilitTutanSurec& operator=(const KilitTutanSurec&) = delete;

    // Whether the child holds the lock.
    bool hazir() const { return hazir_; }
    pid_t pid() const { return pid_; }
    // Waits for the child's end: the signal that ended it, 0 when it exited.
    int bitisiBekle() {
        int durum = 0;
        ::waitpid(pid_, &durum, 0);
        bitti_ = true;
        return WIFSIGNALED(durum) ? WTERMSIG(durum) : 0;
    }

  private:
    pid_t pid_ = -1;
    bool hazir_ = false;
    bool bitti_ = false;
};

}  // namespace zentrik::test

#include <pthread.h>
#include <signal.h>

#include <cstdlib>
#include <thread>

#include "temel/sinyal.hpp"

namespace zentrik {

namespace {

sigset_t bildirimler() {
    sigset_t k;
    sigemptyset(&k);
    sigaddset(&k, SIGINT);
    sigaddset(&k, SIGTERM);
    sigaddset(&k, SIGHUP);
    return k;
}

}  // namespace

// The notifications are blocked here, before any other thread exists, so every
// thread started later inherits the mask and only the watcher receives them.
// The watcher keeps taking them until the process ends: the first cancels the
// run, later ones are absorbed.
Hata bildirimleriYakala(const Baglam& b) {
    const sigset_t k = bildirimler();
    pthread_sigmask(SIG_BLOCK, &k, nullptr);
    std::thread([b, k] {
        int no = 0;
        while (sigwait(&k, &no) == 0) b.iptal();
    }).detach();
    return {};
}

void calismaBitti() {}

void surecBitir(int kod) { std::exit(kod); }

}  // namespace zentrik

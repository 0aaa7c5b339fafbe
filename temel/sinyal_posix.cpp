#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "temel/sinyal.hpp"

namespace zentrik {

class Bildirimler {
  public:
    explicit Bildirimler(Baglam izlenen) : b(std::move(izlenen)) {}
    const Baglam b;
};

namespace {

sigset_t bildirimKumesi() {
    sigset_t k;
    sigemptyset(&k);
    sigaddset(&k, SIGINT);
    sigaddset(&k, SIGTERM);
    sigaddset(&k, SIGHUP);
    return k;
}

// The runs that hold a claim. Never destroyed: the watcher reads it until the
// process ends.
struct Izlenenler {
    std::mutex mu;
    std::vector<const Bildirimler*> liste;
};

Izlenenler& izlenenler() {
    static auto* i = new Izlenenler;
    return *i;
}

// The notifications are blocked at the first claim, before any other thread
// exists, so every thread started later inherits the mask and only the
// watcher receives them. The watcher keeps taking them until the process
// ends: each cancels the runs that hold a claim then, and one that arrives
// between runs is absorbed.
void izleyiciyiBaslat() {
    static std::once_flag basladi;
    std::call_once(basladi, [] {
        const sigset_t k = bildirimKumesi();
        pthread_sigmask(SIG_BLOCK, &k, nullptr);
        std::thread([k] {
            int no = 0;
            while (sigwait(&k, &no) == 0) {
                Izlenenler& i = izlenenler();
                std::lock_guard kilit(i.mu);
                for (const Bildirimler* b : i.liste) b->b.iptal();
            }
        }).detach();
    });
}

}  // namespace

void BildirimlerSilici::operator()(Bildirimler* b) const {
    Izlenenler& i = izlenenler();
    {
        std::lock_guard kilit(i.mu);
        std::erase(i.liste, b);
    }
    delete b;
}

YakalananBildirimler bildirimleriYakala(const Baglam& b, const std::string&) {
    izleyiciyiBaslat();
    BildirimTalebi talep(new Bildirimler(b));
    Izlenenler& i = izlenenler();
    std::lock_guard kilit(i.mu);
    i.liste.push_back(talep.get());
    return {std::move(talep), {}};
}

void surecBitir(int kod) { std::exit(kod); }

}  // namespace zentrik

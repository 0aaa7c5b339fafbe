/*
 * Contexts are handles to a tree of shared nodes: a child holds its parent strongly, a parent its
 * children only weakly. Cancelling marks a node, wakes its waiters, runs its callbacks and then
 * goes down to the children. A deadline is not announced; it is compared with the clock when
 * hata() is asked. Where both locks of a node are held, cagriMu is taken before mu.
 */
#include "temel/baglam.hpp"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <vector>

namespace zentrik {

const Hata errIptalEdildi("baglam iptal edildi");
const Hata errSureDoldu("baglam suresi doldu");

struct Baglam::Dugum {
    std::shared_ptr<Saat> saat;
    Zaman sonAn = Zaman::max();
    // Keeps the chain alive, so a cancellation still reaches this node through
    // parents that nobody else holds any more.
    std::shared_ptr<Dugum> ebeveyn;

    // Guards the fields below up to cagriMu; the clock, deadline and parent are set before the
    // node is shared and stay as they are.
    std::mutex mu;
    std::condition_variable cv;
    bool iptalEdildi = false;
    std::vector<std::weak_ptr<Dugum>> altlar;
    std::map<unsigned long long, std::function<void()>> geriCagrilar;
    unsigned long long sonrakiNo = 1;
    // Held while callbacks run, so that dropping a Kayit waits for its call to end.
    std::mutex cagriMu;
};

class GercekSaat final : public Saat {
  public:
    Zaman simdi() override { return std::chrono::steady_clock::now(); }
    DuvarZamani duvar() override { return std::chrono::system_clock::now(); }
    void bekle(const Baglam& b, Zaman an) override {
        Baglam::Dugum& d = *b.d_;
        std::unique_lock kilit(d.mu);
        d.cv.wait_until(kilit, an, [&] { return d.iptalEdildi; });
    }
};

std::shared_ptr<Saat> gercekSaat() {
    static const std::shared_ptr<Saat> saat = std::make_shared<GercekSaat>();
    return saat;
}

Baglam Baglam::kok(std::shared_ptr<Saat> saat) {
    auto d = std::make_shared<Dugum>();
    d->saat = std::move(saat);
    return Baglam(std::move(d));
}

Baglam Baglam::alt() const { return sonAnla(Zaman::max()); }

Baglam Baglam::sonAnla(Zaman an) const {
    auto cocuk = std::make_shared<Dugum>();
    cocuk->saat = d_->saat;
    cocuk->sonAn = std::min(an, d_->sonAn);
    cocuk->ebeveyn = d_;
    bool ebeveynIptal;
    {
        // Test and registration share one lock: a cancellation between them would take the list
        // without this child and never reach it.
        std::lock_guard kilit(d_->mu);
        ebeveynIptal = d_->iptalEdildi;
        if (!ebeveynIptal) {
            // Without this sweep a long-lived context would collect an entry for every short-lived
            // child.
            std::erase_if(d_->altlar, [](const auto& w) { return w.expired(); });
            d_->altlar.push_back(cocuk);
        }
    }
    Baglam b(std::move(cocuk));
    if (ebeveynIptal) b.iptal();
    return b;
}

Baglam Baglam::sureyle(Sure s) const { return sonAnla(simdi() + s); }

Baglam Baglam::iptalsiz() const { return kok(d_->saat); }

void Baglam::iptal() const {
    std::vector<std::weak_ptr<Dugum>> altlar;
    {
        std::lock_guard kilit(d_->mu);
        if (d_->iptalEdildi) return;
        d_->iptalEdildi = true;
        altlar.swap(d_->altlar);
    }
    d_->cv.notify_all();
    {
        std::lock_guard cagri(d_->cagriMu);
        std::map<unsigned long long, std::function<void()>> cagrilar;
        {
            // Taken out only once cagriMu is held. Any earlier, a Kayit being dropped could find
            // its entry gone, return, and still see its callback run afterwards.
            std::lock_guard kilit(d_->mu);
            cagrilar.swap(d_->geriCagrilar);
        }
        for (auto& [no, f] : cagrilar) f();
    }
    for (auto& w : altlar) {
        if (auto cocuk = w.lock()) Baglam(std::move(cocuk)).iptal();
    }
}

Hata Baglam::hata() const {
    {
        std::lock_guard kilit(d_->mu);
        if (d_->iptalEdildi) return errIptalEdildi;
    }
    if (d_->sonAn != Zaman::max() && simdi() >= d_->sonAn) return errSureDoldu;
    return {};
}

Zaman Baglam::sonAn() const { return d_->sonAn; }

Saat& Baglam::saat() const { return *d_->saat; }

Baglam::Kayit Baglam::iptaldeCagir(std::function<void()> f) const {
    Kayit k;
    {
        std::lock_guard kilit(d_->mu);
        if (!d_->iptalEdildi) {
            k.dugum_ = d_;
            k.no_ = d_->sonrakiNo++;
            d_->geriCagrilar.emplace(k.no_, std::move(f));
            return k;
        }
    }
    // Outside the lock, so `f` may use this context; the empty Kayit returned has nothing to
    // unregister.
    f();
    return k;
}

Baglam::Kayit::Kayit(Kayit&& o) noexcept : dugum_(std::move(o.dugum_)), no_(o.no_) {
    o.dugum_.reset();
}

Baglam::Kayit::~Kayit() {
    auto d = dugum_.lock();
    if (!d) return;
    std::lock_guard cagri(d->cagriMu);
    std::lock_guard kilit(d->mu);
    d->geriCagrilar.erase(no_);
    dugum_.reset();
}

bool uyu(const Baglam& b, Sure s) {
    const Zaman hedef = b.simdi() + s;
    // With a deadline at 5 s, a 10 s sleep begun at 2 s aims for 12 but stops at 5, and returns
    // false because the two differ.
    const Zaman son = std::min(hedef, b.sonAn());
    // A clock may wake a wait early; only the clock itself says when it is over.
    while (b.hata().bos() && b.simdi() < son) b.saat().bekle(b, son);
    // Only cancellation is tested here: a sleep that ends exactly at the deadline has passed in
    // full and returns true.
    if (b.hata().iceriyor(errIptalEdildi)) return false;
    return son == hedef;
}

}  // namespace zentrik

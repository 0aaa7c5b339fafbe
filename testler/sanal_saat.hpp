// A clock for tests: time stands still until something waits on it, and a
// wait jumps straight to its end, so seconds of back-off take no real time.
// The wall clock moves with it and can also be stepped on its own, as a time
// sync would step it.
#pragma once

#include <mutex>
#include <vector>

#include "temel/baglam.hpp"

namespace zentrik::test {

class SanalSaat final : public Saat {
  public:
    explicit SanalSaat(Zaman baslangic = Zaman(std::chrono::hours(24 * 365 * 56)),
                       DuvarZamani duvar = DuvarZamani(std::chrono::hours(24 * 365 * 56)))
        : simdi_(baslangic), duvar_(duvar) {}

    Zaman simdi() override {
        std::lock_guard k(mu_);
        return simdi_;
    }

    DuvarZamani duvar() override {
        std::lock_guard k(mu_);
        return duvar_;
    }

    void bekle(const Baglam& b, Zaman an) override {
        if (b.hata().iceriyor(errIptalEdildi)) return;
        std::lock_guard k(mu_);
        if (an > simdi_) {
            beklemeler_.push_back(an - simdi_);
            duvar_ += std::chrono::duration_cast<DuvarZamani::duration>(an - simdi_);
            simdi_ = an;
        }
    }

    void ilerle(Sure s) {
        std::lock_guard k(mu_);
        simdi_ += s;
        duvar_ += std::chrono::duration_cast<DuvarZamani::duration>(s);
    }

    // Steps the wall clock only.
    void duvariKaydir(Sure s) {
        std::lock_guard k(mu_);
        duvar_ += std::chrono::duration_cast<DuvarZamani::duration>(s);
    }

    // Every jump a wait made, in order.
    std::vector<Sure> beklemeler() {
        std::lock_guard k(mu_);
        return beklemeler_;
    }

  private:
    std::mutex mu_;
    Zaman simdi_;
    DuvarZamani duvar_;
    std::vector<Sure> beklemeler_;
};

}  // namespace zentrik::test

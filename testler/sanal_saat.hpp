// A clock for tests: time stands still until something waits on it, and a
// wait jumps straight to its end, so seconds of back-off take no real time.
#pragma once

#include <mutex>
#include <vector>

#include "temel/baglam.hpp"

namespace zentrik::test {

class SanalSaat final : public Saat {
  public:
    explicit SanalSaat(Zaman baslangic = Zaman(std::chrono::hours(24 * 365 * 56)))
        : simdi_(baslangic) {}

    Zaman simdi() override {
        std::lock_guard k(mu_);
        return simdi_;
    }

    void bekle(const Baglam& b, Zaman an) override {
        if (b.hata().iceriyor(errIptalEdildi)) return;
        std::lock_guard k(mu_);
        if (an > simdi_) {
            beklemeler_.push_back(an - simdi_);
            simdi_ = an;
        }
    }

    void ilerle(Sure s) {
        std::lock_guard k(mu_);
        simdi_ += s;
    }

    // Every jump a wait made, in order.
    std::vector<Sure> beklemeler() {
        std::lock_guard k(mu_);
        return beklemeler_;
    }

  private:
    std::mutex mu_;
    Zaman simdi_;
    std::vector<Sure> beklemeler_;
};

}  // namespace zentrik::test

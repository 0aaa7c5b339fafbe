// In-memory byte sinks and sources for tests.
#pragma once

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

#include "temel/akis.hpp"

namespace zentrik::test {

// Collects everything written; safe to read while another thread writes.
class BellekYazar final : public Yazar {
  public:
    YazmaSonucu Write(std::string_view veri) override {
        std::lock_guard k(mu_);
        metin_.append(veri);
        return {veri.size(), {}};
    }
    std::string metin() {
        std::lock_guard k(mu_);
        return metin_;
    }

  private:
    std::mutex mu_;
    std::string metin_;
};

// Gives its text in pieces of at most `parca` bytes, then the end of input.
class BellekOkuyucu final : public Okuyucu {
  public:
    explicit BellekOkuyucu(std::string metin, size_t parca = SIZE_MAX)
        : metin_(std::move(metin)), parca_(parca) {}
    Sonuc<size_t> Read(char* tampon, size_t n) override {
        const size_t k = std::min({n, parca_, metin_.size() - konum_});
        std::memcpy(tampon, metin_.data() + konum_, k);
        konum_ += k;
        return k;
    }
    size_t okunan() const { return konum_; }

  private:
    std::string metin_;
    size_t parca_;
    size_t konum_ = 0;
};

}  // namespace zentrik::test

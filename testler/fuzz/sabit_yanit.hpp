// A transport that answers every request with one status and body, cut at the
// request's body limit as the platform transports cut it: the reply decoders
// then see exactly what a service could make them read.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string_view>

#include "temel/http.hpp"

namespace zentrik::fuzz {

class SabitYanit final : public HttpIstemci {
  public:
    SabitYanit(int durum, std::string_view govde) : durum_(durum), govde_(govde) {}

    Sonuc<HttpYanit> gonder(const Baglam&, const HttpIstek& istek) override {
        const size_t sinir = istek.govdeSiniri ? istek.govdeSiniri(durum_) : 0;
        const size_t n = std::min(sinir, govde_.size());
        return HttpYanit{durum_, std::string(govde_.substr(0, n)), n < govde_.size()};
    }

  private:
    int durum_;
    std::string_view govde_;
};

}  // namespace zentrik::fuzz

// A transport that answers every request with one status and body, handed to
// the request's reader in small pieces so that values split across pieces as
// they do on a real connection.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "temel/http.hpp"

namespace zentrik::fuzz {

class SabitYanit final : public HttpIstemci {
  public:
    SabitYanit(int durum, std::string_view govde) : durum_(durum), govde_(govde) {}

    Sonuc<HttpYanit> gonder(const Baglam&, const HttpIstek& istek) override {
        constexpr size_t kParca = 5;
        for (size_t i = 0; istek.govdeAlici && i < govde_.size(); i += kParca)
            if (!istek.govdeAlici(durum_, govde_.substr(i, kParca))) break;
        return HttpYanit{durum_, {}};
    }

  private:
    int durum_;
    std::string_view govde_;
};

}  // namespace zentrik::fuzz

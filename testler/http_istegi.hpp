// Shared by the transport tests of both platforms.
#pragma once

#include <chrono>
#include <string>
#include <utility>

#include "temel/baglam.hpp"
#include "temel/http.hpp"

namespace zentrik::test {

inline size_t hepsiniOku(int) { return 1 << 20; }

inline HttpIstek getIstegi(std::string url) {
    return HttpIstek{.yontem = "GET",
                     .url = std::move(url),
                     .basliklar = {},
                     .govde = std::nullopt,
                     .govdeSiniri = hepsiniOku};
}

inline Sure gecen(std::chrono::steady_clock::time_point bas) {
    return std::chrono::steady_clock::now() - bas;
}

}  // namespace zentrik::test

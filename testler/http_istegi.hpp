// Shared by the transport tests of both platforms.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <utility>

#include "temel/baglam.hpp"
#include "temel/http.hpp"

namespace zentrik::test {

// A GET whose reply body is not read.
inline HttpIstek getIstegi(std::string url) {
    return HttpIstek{.yontem = "GET",
                     .url = std::move(url),
                     .basliklar = {},
                     .govde = std::nullopt,
                     .govdeAlici = {}};
}

// A reply with as much of its body as the test wanted.
struct Alinan {
    int durum = 0;
    std::string govde;
    // The body went on past `sinir`.
    bool kesik = false;
};

// Sends `i` and keeps the body up to `sinir(durum)` bytes, stopping there.
inline Sonuc<Alinan> al(
    HttpIstemci& istemci, const Baglam& b, HttpIstek i,
    std::function<size_t(int)> sinir = [](int) -> size_t { return 1 << 20; }) {
    Alinan a;
    i.govdeAlici = [&a, sinir](int durum, std::string_view parca) {
        const size_t yer = sinir(durum) - a.govde.size();
        a.govde.append(parca.substr(0, yer));
        a.kesik = parca.size() > yer;
        return !a.kesik;
    };
    const HttpYanit y = DENE(istemci.gonder(b, i));
    a.durum = y.durum;
    return a;
}

inline Sure gecen(std::chrono::steady_clock::time_point bas) {
    return std::chrono::steady_clock::now() - bas;
}

}  // namespace zentrik::test

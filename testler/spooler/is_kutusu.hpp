// The jobs as they reach the printer of cups-ile, in the order the print
// server numbered them.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "temel/dosya.hpp"

namespace zentrik::test {

// The next job that arrives after those taken so far.
inline std::optional<std::string> sonrakiIs() {
    using namespace std::chrono_literals;
    namespace fs = std::filesystem;
    static int alinan = 0;
    const char* klasor = std::getenv("ZENTRIK_TEST_CIKTI");
    if (klasor == nullptr) {
        ADD_FAILURE() << "ZENTRIK_TEST_CIKTI is not set; run through cups-ile";
        return std::nullopt;
    }
    const fs::path yol = fs::path(klasor) / ("is-" + std::to_string(++alinan));
    // The print server runs the backend on its own time; a loaded machine is slow.
    const auto son = std::chrono::steady_clock::now() + 60s;
    while (!fs::exists(yol)) {
        if (std::chrono::steady_clock::now() > son) {
            ADD_FAILURE() << yol << " did not arrive";
            return std::nullopt;
        }
        std::this_thread::sleep_for(50ms);
    }
    Sonuc<std::string> is = dosyaOku(yol.string());
    if (!is) ADD_FAILURE() << is.error().metin();
    return is ? std::optional<std::string>(std::move(*is)) : std::nullopt;
}

}  // namespace zentrik::test

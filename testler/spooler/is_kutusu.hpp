// The jobs as they reach the printer of cups-ile, in the order the print
// server numbered them. A job that a failing queue never printed leaves a
// gap in the numbers.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "temel/dosya.hpp"

namespace zentrik::test {

// The file of the lowest-numbered job after `sonra` that has arrived, if any.
inline std::optional<std::filesystem::path> ilkGelen(const std::filesystem::path& klasor, int sonra,
                                                     int& no) {
    std::optional<std::filesystem::path> ilk;
    for (const auto& girdi : std::filesystem::directory_iterator(klasor)) {
        const std::string ad = girdi.path().filename().string();
        if (!ad.starts_with("is-") || ad.find('.') != std::string::npos) continue;
        const int n = std::atoi(ad.c_str() + 3);
        if (n > sonra && (!ilk || n < no)) {
            no = n;
            ilk = girdi.path();
        }
    }
    return ilk;
}

// The number of the next job that arrives after those taken so far, and its
// bytes; 0 and none when none arrived.
inline std::pair<int, std::optional<std::string>> sonrakiIsVeNo() {
    using namespace std::chrono_literals;
    namespace fs = std::filesystem;
    static int alinan = 0;
    const char* klasor = std::getenv("ZENTRIK_TEST_CIKTI");
    if (klasor == nullptr) {
        ADD_FAILURE() << "ZENTRIK_TEST_CIKTI is not set; run through cups-ile";
        return {0, std::nullopt};
    }
    // The print server runs the backend on its own time; a loaded machine is slow.
    const auto son = std::chrono::steady_clock::now() + 60s;
    int no = 0;
    std::optional<fs::path> yol;
    while (!(yol = ilkGelen(klasor, alinan, no))) {
        if (std::chrono::steady_clock::now() > son) {
            ADD_FAILURE() << "no job after is-" << alinan << " arrived";
            return {0, std::nullopt};
        }
        std::this_thread::sleep_for(50ms);
    }
    alinan = no;
    Sonuc<std::string> is = dosyaOku(yol->string());
    if (!is) ADD_FAILURE() << is.error().metin();
    return {no, is ? std::optional<std::string>(std::move(*is)) : std::nullopt};
}

// The next job that arrives after those taken so far.
inline std::optional<std::string> sonrakiIs() { return sonrakiIsVeNo().second; }

inline int sonrakiIsNo() { return sonrakiIsVeNo().first; }

}  // namespace zentrik::test

/*
 * Joins and splits UTF-8 paths through std::filesystem, so that separators follow the platform,
 * and defines the missing-file sentinel.
 */
#include "temel/dosya.hpp"

#include <filesystem>

namespace zentrik {

const Hata errDosyaYok("dosya yok");

namespace {

namespace fs = std::filesystem;

// char8_t keeps the conversion UTF-8 on every platform.
fs::path yolu(std::string_view s) { return fs::path(std::u8string(s.begin(), s.end())); }

std::string metni(const fs::path& p) {
    const std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}

}  // namespace

std::string yolBirlestir(std::string_view a, std::string_view b) {
    return metni((yolu(a) / yolu(b)).lexically_normal());
}

std::string ustDizin(std::string_view yol) {
    const fs::path ust = yolu(yol).lexically_normal().parent_path();
    // A bare name such as "ajan.json" has no parent part, so "." is given for it.
    return ust.empty() ? "." : metni(ust);
}

}  // namespace zentrik

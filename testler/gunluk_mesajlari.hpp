// The messages of an agent log, for tests that compare what was logged.
#pragma once

#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace zentrik::test {

// Each line's message, without the 20-character date and time in front.
inline std::vector<std::string> gunlukMesajlari(std::string_view metin) {
    std::vector<std::string> o;
    size_t bas = 0;
    for (size_t son; (son = metin.find('\n', bas)) != std::string_view::npos; bas = son + 1) {
        o.emplace_back(metin.substr(bas + 20, son - bas - 20));
    }
    return o;
}

// The log text without the date and time at the start of each line.
inline std::string zamansiz(const std::string& s) {
    static const std::regex damga("(^|\n)[0-9]{4}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} ");
    return std::regex_replace(s, damga, "$1");
}

}  // namespace zentrik::test

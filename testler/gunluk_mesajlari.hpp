// The messages of an agent log, for tests that compare what was logged.
#pragma once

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

}  // namespace zentrik::test

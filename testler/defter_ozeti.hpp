// The job journal's entries in one line, for tests that compare them.
#pragma once

#include <string>
#include <vector>

#include "ajan/is_defteri.hpp"

namespace zentrik::test {

// "A:elde B:basildi": the entries' ids and states in order.
inline std::string defterOzeti(const std::vector<DefterKaydi>& kayitlar) {
    static const char* const adlar[] = {"elde", "basildi", "basilmadi"};
    std::string o;
    for (const DefterKaydi& k : kayitlar) {
        if (!o.empty()) o += ' ';
        o += k.id + ":" + adlar[static_cast<int>(k.durum)];
    }
    return o;
}

}  // namespace zentrik::test

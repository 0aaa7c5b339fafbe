// The fuzzer's bytes as the text the parsers take.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zentrik::fuzz {

inline std::string_view girdi(const uint8_t* veri, size_t boyut) {
    return {reinterpret_cast<const char*>(veri), boyut};
}

}  // namespace zentrik::fuzz

// Secrets of the development service: random tokens and codes, and the
// digest under which tokens and codes are kept, so the state file never
// holds a usable agent token or pairing code.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "temel/hata.hpp"

namespace zentrik::deneme {

// `bayt` random bytes from the kernel, as lower-case hex.
Sonuc<std::string> rastgeleHex(size_t bayt);
// A pairing code a person can type: 8 characters without look-alikes (no 0/O, 1/I).
Sonuc<std::string> rastgeleKod();
// SHA-256 as lower-case hex.
Sonuc<std::string> ozet(std::string_view veri);
// Comparison whose time does not depend on where the texts differ.
bool sabitSureliEsit(std::string_view a, std::string_view b);

}  // namespace zentrik::deneme

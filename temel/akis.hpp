// Byte sinks and sources, so that the console, files and test buffers can
// stand in for one another.
#pragma once

#include <cstddef>
#include <string_view>

#include "temel/hata.hpp"

namespace zentrik {

struct [[nodiscard]] YazmaSonucu {
    size_t yazilan = 0;
    Hata hata;
};

class Yazar {
  public:
    virtual ~Yazar() = default;
    // Fewer bytes than given without an error counts as a failure for callers.
    virtual YazmaSonucu Write(std::string_view veri) = 0;
};

class Okuyucu {
  public:
    virtual ~Okuyucu() = default;
    // Up to `n` bytes into `tampon`; 0 at the end of input.
    // NOLINTNEXTLINE(readability-identifier-naming): the byte streams' usual name, as Write
    virtual Sonuc<size_t> Read(char* tampon, size_t n) = 0;
};

}  // namespace zentrik

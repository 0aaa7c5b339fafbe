// A connection's bytes as the printer's command reader takes them while they
// arrive in pieces: print data for the buffer, and the two commands the
// printer answers. Commands are told apart only at command boundaries, so
// bytes inside an image or another command's parameters never count as one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zentrik::sanal {

struct AkisOlayi {
    enum class Tur {
        baskiVerisi,   // `bayt` bytes for the print buffer
        durumSorusu,   // DLE EOT `n`
        islemKimligi,  // GS ( H fn 48 with the four bytes of `kimlik`
    };
    Tur tur = Tur::baskiVerisi;
    size_t bayt = 0;
    unsigned n = 0;
    std::string kimlik;

    bool operator==(const AkisOlayi&) const = default;
};

class KomutAkisi {
  public:
    // What `parca` completes, in order; neighbouring print data as one.
    std::vector<AkisOlayi> ekle(std::string_view parca);

  private:
    // The start of a piece whose length, or whose whole GS ( H, is not here yet.
    std::string bekleyen_;
    // Print data of the last piece still to come, such as the rest of an image.
    size_t atlanacak_ = 0;
};

// The bytes of a whole stream that go to the print buffer: `is` less the
// commands the printer answers.
std::string baskiVerisi(std::string_view is);

}  // namespace zentrik::sanal

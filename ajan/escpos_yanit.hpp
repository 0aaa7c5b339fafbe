// What an ESC/POS printer sends back on its raw port, read from a byte
// stream that may arrive in any pieces and may hold bytes that belong to
// nobody we asked (a late answer, a report we did not enable).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zentrik {

// The real-time status query DLE EOT n: n = 1 printer, 2 offline cause,
// 3 error cause, 4 paper sensor.
std::string durumSorgusu(uint8_t n);

// Four bytes, each 0x20-0x7E, that a confirmation request carries and its answer repeats.
using OnayKimligi = std::array<char, 4>;

// GS ( H fn 48: answered once everything before it has been printed.
std::string onaySorgusu(const OnayKimligi& kimlik);

// Every real-time status reply has bits 1 and 4 set and bits 0 and 7 clear.
bool durumBaytiMi(uint8_t bayt);

struct EscposYanit {
    enum class Tur { durum, onay };
    Tur tur = Tur::durum;
    uint8_t durum = 0;     // for a status reply
    OnayKimligi kimlik{};  // for a confirmation
    bool operator==(const EscposYanit&) const = default;
};

// Splits the stream into status replies and confirmations. A block that
// begins with 0x37 runs to its NUL; only the confirmation block is kept,
// and no byte inside a block counts as a status reply. Every other byte that
// lacks the status pattern is dropped.
class EscposYanitOkuyucu {
  public:
    // The answers that `veri` completes, in the order they came.
    std::vector<EscposYanit> ekle(std::string_view veri);

  private:
    void blokBitir(std::vector<EscposYanit>& cikti);

    std::string blok_;  // an unfinished block from its 0x37 on
    bool blokta_ = false;
};

}  // namespace zentrik

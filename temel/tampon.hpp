// A buffered byte reader that reads lines, so that text piped ahead of a
// prompt waits in the buffer for the next one.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "temel/akis.hpp"

namespace zentrik {

class TamponluOkuyucu final : public Okuyucu {
  public:
    explicit TamponluOkuyucu(std::shared_ptr<Okuyucu> kaynak, size_t boyut = 4096);

    Sonuc<size_t> Read(char* tampon, size_t n) override;
    // Up to and including the next line feed. When the input ends or fails
    // first, what was read so far and the error (none at the end of input).
    std::string satirOku(Hata* hata = nullptr);
    size_t boyut() const { return tampon_.size(); }

  private:
    // Refills an empty buffer; false at the end of input or on an error.
    bool doldur(Hata* hata);

    std::shared_ptr<Okuyucu> kaynak_;
    std::vector<char> tampon_;
    size_t bas_ = 0, son_ = 0;
};

}  // namespace zentrik

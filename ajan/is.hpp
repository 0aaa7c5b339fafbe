// One print job: the record that the service sends and every later step reads.
#pragma once

#include <cstdint>
#include <string>

#include "temel/baglam.hpp"

namespace zentrik {

// One print job as the service sends it, plus the local time it arrived.
struct Is {
    std::string Id;
    std::string Tur;
    std::string Hedef;
    std::string Govde;  // bytes
    std::string Jeton;
    int64_t KiraMs = 0;
    std::string Bicim;
    Zaman AlindigiAn{};
    // The length of the body's base64 text when it passed the size a job may
    // have: the body was not kept, and the job fails without printing.
    uint64_t asanGovdeMetni = 0;
};

}  // namespace zentrik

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
    // The length of each text that passed the length a job's text may have,
    // 0 for one that was kept: such a text was not kept, and the job fails
    // without printing. Without its id or its token it cannot even be reported.
    struct AsanMetinler {
        uint64_t Id = 0;
        uint64_t Tur = 0;
        uint64_t Hedef = 0;
        uint64_t Jeton = 0;
        uint64_t Bicim = 0;
    };
    AsanMetinler asanMetinler;
};

}  // namespace zentrik

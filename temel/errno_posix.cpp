#include "temel/errno_posix.hpp"

#include <cstring>

#include "temel/metin.hpp"

namespace zentrik {

std::string errnoMetni(int no, IlkHarf ilk) {
    char tampon[256];
    // The GNU form: the text may stand in the buffer or be a static one.
    std::string metin = ::strerror_r(no, tampon, sizeof tampon);
    if (ilk == IlkHarf::kucuk && !metin.empty()) metin[0] = asciiKucuk(metin[0]);
    return metin;
}

}  // namespace zentrik

/*
 * Turns the local calendar fields from yerelTakvim into zero-padded text.
 */
#include "temel/zaman.hpp"

#include <cstdio>

namespace zentrik {

std::string takvimMetni(DuvarZamani an) {
    const std::tm t = yerelTakvim(an);
    char tampon[80];
    // tm counts years from 1900 and months from 0: 126 and 11 print 2026/12.
    std::snprintf(tampon, sizeof tampon, "%04d/%02d/%02d %02d:%02d:%02d", t.tm_year + 1900,
                  t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return tampon;
}

}  // namespace zentrik

/*
 * Breaks a time into local fields; localtime_r fills the caller's tm, not a shared buffer.
 */
#include "temel/zaman.hpp"

namespace zentrik {

std::tm yerelTakvim(DuvarZamani an) {
    const std::time_t t = std::chrono::system_clock::to_time_t(an);
    std::tm tm{};
    ::localtime_r(&t, &tm);
    return tm;
}

}  // namespace zentrik

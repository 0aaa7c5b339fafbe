// The per-folder key that the Windows lock, -durdur and the status request
// share, for tests.
#pragma once

#include <string>

#include "temel/hata.hpp"

namespace zentrik {

// "ZentrikAjan-" and 16 hex digits of a hash of the folder's full path as
// Windows compares paths (absolute, without a trailing separator, letters in
// upper case): the running agent's mutex is named by it in the session's
// "Local\" namespace, and its session window carries it as its title.
Sonuc<std::string> ajanAnahtari(const std::string& dizin);

}  // namespace zentrik

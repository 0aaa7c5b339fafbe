// The two forms of standard output and input on Windows, for tests that give
// them streams of their own.
#pragma once

#include <memory>

#include "temel/akis.hpp"

namespace zentrik {

// A redirected stream (file or pipe): bytes pass unchanged, in binary mode.
std::shared_ptr<Yazar> dosyaCiktisi(int fd);
std::shared_ptr<Okuyucu> dosyaGirdisi(int fd);

}  // namespace zentrik

// Tests only: the libcurl transport with a test certificate authority.
#pragma once

#include <memory>
#include <string>

#include "temel/http.hpp"

namespace zentrik {

// Trusts the certificates in the PEM file `kokSertifikaDosyasi` in place of
// the system's roots. Production code uses yeniHttpIstemci.
std::unique_ptr<HttpIstemci> testIcinCurlIstemci(std::string kokSertifikaDosyasi);

}  // namespace zentrik

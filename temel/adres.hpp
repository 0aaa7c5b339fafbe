// Network addresses as text: the usual host:port rule, read and written.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zentrik {

struct HostPort {
    std::string host;  // an IPv6 address without its square brackets
    std::string port;  // the port text as written, not yet read as a number
};

// The port is everything after the last colon. A host that begins with "["
// ends at the first "]", which must stand right before that colon; then no
// other "[" and no later "]" may follow. Any other host may hold no colon and
// no bracket. The host and the port may come out empty.
std::optional<HostPort> hostPortAyir(std::string_view metin);

// host:port, the host in square brackets when it holds a colon.
std::string hostPortBirlestir(std::string_view host, std::string_view port);

// An absolute http:// or https:// URL (scheme in any case) whose authority
// names a host, with an optional decimal port; nothing in it is a space or a
// control byte. Anything else would leave the scheme for a library to guess.
bool webAdresiMi(std::string_view adres);

}  // namespace zentrik

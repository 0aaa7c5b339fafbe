#include "temel/adres.hpp"

namespace zentrik {

std::optional<HostPort> hostPortAyir(std::string_view t) {
    const size_t sonIkiNokta = t.rfind(':');
    if (sonIkiNokta == std::string_view::npos) return std::nullopt;
    const std::string_view port = t.substr(sonIkiNokta + 1);
    if (t.starts_with('[')) {
        const size_t kapanis = t.find(']');
        if (kapanis == std::string_view::npos || kapanis + 1 != sonIkiNokta) return std::nullopt;
        if (t.find('[', 1) != std::string_view::npos) return std::nullopt;
        if (t.find(']', kapanis + 1) != std::string_view::npos) return std::nullopt;
        return HostPort{std::string(t.substr(1, kapanis - 1)), std::string(port)};
    }
    const std::string_view host = t.substr(0, sonIkiNokta);
    if (host.find(':') != std::string_view::npos) return std::nullopt;
    if (t.find_first_of("[]") != std::string_view::npos) return std::nullopt;
    return HostPort{std::string(host), std::string(port)};
}

std::string hostPortBirlestir(std::string_view host, std::string_view port) {
    std::string s(host);
    if (s.find(':') != std::string::npos) s = "[" + s + "]";
    s += ':';
    s += port;
    return s;
}

}  // namespace zentrik

/*
 * Splits, joins and checks network addresses by position tests on string views; only the results
 * are copied. webAdresiMi peels off the scheme, then the path and any user part, and passes what
 * may hold a port to hostPortAyir. That split lets an empty host and any port text without
 * brackets through, so the URL check tests both parts itself.
 */
#include "temel/adres.hpp"

#include <algorithm>

#include "temel/metin.hpp"

namespace zentrik {

namespace {

// Takes the scheme and "://" off the front; false for any other scheme.
bool semayiAyir(std::string_view& adres) {
    for (const std::string_view sema : {"http://", "https://"}) {
        if (adres.size() >= sema.size() &&
            asciiHarfDuyarsizEsit(adres.substr(0, sema.size()), sema)) {
            adres.remove_prefix(sema.size());
            return true;
        }
    }
    return false;
}

bool rakamlarMi(std::string_view s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A host without a port: a name, or an address in square brackets.
bool yalinHost(std::string_view h) {
    // The first bracket after the opening one must be the last character: "[::1" and "[a[b]" fail,
    // and the size test refuses "[]".
    if (h.starts_with('[')) return h.size() > 2 && h.find_first_of("[]", 1) == h.size() - 1;
    return !h.empty() && h.find_first_of("[]:") == std::string_view::npos;
}

}  // namespace

std::optional<HostPort> hostPortAyir(std::string_view t) {
    const size_t sonIkiNokta = t.rfind(':');
    if (sonIkiNokta == std::string_view::npos) return std::nullopt;
    const std::string_view port = t.substr(sonIkiNokta + 1);
    if (t.starts_with('[')) {
        const size_t kapanis = t.find(']');
        // In "[fe80::1]9100" the last colon, at 6, lies inside the brackets that close at 8, so
        // the text is refused.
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

bool webAdresiMi(std::string_view adres) {
    const bool duzMetin = std::none_of(adres.begin(), adres.end(), [](char c) {
        // Unsigned, since a UTF-8 byte in a signed char would be negative and pass for a control
        // byte.
        const auto b = static_cast<unsigned char>(c);
        return b <= ' ' || b == 0x7f;
    });
    if (!duzMetin || !semayiAyir(adres)) return false;
    std::string_view yetki = adres.substr(0, adres.find_first_of("/?#"));
    if (const size_t et = yetki.rfind('@'); et != std::string_view::npos) {
        yetki.remove_prefix(et + 1);
    }
    // An ending "]", as in "[::1]", means the colons belong to the address and no port follows.
    if (yetki.ends_with(']') || yetki.find(':') == std::string_view::npos) {
        return yalinHost(yetki);
    }
    const std::optional<HostPort> hp = hostPortAyir(yetki);
    return hp && !hp->host.empty() && rakamlarMi(hp->port);
}

}  // namespace zentrik

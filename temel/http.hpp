// The HTTP(S) transport: one request and its reply, inside a run context.
// libcurl serves it on Linux (http_curl.cpp), WinHTTP on Windows
// (http_windows.cpp).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "temel/baglam.hpp"
#include "temel/hata.hpp"

namespace zentrik {

struct HttpIstek {
    std::string yontem;  // "GET", "POST", "PUT"
    std::string url;
    // Sent as given, beside the few the transport adds by itself (Host,
    // Content-Length, connection handling); never "Expect" or "Accept-Encoding".
    std::vector<std::pair<std::string, std::string>> basliklar;
    std::optional<std::string> govde;
    // Takes the reply body piece by piece as it arrives, with the reply's
    // status. Returning false reads no more of it (the reply still counts as
    // received); without a function the body is not read at all. Called only
    // until gonder returns, never after.
    std::function<bool(int durum, std::string_view parca)> govdeAlici;
};

struct HttpYanit {
    int durum = 0;
    // The reply's Retry-After header as sent; empty without one.
    std::string yenidenDene;
};

class HttpIstemci {
  public:
    virtual ~HttpIstemci() = default;

    // Sends one request and reads its reply. Cancelling `b` ends the request
    // at once; b.sonAn(), measured with b.simdi(), bounds everything from
    // connecting to the end of the body. Certificates are verified against
    // the system's trusted roots. A transport failure names the method and
    // the URL ("GET http://...: ...") and keeps errIptalEdildi or errSureDoldu
    // as its cause when the context ended it. Not for use by two threads at once.
    virtual Sonuc<HttpYanit> gonder(const Baglam& b, const HttpIstek& istek) = 0;
};

// The platform's transport, with its own connection reuse.
std::unique_ptr<HttpIstemci> yeniHttpIstemci();

}  // namespace zentrik

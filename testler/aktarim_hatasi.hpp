// How the transports word a failed transfer, after "<method> <url>: ": the
// texts of libcurl, of Windows' WinHTTP and, under Wine, which has none for
// WinHTTP's errors, the bare code.
#pragma once

#include <gmock/gmock.h>

#include <string>

namespace zentrik::test {

// A connection refused on 127.0.0.1:`port`; libcurl goes on with the time it took.
inline ::testing::Matcher<std::string> baglanamadi(const std::string& onEk, int port) {
    return ::testing::AnyOf(::testing::StartsWith(onEk + "Failed to connect to 127.0.0.1 port " +
                                                  std::to_string(port) + " "),
                            onEk + "A connection with the server could not be established",
                            onEk + "winapi error #12029");
}

// A URL of a scheme that is not the web's.
inline ::testing::Matcher<std::string> protokolYok(const std::string& onEk) {
    return ::testing::AnyOf(onEk + "Protocol \"file\" not supported or disabled in libcurl",
                            onEk + "The URL does not use a recognized protocol",
                            onEk + "winapi error #12006");
}

}  // namespace zentrik::test

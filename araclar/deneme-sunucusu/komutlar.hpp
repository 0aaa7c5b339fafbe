// The command line of deneme-sunucusu: "calis" runs the service until SIGINT
// or SIGTERM; every other command talks to a running instance over its
// "/yonetim/" endpoints on 127.0.0.1.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace zentrik::deneme {

inline constexpr int varsayilanPort = 8765;

// `argumanlar` without the program name; returns the exit code: 0 done,
// 1 failed, 2 wrong usage.
int komutCalistir(const std::vector<std::string>& argumanlar, std::ostream& cikti,
                  std::ostream& hataCikti);

}  // namespace zentrik::deneme

// The data files the tests share (ajan/test_verisi).
#pragma once

#include <string>

namespace zentrik::test {

// The path of data file `ad`.
std::string testVerisi(const std::string& ad);

// The receipt document most printing tests start from: 80 mm, one copy, the
// raw bytes 1B 40 0A and the line "ÇAY 2 ADET" centred, bold, at size 2.
std::string referansFis();

}  // namespace zentrik::test

/*
 * Builds data file paths under a directory fixed at compile time; a failed read fails the test and
 * yields "".
 */
#include "testler/test_verisi.hpp"

#include <gtest/gtest.h>

#include "temel/dosya.hpp"

namespace zentrik::test {

std::string testVerisi(const std::string& ad) { return ZENTRIK_TEST_VERISI "/" + ad; }

std::string referansFis() {
    Sonuc<std::string> fis = dosyaOku(testVerisi("referans_fis.json"));
    if (!fis) ADD_FAILURE() << fis.error().metin();
    return fis.value_or("");
}

}  // namespace zentrik::test

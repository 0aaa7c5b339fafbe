/*
 * Checks the message texts for known and unknown codes, and that Turkish text survives the way to
 * UTF-16 and back.
 */
#include "temel/winapi_windows.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zentrik {
namespace {

using ::testing::AnyOf;

TEST(WinapiHataMetni, SistemMetniSatirSonuOlmadan) {
    // Windows and Wine word it differently; neither keeps the trailing "\r\n".
    EXPECT_THAT(winapiHataMetni(ERROR_ACCESS_DENIED), AnyOf("Access is denied.", "Access denied."));
    EXPECT_THAT(winapiHataMetni(ERROR_FILE_NOT_FOUND),
                AnyOf("The system cannot find the file specified.", "File not found."));
}

TEST(WinapiHataMetni, MetniOlmayanKod) {
    EXPECT_EQ(winapiHataMetni(1234567), "winapi error #1234567");
    // A code with its top bit set is printed as an unsigned number, not a negative one.
    EXPECT_EQ(winapiHataMetni(0xE0001234), "winapi error #3758101044");
}

TEST(Utf16Sinir, TurkceHarflerGidipGelir) {
    // The last four bytes are one character beyond 16 bits, U+1F5A8, which takes a surrogate pair
    // in UTF-16.
    const std::string metin = "Fiş çizimi başarısız: ĞÜŞİÖÇ ğüşıöç \xF0\x9F\x96\xA8";
    const std::wstring g = genis(metin);
    EXPECT_EQ(
        g,
        L"Fi\u015f \u00e7izimi ba\u015far\u0131s\u0131z: \u011e\u00dc\u015e\u0130\u00d6\u00c7 "
        L"\u011f\u00fc\u015f\u0131\u00f6\u00e7 \U0001F5A8");
    EXPECT_EQ(dar(g), metin);
}

}  // namespace
}  // namespace zentrik

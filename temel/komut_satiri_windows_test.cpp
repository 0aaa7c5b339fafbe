/*
 * Checks splitting and quoting against tables of literal command lines. The first test covers
 * splitting alone; the second compares the quoted form and then splits it again inside a longer
 * line, so the two functions are also checked against each other.
 */
#include "temel/komut_satiri_windows.hpp"

#include <gtest/gtest.h>

#include "temel/winapi_windows.hpp"

namespace zentrik {
namespace {

struct Bolme {
    std::wstring_view satir;
    std::vector<std::wstring> argumanlar;
};

TEST(KomutSatiri, WindowsKurallarinaGoreBolunur) {
    // In the row with \\"c d" the two backslashes give one and the quote opens quoting, so the
    // blank stays inside; in \\\"e three give one backslash and a literal quote. In "d"" the
    // doubled quote is literal and quoting stays open to the end of the line.
    const Bolme tablo[] = {
        {LR"(a.exe)", {L"a.exe"}},
        {LR"("C:\Program Files\z\a.exe" -kod X)", {LR"(C:\Program Files\z\a.exe)", L"-kod", L"X"}},
        // The program's name knows no escapes: its backslash stays before the quote.
        {LR"("C:\z\"a b)", {LR"(C:\z\)", L"a", L"b"}},
        {L"a.exe  \t -kod\tX  ", {L"a.exe", L"-kod", L"X"}},
        {LR"(a "b c" d"e f"g)", {L"a", L"b c", L"de fg"}},
        {LR"(a "" "")", {L"a", L"", L""}},
        {LR"(a C:\yol\ \\sunucu\pay)", {L"a", LR"(C:\yol\)", LR"(\\sunucu\pay)"}},
        {LR"(a \"b \\"c d" \\\"e)", {L"a", L"\"b", LR"(\c d)", LR"(\"e)"}},
        {LR"(a "C:\yol\\" x)", {L"a", LR"(C:\yol\)", L"x"}},
        {LR"(a "b""c" "d"")", {L"a", L"b\"c", L"d\""}},
        {LR"(a "acik kalan)", {L"a", L"acik kalan"}},
        {L"a -kod \u00c7\u011e\u0130\u015e-\u00f6\u00fc-1 \"\u015fi\u015f \U0001F5A8\"",
         {L"a", L"-kod", L"\u00c7\u011e\u0130\u015e-\u00f6\u00fc-1", L"\u015fi\u015f \U0001F5A8"}},
    };
    for (const Bolme& b : tablo) {
        EXPECT_EQ(komutSatiriniBol(b.satir), b.argumanlar) << dar(b.satir);
    }
}

struct Yazim {
    std::wstring_view arguman;
    std::wstring_view beklenen;
};

// Each value is written as the rules demand and splits back unchanged, also
// beside another argument that follows it.
TEST(KomutSatiri, ArgumanGeriOkunduguGibiYazilir) {
    // For x\"y the one backslash becomes two and the quote gets its own, three in all.
    const Yazim tablo[] = {
        {L"", LR"("")"},
        {L"ABC-123", LR"("ABC-123")"},
        {L"a b\tc", L"\"a b\tc\""},
        {LR"(AB\)", LR"("AB\\")"},
        {LR"(a "b" c)", LR"("a \"b\" c")"},
        {LR"(a b"c\)", LR"("a b\"c\\")"},
        {LR"(x\"y)", LR"("x\\\"y")"},
        {LR"(\\sunucu\pay\)", LR"("\\sunucu\pay\\")"},
        {LR"(C:\yol\\)", LR"("C:\yol\\\\")"},
        {LR"(""")", LR"("\"\"\"")"},
        {L"\u00c7\u011e-\U0001F5A8", L"\"\u00c7\u011e-\U0001F5A8\""},
    };
    for (const Yazim& y : tablo) {
        const std::wstring yazim = komutSatiriArgumani(y.arguman);
        EXPECT_EQ(yazim, y.beklenen) << dar(y.arguman);
        const std::vector<std::wstring> beklenen = {L"a.exe", std::wstring(y.arguman), L"-x"};
        EXPECT_EQ(komutSatiriniBol(L"a.exe " + yazim + L" -x"), beklenen) << dar(yazim);
    }
}

}  // namespace
}  // namespace zentrik

/*
 * Checks how a library's bare name becomes a path, first against the real system directory and
 * then with a substitute for the directory call. The substitute's text and return value are chosen
 * separately, so failure and every length limit can be played without a real directory of that
 * length.
 */
#include "temel/sistem_windows.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>

namespace zentrik {
namespace {

TEST(SistemYolu, SistemDizinindekiTamYol) {
    EXPECT_EQ(sistemYolu(L"winspool.drv"), L"C:\\windows\\system32\\winspool.drv");
}

TEST(SistemYolu, DizinYanitinaGore) {
    const auto yanit = [](std::wstring dizin, UINT sonuc) {
        return [=](LPWSTR tampon, UINT boyut) {
            EXPECT_EQ(boyut, 260u);
            // No terminating zero is written, because the path is built from the returned count
            // alone.
            dizin.copy(tampon, std::min<size_t>(dizin.size(), boyut - 1));
            return sonuc;
        };
    };
    EXPECT_EQ(sistemYoluHesapla(L"gdi32.dll", yanit(L"C:\\Windows\\system32", 19)),
              L"C:\\Windows\\system32\\gdi32.dll");
    // 259 is the longest answer accepted: the 260th unit belongs to the terminating zero.
    const std::wstring enUzun = L"D:\\" + std::wstring(256, L'\u015f');  // 259 units
    EXPECT_EQ(sistemYoluHesapla(L"gdi32.dll", yanit(enUzun, 259)), enUzun + L"\\gdi32.dll");
    // Failure, and a directory that does not fit: the bare name.
    EXPECT_EQ(sistemYoluHesapla(L"gdi32.dll", yanit(L"", 0)), L"gdi32.dll");
    EXPECT_EQ(sistemYoluHesapla(L"gdi32.dll", yanit(L"C:\\x", 260)), L"gdi32.dll");
    EXPECT_EQ(sistemYoluHesapla(L"gdi32.dll", yanit(L"C:\\x", 4000)), L"gdi32.dll");
}

}  // namespace
}  // namespace zentrik

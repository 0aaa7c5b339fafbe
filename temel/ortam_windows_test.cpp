/*
 * Checks the lookups against variables written straight through the Windows API, so that the
 * conversion between UTF-16 and UTF-8 is tested too. Tests that change the environment share a
 * fixture which puts it back, since the variables belong to the whole process and would reach
 * later tests.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "temel/ortam.hpp"
#include "temel/winapi_windows.hpp"

namespace zentrik {
namespace {

class OrtamDegiskeni : public ::testing::Test {
  protected:
    void TearDown() override {
        SetEnvironmentVariableW(L"ZENTRIK_DENEME", nullptr);
        // Null removes the variable, so a USERPROFILE that was empty or unset at the start ends up
        // unset.
        SetEnvironmentVariableW(L"USERPROFILE", eskiEv_.empty() ? nullptr : genis(eskiEv_).c_str());
    }
    // Read when the fixture is constructed, before the test body can change the variable.
    std::string eskiEv_ = ortamDegiskeni("USERPROFILE");
};

TEST_F(OrtamDegiskeni, Utf8OlarakOkunur) {
    ASSERT_TRUE(
        SetEnvironmentVariableW(L"ZENTRIK_DENEME", L"C:\\Kullan\u0131c\u0131lar\\\u015eule"));
    EXPECT_EQ(ortamDegiskeni("ZENTRIK_DENEME"), "C:\\Kullanıcılar\\Şule");
}

TEST_F(OrtamDegiskeni, UzunDeger) {
    // Longer than the first buffer of 256 units, so the lookup has to retry: the first call
    // returns 5001, terminator included, and the second fits and returns 5000.
    const std::wstring uzun(5000, L'\u00e7');
    ASSERT_TRUE(SetEnvironmentVariableW(L"ZENTRIK_DENEME", uzun.c_str()));
    EXPECT_EQ(ortamDegiskeni("ZENTRIK_DENEME"), dar(uzun));
}

TEST_F(OrtamDegiskeni, TanimsizVeBosDegerBos) {
    EXPECT_EQ(ortamDegiskeni("ZENTRIK_DENEME"), "");
    ASSERT_TRUE(SetEnvironmentVariableW(L"ZENTRIK_DENEME", L""));
    EXPECT_EQ(ortamDegiskeni("ZENTRIK_DENEME"), "");
}

TEST_F(OrtamDegiskeni, EvDiziniUserprofile) {
    ASSERT_TRUE(SetEnvironmentVariableW(L"USERPROFILE", L"C:\\users\\\u00c7a\u011fr\u0131"));
    EXPECT_EQ(evDizini().value_or("<hata>"), "C:\\users\\Çağrı");
    ASSERT_TRUE(SetEnvironmentVariableW(L"USERPROFILE", nullptr));
    const auto ev = evDizini();
    ASSERT_FALSE(ev.has_value());
    EXPECT_EQ(ev.error().metin(), "USERPROFILE ortam degiskeni tanimli degil");
}

TEST(Ortam, CalistirilabilirYolu) {
    const auto yol = calistirilabilirYolu();
    ASSERT_TRUE(yol.has_value()) << yol.error().metin();
    EXPECT_TRUE(yol->ends_with("\\temel_testleri.exe")) << *yol;
    // A zero here would mean that unused buffer space had been returned with the path.
    EXPECT_EQ(yol->find('\0'), std::string::npos);
}

TEST(Ortam, MakineAdiSistemdekiAd) {
    const auto ad = makineAdi();
    ASSERT_TRUE(ad.has_value()) << ad.error().metin();
    ASSERT_FALSE(ad->empty());
    EXPECT_EQ(ad->find('\0'), std::string::npos);
    // The NetBIOS name is the host name in capitals, cut to 15 characters.
    std::string buyuk = ad->substr(0, 15);
    // The cast keeps bytes above 127 from reaching toupper as negative values, which it does not
    // accept.
    for (char& c : buyuk) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(ortamDegiskeni("COMPUTERNAME"), buyuk);
}

}  // namespace
}  // namespace zentrik

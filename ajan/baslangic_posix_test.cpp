/*
 * Checks the desktop entry that otomatikBaslatKaydet writes, byte for byte, with XDG_CONFIG_HOME
 * or HOME pointing into a temporary folder. The cases cover where the file lands, its mode, its
 * replacement by a second registration, the escaping of the path and a directory that cannot be
 * made.
 */
#include <gtest/gtest.h>

#include "ajan/baslangic.hpp"
#include "temel/dosya.hpp"
#include "testler/dosya_kipi_posix.hpp"
#include "testler/gecici_dizin.hpp"
#include "testler/ortam_ayari.hpp"

namespace zentrik {
namespace {

using test::kip;

// The whole expected file; exec is the program path already quoted and escaped, without the
// --sessiz argument.
std::string girdi(const std::string& exec) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Zentrik Ajan\n"
           "Exec=" +
           exec +
           " --sessiz\n"
           "Terminal=false\n";
}

TEST(BaslangicPosix, XdgConfigHomeAltindaGirdiYazarVeYenisiEskisininYerineGecer) {
    test::GeciciDizin d;
    test::OrtamAyari o;
    o.ayarla("XDG_CONFIG_HOME", d.yol("ayarlar"));
    const mode_t eski = ::umask(0);
    const Hata h = otomatikBaslatKaydet("/opt/zentrik ajan/zentrik-ajan");
    ::umask(eski);
    ASSERT_FALSE(h) << h.metin();
    const std::string yol = d.yol("ayarlar/autostart/zentrik-ajan.desktop");
    EXPECT_EQ(dosyaOku(yol).value(), girdi("\"/opt/zentrik ajan/zentrik-ajan\""));
    EXPECT_EQ(kip(d.yol("ayarlar")), 0700u);
    EXPECT_EQ(kip(d.yol("ayarlar/autostart")), 0700u);
    EXPECT_EQ(kip(yol), 0600u);

    // The file name does not depend on the path, so a second registration replaces the entry
    // instead of adding one.
    ASSERT_FALSE(otomatikBaslatKaydet("/yeni/yer/zentrik-ajan"));
    EXPECT_EQ(dosyaOku(yol).value(), girdi("\"/yeni/yer/zentrik-ajan\""));
}

TEST(BaslangicPosix, OzelKarakterlerTirnakIcindeKacirilir) {
    test::GeciciDizin d;
    test::OrtamAyari o;
    o.ayarla("XDG_CONFIG_HOME", d.yol());
    // After both passes the quote, backtick and dollar sign each stand behind two backslashes, the
    // percent sign is doubled and the tab has become the two characters \t.
    ASSERT_FALSE(otomatikBaslatKaydet("/a\"b`c$d\\e%f\tg/ajan"));
    // Four backslashes stand for one: one level for Exec quoting, one for the
    // desktop file's string escapes.
    EXPECT_EQ(dosyaOku(d.yol("autostart/zentrik-ajan.desktop")).value(),
              girdi("\"/a\\\\\"b\\\\`c\\\\$d\\\\\\\\e%%f\\tg/ajan\""));
}

TEST(BaslangicPosix, XdgConfigHomeYoksaVeyaGoreliyseEvDizini) {
    // Unset, empty and relative must all lead to .config under HOME; a fresh folder per case keeps
    // one case's file from satisfying the next.
    for (const std::optional<std::string>& xdg : {std::optional<std::string>(), {""}, {"goreli"}}) {
        test::GeciciDizin d;
        test::OrtamAyari o;
        o.ayarla("XDG_CONFIG_HOME", xdg).ayarla("HOME", d.yol("ev"));
        ASSERT_FALSE(otomatikBaslatKaydet("/usr/bin/zentrik-ajan"));
        EXPECT_EQ(dosyaOku(d.yol("ev/.config/autostart/zentrik-ajan.desktop")).value(),
                  girdi("\"/usr/bin/zentrik-ajan\""));
    }
}

TEST(BaslangicPosix, DizinOlusturulamazsaHata) {
    test::GeciciDizin d;
    test::OrtamAyari o;
    // The variable names a plain file, so autostart cannot be made beneath it.
    o.ayarla("XDG_CONFIG_HOME", d.yol("dosya"));
    ASSERT_FALSE(dosyaYaz(d.yol("dosya"), "x"));
    const Hata h = otomatikBaslatKaydet("/usr/bin/zentrik-ajan");
    EXPECT_EQ(h.metin(), "mkdir " + d.yol("dosya") + ": not a directory");
}

}  // namespace
}  // namespace zentrik

// Start at logon through the XDG autostart convention.
#include "ajan/baslangic.hpp"
#include "temel/dosya.hpp"
#include "temel/ortam.hpp"
#include "temel/urun.hpp"

namespace zentrik {

namespace {

// $XDG_CONFIG_HOME/autostart, or ~/.config/autostart; a relative
// XDG_CONFIG_HOME is invalid by the convention and ignored.
Sonuc<std::string> otomatikBaslatDizini() {
    std::string ayarlar = ortamDegiskeni("XDG_CONFIG_HOME");
    if (ayarlar.empty() || ayarlar[0] != '/') {
        ayarlar = yolBirlestir(DENE(evDizini()), ".config");
    }
    return yolBirlestir(ayarlar, "autostart");
}

// One argument of Exec: in double quotes with " ` $ \ escaped, % doubled
// (it would start a field code); then the string-value escapes of desktop
// files, which double every backslash once more.
std::string execArgumani(const std::string& arg) {
    std::string tirnakli = "\"";
    for (char c : arg) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') tirnakli += '\\';
        if (c == '%') tirnakli += '%';
        tirnakli += c;
    }
    tirnakli += '"';
    std::string deger;
    for (char c : tirnakli) {
        switch (c) {
            case '\\':
                deger += "\\\\";
                break;
            case '\n':
                deger += "\\n";
                break;
            case '\t':
                deger += "\\t";
                break;
            case '\r':
                deger += "\\r";
                break;
            default:
                deger += c;
        }
    }
    return deger;
}

}  // namespace

Hata otomatikBaslatKaydet(const std::string& exeYolu) {
    const std::string dizin = DENE(otomatikBaslatDizini());
    DENE(dizinleriOlustur(dizin));
    const std::string girdi =
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=" +
        std::string(urunAdi) +
        "\n"
        "Exec=" +
        execArgumani(exeYolu) +
        " --sessiz\n"
        "Terminal=false\n";
    return dosyaYaz(yolBirlestir(dizin, "zentrik-ajan.desktop"), girdi);
}

void konsolGizle() {}

}  // namespace zentrik

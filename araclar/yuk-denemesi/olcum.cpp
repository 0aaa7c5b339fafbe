/*
 * Turns the text of three /proc files into the cost of one process and formats figures for a
 * report. surecOlc reads stat, status and smaps_rollup of a pid and hands the texts to cpuSaniyesi
 * and alanKb, which work on text alone and so can be run on fixed samples. yuzdelik, sayi and mb
 * keep no state and serve the reported numbers.
 */
#include "araclar/yuk-denemesi/olcum.hpp"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "temel/dosya.hpp"
#include "temel/metin.hpp"

namespace zentrik::yuk {

Sonuc<double> cpuSaniyesi(std::string_view stat, long tik) {
    // The command name in parentheses may hold spaces; the fields after it
    // start with the state, so utime and stime are the 12th and 13th.
    const size_t kapanis = stat.rfind(") ");
    if (kapanis == std::string_view::npos) return hataDon(Hata("stat okunamadi"));
    std::string_view kalan = stat.substr(kapanis + 2);
    int64_t toplam = 0;
    for (int alan = 1; alan <= 13; ++alan) {
        // The last field has no space after it and runs to the end. Once the text is used up the
        // field is empty, so a line too short to hold field 13 fails in tamsayiOku instead of
        // giving a low sum.
        const size_t bosluk = std::min(kalan.find(' '), kalan.size());
        if (alan >= 12) toplam += DENE(tamsayiOku(kalan.substr(0, bosluk), 10));
        kalan.remove_prefix(std::min(bosluk + 1, kalan.size()));
    }
    return static_cast<double>(toplam) / static_cast<double>(tik);
}

Sonuc<int64_t> alanKb(std::string_view metin, std::string_view ad) {
    // The leading newline ties the name to the start of a line: "Clean" must not match inside
    // "Private_Clean:". The text gets one too, so that a field on its first line is found.
    const std::string aranan = "\n" + std::string(ad) + ":";
    const std::string butun = "\n" + std::string(metin);
    const size_t yer = butun.find(aranan);
    if (yer == std::string::npos) return hataDon(Hata(std::string(ad) + " yok"));
    const size_t bas = yer + aranan.size();
    const size_t son = butun.find(" kB", bas);
    if (son == std::string::npos) return hataDon(Hata(std::string(ad) + " okunamadi"));
    return tamsayiOku(kirp(std::string_view(butun).substr(bas, son - bas)), 10);
}

Sonuc<SurecOlcumu> surecOlc(pid_t pid) {
    const std::string kok = "/proc/" + std::to_string(pid) + "/";
    const std::string stat = DENE(dosyaOku(kok + "stat"));
    const std::string durum = DENE(dosyaOku(kok + "status"));
    const std::string haritalar = DENE(dosyaOku(kok + "smaps_rollup"));
    SurecOlcumu o;
    o.cpuSaniye = DENE(cpuSaniyesi(stat, sysconf(_SC_CLK_TCK)));
    o.rssKb = DENE(alanKb(durum, "VmRSS"));
    o.ozelKirliKb = DENE(alanKb(haritalar, "Private_Dirty"));
    // Needs ozelKirliKb from the line above, as the private total is clean plus dirty pages.
    o.ozelKb = DENE(alanKb(haritalar, "Private_Clean")) + o.ozelKirliKb;
    return o;
}

double yuzdelik(std::vector<double> degerler, double oran) {
    if (degerler.empty()) return 0;
    std::sort(degerler.begin(), degerler.end());
    // Ranks count from 1: of 10 values, 0.99 gives 9.9, rounded up to 10, the largest. A share of
    // 0 gives rank 0, which the clamp lifts to 1 so that the index stays in range.
    const auto sira = static_cast<size_t>(std::ceil(oran * static_cast<double>(degerler.size())));
    return degerler[std::clamp<size_t>(sira, 1, degerler.size()) - 1];
}

std::string sayi(double d, int basamak) {
    std::ostringstream s;
    s.setf(std::ios::fixed);
    s.precision(basamak);
    s << d;
    return s.str();
}

std::string mb(int64_t kb) { return sayi(static_cast<double>(kb) / 1024, 2) + " MB"; }

}  // namespace zentrik::yuk

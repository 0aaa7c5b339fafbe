/*
 * Answers from the C library or the kernel on each call and keeps no state between calls. An unset
 * variable gives an empty string, while the other lookups return an error when the system has no
 * answer.
 */
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "temel/errno_posix.hpp"
#include "temel/ortam.hpp"

namespace zentrik {

std::string ortamDegiskeni(const std::string& ad) {
    const char* deger = std::getenv(ad.c_str());
    return deger == nullptr ? std::string() : std::string(deger);
}

// HOME first, as shells and most programs take it; the account's entry only
// when HOME is missing.
Sonuc<std::string> evDizini() {
    if (std::string ev = ortamDegiskeni("HOME"); !ev.empty()) return ev;
    // The strings in pw point into this buffer, so pw_dir is copied out before the return.
    std::vector<char> tampon(16384);
    struct passwd pw;
    struct passwd* sonuc = nullptr;
    const int no = ::getpwuid_r(::getuid(), &pw, tampon.data(), tampon.size(), &sonuc);
    if (no == 0 && sonuc != nullptr && pw.pw_dir != nullptr && pw.pw_dir[0] != '\0') {
        return std::string(pw.pw_dir);
    }
    return hataDon(Hata("ev dizini belirlenemedi: HOME tanimli degil"));
}

Sonuc<std::string> makineAdi() {
    char ad[256] = {};
    // The last byte stays zero, which ends the name even if the call fills the rest without a
    // terminator.
    if (::gethostname(ad, sizeof ad - 1) != 0) {
        return hataDon(Hata("gethostname: " + errnoMetni(errno)));
    }
    return std::string(ad);
}

Sonuc<std::string> calistirilabilirYolu() {
    std::vector<char> tampon(4096);
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", tampon.data(), tampon.size());
        if (n < 0) return hataDon(Hata("readlink /proc/self/exe: " + errnoMetni(errno)));
        // readlink does not report a cut, so a full buffer counts as too short: 4096 bytes read
        // into 4096 leads to another try with 8192.
        if (static_cast<size_t>(n) < tampon.size())
            return std::string(tampon.data(), static_cast<size_t>(n));
        tampon.resize(tampon.size() * 2);
    }
}

}  // namespace zentrik

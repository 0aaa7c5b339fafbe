/*
 * Draws random tokens and pairing codes from the kernel, and hashes and compares texts. Both
 * generators build on rastgeleBaytlar, whose failure passes through map untouched, so a caller
 * gets either a full-length value or an error.
 */
#include "araclar/deneme-sunucusu/gizli.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <sys/random.h>

#include <cerrno>

#include "temel/errno_posix.hpp"
#include "temel/metin.hpp"

namespace zentrik::deneme {

namespace {

Sonuc<std::string> rastgeleBaytlar(size_t n) {
    std::string b(n, '\0');
    for (size_t dolu = 0; dolu < n;) {
        // getrandom may deliver fewer bytes than asked, so each round continues at `dolu` until
        // all n are there.
        ssize_t r = getrandom(b.data() + dolu, n - dolu, 0);
        // A signal interrupted the call before it gave any bytes; that is no failure, so it is
        // tried again.
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return hataDon(Hata("getrandom: " + errnoMetni(errno)));
        dolu += static_cast<size_t>(r);
    }
    return b;
}

std::string hex(std::string_view b) {
    std::string o;
    o.reserve(b.size() * 2);
    for (const char bayt : b) hexEkle(o, static_cast<unsigned char>(bayt), 2);
    return o;
}

}  // namespace

Sonuc<std::string> rastgeleHex(size_t bayt) { return rastgeleBaytlar(bayt).map(hex); }

Sonuc<std::string> rastgeleKod() {
    // 32 symbols, so a byte modulo 32 is uniform.
    static constexpr char alfabe[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    return rastgeleBaytlar(8).map([](std::string b) {
        // The cast keeps the index from going negative where char is signed. Byte 200 gives 200 %
        // 32 = 8, the letter J.
        for (char& c : b) c = alfabe[static_cast<unsigned char>(c) % 32];
        return b;
    });
}

Sonuc<std::string> ozet(std::string_view veri) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int uzunluk = 0;
    if (EVP_Digest(veri.data(), veri.size(), md, &uzunluk, EVP_sha256(), nullptr) != 1) {
        return hataDon(Hata("sha256 hesaplanamadi"));
    }
    return hex(std::string_view(reinterpret_cast<const char*>(md), uzunluk));
}

bool sabitSureliEsit(std::string_view a, std::string_view b) {
    // CRYPTO_memcmp reads a.size() bytes from both sides, so the lengths must match first.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace zentrik::deneme

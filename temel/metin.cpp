/*
 * Converts and checks text at the byte level: UTF-8 and UTF-16, base64, escaped quoting,
 * durations, hex and integers. hamOku is the one UTF-8 decoder; utf8Oku adds the refusal of
 * surrogates, and validation, repair, escaping and trimming read through it, while utf16ya calls
 * hamOku directly to keep them. utf8Ekle is the encoder behind utf8Onar and utf8e. The free
 * functions keep no state between calls; Utf8Denetcisi does, carrying an unfinished sequence from
 * one piece to the next.
 */
#include "temel/metin.hpp"

#include <algorithm>
#include <array>

namespace zentrik {

namespace {

// Lies outside the range of code points, so a failed read can go straight into vekil or bosluk,
// which answer false for it.
constexpr int32_t kGecersiz = -1;

// Decodes without judging surrogates; utf8Oku and utf16ya decide about them.
int32_t hamOku(std::string_view s, size_t& i) {
    // The bits a lead byte carries, and the least value each length may encode.
    static constexpr uint32_t kIlkBitler[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    // Indexed by sequence length. C0 80 decodes to 0, below the 0x80 that two bytes must reach,
    // and is refused as overlong.
    static constexpr uint32_t kEnAz[] = {0, 0, 0x80, 0x800, 0x10000};
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    // Reads s[i] before any bound is checked, so the caller must keep i < s.size().
    const size_t uzunluk = utf8DiziUzunlugu(b(i));
    if (uzunluk == 0 || i + uzunluk > s.size()) {
        // Moving one byte, not the claimed length, lets the bytes behind a bad lead be read
        // afresh: in E2 41 the 41 still comes out as 'A'.
        ++i;
        return kGecersiz;
    }
    uint32_t kod = b(i) & kIlkBitler[uzunluk];
    for (size_t k = 1; k < uzunluk; ++k) {
        if (!utf8DevamBayti(b(i + k))) {
            ++i;
            return kGecersiz;
        }
        kod = (kod << 6) | (b(i + k) & 0x3F);
    }
    // The upper limit is needed because a four-byte form can hold more: F4 90 80 80 gives
    // 0x110000.
    if (kod < kEnAz[uzunluk] || kod > 0x10FFFF) {
        ++i;
        return kGecersiz;
    }
    i += uzunluk;
    return static_cast<int32_t>(kod);
}

bool vekil(int32_t r) { return r >= 0xD800 && r <= 0xDFFF; }

// The code points with the Unicode White_Space property.
bool bosluk(int32_t r) {
    return (r >= 0x09 && r <= 0x0D) || r == 0x20 || r == 0x85 || r == 0xA0 || r == 0x1680 ||
           (r >= 0x2000 && r <= 0x200A) || r == 0x2028 || r == 0x2029 || r == 0x202F ||
           r == 0x205F || r == 0x3000;
}

// Printable as itself inside %q: not a control, format or non-ASCII space character.
bool basilabilir(int32_t r) {
    if (kontrolKarakteri(r)) return false;
    if (r != 0x20 && bosluk(r)) return false;
    // After the soft hyphen come zero-width and direction marks, which would hide or reorder the
    // shown text, and at the end the private use area, which has no agreed glyphs.
    return r != 0xAD && !(r >= 0x200B && r <= 0x200F) && !(r >= 0x202A && r <= 0x202E) &&
           !(r >= 0x2060 && r <= 0x206F) && r != 0xFEFF && !(r >= 0xFFF9 && r <= 0xFFFB) &&
           !(r >= 0xE000 && r <= 0xF8FF);
}

constexpr char kAlfabe[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int8_t, 256> alfabeTablosu() {
    std::array<int8_t, 256> t{};
    // '=' keeps -1 like any other character outside the alphabet, so padding passes only where
    // base64Coz does not look it up.
    for (auto& x : t) x = -1;
    for (int k = 0; k < 64; ++k) t[static_cast<unsigned char>(kAlfabe[k])] = static_cast<int8_t>(k);
    return t;
}
constexpr auto kDeger = alfabeTablosu();

Hata base64Hatasi(size_t konum) {
    return Hata("gecersiz base64 verisi: bayt " + std::to_string(konum));
}

// Go-style fraction: the digits of v below 10^hane, trailing zeros dropped.
std::string kesir(uint64_t v, int hane) {
    // Walks from the last digit up and starts writing at the first nonzero one: 1050 with hane 3
    // skips the 0, then takes 5 and 0, giving .05. If all digits are zero the result is empty,
    // without a point.
    std::string s;
    bool yaz = false;
    for (int k = 0; k < hane; ++k) {
        const int rakam = static_cast<int>(v % 10);
        yaz = yaz || rakam != 0;
        if (yaz) s.insert(s.begin(), static_cast<char>('0' + rakam));
        v /= 10;
    }
    return s.empty() ? s : "." + s;
}

// The base comes from the prefix: 0x, 0o, 0b, a leading 0 for octal, else decimal.
int tabanAyir(std::string_view& s) {
    // Three characters are required so that something follows the prefix. A bare 0x falls to the
    // octal branch instead, where tamsayiOku refuses the x.
    if (s.size() >= 3 && s[0] == '0') {
        switch (s[1]) {
            case 'x':
            case 'X':
                s.remove_prefix(2);
                return 16;
            case 'o':
            case 'O':
                s.remove_prefix(2);
                return 8;
            case 'b':
            case 'B':
                s.remove_prefix(2);
                return 2;
        }
    }
    // A lone 0 leaves s empty; tamsayiOku has made its empty check by then and returns zero.
    if (!s.empty() && s[0] == '0') {
        s.remove_prefix(1);
        return 8;
    }
    return 10;
}

}  // namespace

// The extern declarations in the header give these constants external linkage; without them, const
// would keep them private to this unit.
const Hata errSayiGecersiz("sayi gecersiz");
const Hata errSayiAraligi("sayi aralik disinda");

// Looks at the leading bits alone. C0, C1 and F5 to F7 get a length although no valid sequence
// begins with them; hamOku refuses those by value.
size_t utf8DiziUzunlugu(unsigned char c) {
    if (c < 0x80) return 1;
    if ((c & 0xE0) == 0xC0) return 2;
    if ((c & 0xF0) == 0xE0) return 3;
    if ((c & 0xF8) == 0xF0) return 4;
    return 0;
}

bool kontrolKarakteri(int32_t r) { return r < 0x20 || (r >= 0x7F && r <= 0x9F); }

bool utf8DevamBayti(unsigned char c) { return (c & 0xC0) == 0x80; }

int32_t utf8Oku(std::string_view s, size_t& i) {
    const size_t bas = i;
    const int32_t r = hamOku(s, i);
    if (vekil(r)) {
        // hamOku has moved three bytes. Going back to the second makes ED A0 80 count as three
        // invalid bytes, so utf8Onar writes U+FFFD three times.
        i = bas + 1;
        return kGecersiz;
    }
    return r;
}

bool utf8Gecerli(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        if (utf8Oku(s, i) == kGecersiz) return false;
    }
    return true;
}

namespace {

// How many bytes at the end of `s` begin a sequence that they do not complete.
size_t yarimKuyruk(std::string_view s) {
    // Three bytes suffice, as a lead four from the end has room for its longest sequence. With the
    // tail E2 82, k = 1 sees a continuation byte and k = 2 finds E2 claiming 3, so 2 bytes are
    // held back. Three continuation bytes give 0 and are left for utf8Gecerli to judge.
    for (size_t k = 1; k <= std::min<size_t>(3, s.size()); ++k) {
        const auto b = static_cast<unsigned char>(s[s.size() - k]);
        if (!utf8DevamBayti(b)) return utf8DiziUzunlugu(b) > k ? k : 0;
    }
    return 0;
}

}  // namespace

// Each piece is judged whole once the sequence left open by the one before
// is completed from its front; valid pieces cut on sequence bounds make a
// valid whole, and an invalid one makes the whole invalid.
void Utf8Denetcisi::besle(std::string_view parca) {
    // An invalid sequence cannot be mended by later text, so the flag is never cleared.
    if (gecersiz_) return;
    if (!yarim_.empty()) {
        // yarim_ is either empty or starts with a lead byte that claims more bytes than are held,
        // so eksik is at least 1 here.
        const size_t eksik =
            utf8DiziUzunlugu(static_cast<unsigned char>(yarim_[0])) - yarim_.size();
        const size_t alinan = std::min(eksik, parca.size());
        yarim_.append(parca.substr(0, alinan));
        parca.remove_prefix(alinan);
        // A piece shorter than the gap, even an empty one, only adds to yarim_. Fed E2, 82 and AC
        // one at a time, the sequence is judged at the third.
        if (alinan < eksik) return;
        gecersiz_ = !utf8Gecerli(yarim_);
        yarim_.clear();
        if (gecersiz_) return;
    }
    const size_t kuyruk = yarimKuyruk(parca);
    gecersiz_ = !utf8Gecerli(parca.substr(0, parca.size() - kuyruk));
    yarim_.assign(parca.substr(parca.size() - kuyruk));
}

// Makes no check of its own: a surrogate takes the three-byte branch, which utf8e depends on for
// lone units. U+0130 gives 0xC0 | 4 and 0x80 | 0x30, the bytes C4 B0.
void utf8Ekle(std::string& o, uint32_t r) {
    if (r < 0x80) {
        o += static_cast<char>(r);
    } else if (r < 0x800) {
        o += static_cast<char>(0xC0 | (r >> 6));
        o += static_cast<char>(0x80 | (r & 0x3F));
    } else if (r < 0x10000) {
        o += static_cast<char>(0xE0 | (r >> 12));
        o += static_cast<char>(0x80 | ((r >> 6) & 0x3F));
        o += static_cast<char>(0x80 | (r & 0x3F));
    } else {
        o += static_cast<char>(0xF0 | (r >> 18));
        o += static_cast<char>(0x80 | ((r >> 12) & 0x3F));
        o += static_cast<char>(0x80 | ((r >> 6) & 0x3F));
        o += static_cast<char>(0x80 | (r & 0x3F));
    }
}

std::string utf8Onar(std::string_view s) {
    std::string o;
    o.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const size_t bas = i;
        if (utf8Oku(s, i) == kGecersiz) {
            utf8Ekle(o, 0xFFFD);
        } else {
            o.append(s.substr(bas, i - bas));
        }
    }
    return o;
}

std::u16string utf16ya(std::string_view s) {
    std::u16string o;
    o.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        // With utf8Oku here, ED A0 80 would become three U+FFFD instead of the unit D800.
        const int32_t r = hamOku(s, i);
        if (r == kGecersiz) {
            o += u'\uFFFD';
        } else if (r >= 0x10000) {
            // U+1F600 leaves v = 0xF600: its upper bits, 0x3D, give D83D and its lower ten, 0x200,
            // give DE00.
            const uint32_t v = static_cast<uint32_t>(r) - 0x10000;
            o += static_cast<char16_t>(0xD800 + (v >> 10));
            o += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        } else {
            o += static_cast<char16_t>(r);
        }
    }
    return o;
}

std::string utf8e(std::u16string_view s) {
    std::string o;
    o.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        const char16_t u = s[i];
        // Only a high unit directly followed by a low one is joined; a high unit at the very end
        // counts as alone.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
            s[i + 1] <= 0xDFFF) {
            utf8Ekle(o, 0x10000 + ((u - 0xD800u) << 10) + (s[i + 1] - 0xDC00u));
            // Skips the low half, which would otherwise be written again as a lone surrogate.
            ++i;
        } else {
            utf8Ekle(o, u);
        }
    }
    return o;
}

Sonuc<std::string> base64Coz(std::string_view s) {
    // Reports the start of the incomplete group: 7 characters give byte 4.
    if (s.size() % 4 != 0) return hataDon(base64Hatasi(s.size() / 4 * 4));
    std::string o;
    o.reserve(s.size() / 4 * 3);
    for (size_t g = 0; g < s.size(); g += 4) {
        const bool son = g + 4 == s.size();
        size_t dolgu = 0;
        // Padding counts only in the last group; in AQ==AQ== the first '=' reaches the table and
        // fails.
        if (son && s[g + 3] == '=') dolgu = s[g + 2] == '=' ? 2 : 1;
        uint32_t deger = 0;
        for (size_t k = 0; k < 4; ++k) {
            const size_t konum = g + k;
            int8_t d = 0;
            if (k < 4u - dolgu) {
                d = kDeger[static_cast<unsigned char>(s[konum])];
                if (d < 0) return hataDon(base64Hatasi(konum));
            }
            // Pad positions add zero bits, so a group fills 24 bits whatever its padding.
            deger = (deger << 6) | static_cast<uint32_t>(d);
        }
        // Unused bits of a padded group must be zero.
        if ((dolgu == 1 && (deger & 0xFF) != 0) || (dolgu == 2 && (deger & 0xFFFF) != 0)) {
            // Names the last data character: AR== gives 0x011000, whose low 16 bits are not zero,
            // and the position is 0 + 3 - 2 = 1.
            return hataDon(base64Hatasi(g + 3 - dolgu));
        }
        o += static_cast<char>(deger >> 16);
        if (dolgu < 2) o += static_cast<char>((deger >> 8) & 0xFF);
        if (dolgu < 1) o += static_cast<char>(deger & 0xFF);
    }
    return o;
}

std::string base64Kodla(std::string_view v) {
    std::string o;
    o.reserve((v.size() + 2) / 3 * 4);
    const auto b = [&](size_t k) {
        // Goes through unsigned char because a negative char would spread its sign bits over the
        // neighbouring bytes.
        return static_cast<uint32_t>(static_cast<unsigned char>(v[k]));
    };
    size_t i = 0;
    for (; i + 3 <= v.size(); i += 3) {
        const uint32_t d = (b(i) << 16) | (b(i + 1) << 8) | b(i + 2);
        for (int k = 3; k >= 0; --k) o += kAlfabe[(d >> (6 * k)) & 0x3F];
    }
    if (const size_t kalan = v.size() - i; kalan > 0) {
        // Missing bytes count as zero, which yields the zero spare bits that base64Coz demands:
        // the byte 01 becomes 0x010000, sextets 0 and 16, so AQ==.
        const uint32_t d = (b(i) << 16) | (kalan == 2 ? b(i + 1) << 8 : 0);
        o += kAlfabe[(d >> 18) & 0x3F];
        o += kAlfabe[(d >> 12) & 0x3F];
        o += kalan == 2 ? kAlfabe[(d >> 6) & 0x3F] : '=';
        o += '=';
    }
    return o;
}

namespace {

enum class Tirnak { var, yok };

// The %q escapes; without the quotes around it, quotes and backslashes stay
// as they are.
std::string kacisliYaz(std::string_view s, Tirnak tirnak) {
    std::string o = tirnak == Tirnak::var ? "\"" : "";
    for (size_t i = 0; i < s.size();) {
        const size_t bas = i;
        const int32_t r = utf8Oku(s, i);
        if (r == kGecersiz) {
            o += "\\x";
            hexEkle(o, static_cast<unsigned char>(s[bas]), 2);
        } else if ((r == '"' || r == '\\') && tirnak == Tirnak::var) {
            o += '\\';
            o += static_cast<char>(r);
        } else if (basilabilir(r)) {
            o.append(s.substr(bas, i - bas));
        } else if (r == '\a') {
            o += "\\a";
        } else if (r == '\b') {
            o += "\\b";
        } else if (r == '\f') {
            o += "\\f";
        } else if (r == '\n') {
            o += "\\n";
        } else if (r == '\r') {
            o += "\\r";
        } else if (r == '\t') {
            o += "\\t";
        } else if (r == '\v') {
            o += "\\v";
        } else if (r < 0x20 || r == 0x7F) {
            o += "\\x";
            hexEkle(o, static_cast<uint32_t>(r), 2);
        } else if (r < 0x10000) {
            o += "\\u";
            hexEkle(o, static_cast<uint32_t>(r), 4);
        } else {
            o += "\\U";
            hexEkle(o, static_cast<uint32_t>(r), 8);
        }
    }
    if (tirnak == Tirnak::var) o += '"';
    return o;
}

}  // namespace

std::string tirnakla(std::string_view s) { return kacisliYaz(s, Tirnak::var); }

std::string kacisla(std::string_view s) { return kacisliYaz(s, Tirnak::yok); }

std::string sureMetni(Sure s) {
    const int64_t ns = s.count();
    // The branch for small values would write 0ns.
    if (ns == 0) return "0s";
    const bool eksi = ns < 0;
    // Negating in unsigned arithmetic is defined even for the least int64_t, whose magnitude 2^63
    // fits no int64_t.
    const uint64_t u = eksi ? 0 - static_cast<uint64_t>(ns) : static_cast<uint64_t>(ns);
    std::string o;
    if (u < 1'000) {
        o = std::to_string(u) + "ns";
    } else if (u < 1'000'000) {
        o = std::to_string(u / 1'000) + kesir(u, 3) + "\u00b5s";
    } else if (u < 1'000'000'000) {
        o = std::to_string(u / 1'000'000) + kesir(u, 6) + "ms";
    } else {
        uint64_t saniye = u / 1'000'000'000;
        // Built from the right: 3600 seconds give 0s, then 0m0s, then 1h0m0s.
        o = std::to_string(saniye % 60) + kesir(u, 9) + "s";
        if (const uint64_t dakika = saniye / 60; dakika > 0) {
            o = std::to_string(dakika % 60) + "m" + o;
            if (const uint64_t saat = dakika / 60; saat > 0) o = std::to_string(saat) + "h" + o;
        }
    }
    return eksi ? "-" + o : o;
}

std::string_view kirp(std::string_view s) {
    size_t bas = 0;
    while (bas < s.size()) {
        size_t i = bas;
        // The read moves i, and bas follows only past white space. An invalid byte is no space and
        // ends the trimming.
        if (!bosluk(utf8Oku(s, i))) break;
        bas = i;
    }
    size_t son = s.size();
    // The step back covers at most three continuation bytes and never enters the part trimmed at
    // the front.
    while (son > bas) {
        // Step back to the start of the last code point.
        size_t k = son - 1;
        while (k > bas && utf8DevamBayti(static_cast<unsigned char>(s[k])) && son - k < 4) --k;
        size_t i = k;
        const int32_t r = utf8Oku(s, i);
        // If i stops short of son, a stray byte follows the code point: in E3 80 80 80 the space
        // U+3000 ends before the last 80, so nothing is cut.
        if (i != son || !bosluk(r)) break;
        son = k;
    }
    return s.substr(bas, son - bas);
}

char asciiKucuk(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool asciiHarfDuyarsizEsit(std::string_view a, std::string_view b) {
    // The four-iterator form answers false for different lengths instead of reading past the end
    // of b.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return asciiKucuk(x) == asciiKucuk(y); });
}

void hexEkle(std::string& o, uint32_t deger, int hane, HexHarfi harf) {
    const char* rakamlar = harf == HexHarfi::buyuk ? "0123456789ABCDEF" : "0123456789abcdef";
    // hane may be at most 8, or the shift would reach the width of uint32_t.
    for (int k = hane - 1; k >= 0; --k) o += rakamlar[(deger >> (4 * k)) & 0xF];
}

int hexDegeri(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

Sonuc<int64_t> tamsayiOku(std::string_view s, int taban) {
    bool eksi = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        eksi = s[0] == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return hataDon(errSayiGecersiz);
    if (taban == 0) taban = tabanAyir(s);
    // The magnitude may reach 2^63 only behind a minus sign.
    const uint64_t sinir = eksi ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
    const auto t = static_cast<uint64_t>(taban);
    uint64_t n = 0;
    for (const char c : s) {
        const int d = hexDegeri(c);
        if (d < 0 || d >= taban) return hataDon(errSayiGecersiz);
        // Tests n * t + d against sinir without forming the product, which could wrap. In base 10
        // without a sign, n = 922337203685477580 accepts a 7 but not an 8.
        if (n > (sinir - static_cast<uint64_t>(d)) / t) return hataDon(errSayiAraligi);
        n = n * t + static_cast<uint64_t>(d);
    }
    return eksi ? static_cast<int64_t>(0 - n) : static_cast<int64_t>(n);
}

}  // namespace zentrik

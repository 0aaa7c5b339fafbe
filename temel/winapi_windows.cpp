/*
 * Carries text between UTF-8 and the system's UTF-16, and turns status codes into messages.
 * winapiHatasi builds on winapiHataMetni, which tries metinBul in two languages and falls back to
 * the bare number, so a caller gets a text for any code.
 */
#include "temel/winapi_windows.hpp"

#include "temel/metin.hpp"

namespace zentrik {

namespace {

constexpr LANGID kAbdIngilizcesi = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);

bool metinBul(DWORD kod, HMODULE kaynak, LANGID dil, std::string& metin) {
    // Inserts are ignored because no arguments are passed: a placeholder such as %1 stays in the
    // text as it is.
    DWORD bayraklar =
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    if (kaynak != nullptr) bayraklar |= FORMAT_MESSAGE_FROM_HMODULE;
    wchar_t* tampon = nullptr;
    // With ALLOCATE_BUFFER the call stores the address of its own buffer in tampon, hence the
    // cast; LocalFree must release it.
    const DWORD n = FormatMessageW(bayraklar, kaynak, kod, dil, reinterpret_cast<wchar_t*>(&tampon),
                                   0, nullptr);
    if (n == 0 || tampon == nullptr) return false;
    metin = dar(std::wstring_view(tampon, n));
    LocalFree(tampon);
    while (!metin.empty() && (metin.back() == '\n' || metin.back() == '\r')) metin.pop_back();
    return true;
}

}  // namespace

std::wstring genis(std::string_view s) {
    const std::u16string u = utf16ya(s);
    return std::wstring(u.begin(), u.end());
}

std::string dar(std::wstring_view s) {
    return utf8e(std::u16string_view(reinterpret_cast<const char16_t*>(s.data()), s.size()));
}

std::string winapiHataMetni(DWORD kod, HMODULE kaynak) {
    std::string metin;
    if (metinBul(kod, kaynak, kAbdIngilizcesi, metin) || metinBul(kod, kaynak, 0, metin)) {
        return metin;
    }
    return "winapi error #" + std::to_string(kod);
}

Hata winapiHatasi(std::string_view onEk, DWORD kod) {
    return Hata(std::string(onEk) + winapiHataMetni(kod));
}

}  // namespace zentrik

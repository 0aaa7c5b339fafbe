/*
 * Splits the Windows command line into arguments, and writes a single argument so that it splits
 * back. komutSatiri takes the process's UTF-16 line, lets komutSatiriniBol cut it and converts all
 * pieces but the program's name. The two readers share one index and leave it just past what they
 * consumed.
 */
#include "temel/komut_satiri_windows.hpp"

#include <windows.h>

#include "temel/komut_satiri.hpp"
#include "temel/winapi_windows.hpp"

namespace zentrik {

namespace {

bool bosluk(wchar_t c) { return c == L' ' || c == L'\t'; }

std::wstring programAdiOku(std::wstring_view s, size_t& i) {
    std::wstring ad;
    if (i < s.size() && s[i] == L'"') {
        for (++i; i < s.size() && s[i] != L'"'; ++i) ad += s[i];
        // Without a closing quote the name runs to the end, and there is nothing to step over.
        if (i < s.size()) ++i;
        return ad;
    }
    for (; i < s.size() && !bosluk(s[i]); ++i) ad += s[i];
    return ad;
}

std::wstring argumanOku(std::wstring_view s, size_t& i) {
    std::wstring arguman;
    bool tirnakta = false;
    while (i < s.size() && (tirnakta || !bosluk(s[i]))) {
        size_t ters = 0;
        for (; i < s.size() && s[i] == L'\\'; ++i) ++ters;
        if (i == s.size() || s[i] != L'"') {
            arguman.append(ters, L'\\');
            // After backslashes the loop condition must see this character first, as a blank may
            // end the argument.
            if (ters == 0) arguman += s[i++];
            continue;
        }
        arguman.append(ters / 2, L'\\');
        if (ters % 2 == 1) {
            arguman += L'"';
        } else if (tirnakta && i + 1 < s.size() && s[i + 1] == L'"') {
            arguman += L'"';
            // Passes the first quote of the pair; the increment below passes the second.
            ++i;
        } else {
            tirnakta = !tirnakta;
        }
        ++i;
    }
    return arguman;
}

}  // namespace

std::vector<std::wstring> komutSatiriniBol(std::wstring_view satir) {
    size_t i = 0;
    std::vector<std::wstring> argumanlar{programAdiOku(satir, i)};
    for (;;) {
        while (i < satir.size() && bosluk(satir[i])) ++i;
        if (i == satir.size()) return argumanlar;
        argumanlar.push_back(argumanOku(satir, i));
    }
}

std::wstring komutSatiriArgumani(std::wstring_view arguman) {
    std::wstring yazim = L"\"";
    size_t ters = 0;
    for (const wchar_t c : arguman) {
        // ters backslashes are already written; as many again double them, and one more escapes
        // the quote.
        if (c == L'"') yazim.append(ters + 1, L'\\');
        ters = c == L'\\' ? ters + 1 : 0;
        yazim += c;
    }
    yazim.append(ters, L'\\');
    return yazim + L'"';
}

std::vector<std::string> komutSatiri(int, char**) {
    const std::vector<std::wstring> genisler = komutSatiriniBol(GetCommandLineW());
    std::vector<std::string> argumanlar;
    for (size_t i = 1; i < genisler.size(); ++i) argumanlar.push_back(dar(genisler[i]));
    return argumanlar;
}

}  // namespace zentrik

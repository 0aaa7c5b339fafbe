#include "temel/konsol_windows.hpp"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <mutex>
#include <string>

#include "temel/konsol.hpp"
#include "temel/metin.hpp"
#include "temel/winapi_windows.hpp"

namespace zentrik {

namespace {

bool konsolMu(HANDLE h) {
    DWORD kip;
    return h != nullptr && h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &kip);
}

// How many bytes at the end of `s` begin a UTF-8 sequence that is not complete
// yet; they wait for the next write instead of turning into U+FFFD.
size_t yarimKuyruk(std::string_view s) {
    for (size_t geri = 1; geri <= std::min<size_t>(3, s.size()); ++geri) {
        const auto c = static_cast<unsigned char>(s[s.size() - geri]);
        if (utf8DevamBayti(c)) continue;
        return utf8DiziUzunlugu(c) > geri ? geri : 0;
    }
    return 0;
}

// A console shows UTF-16 as itself whatever its code page, so the Turkish
// letters of the receipt messages are not garbled.
class KonsolCikti final : public Yazar {
  public:
    explicit KonsolCikti(HANDLE h) : h_(h) {}

    YazmaSonucu Write(std::string_view veri) override {
        std::lock_guard kilit(mu_);
        std::string metin = eksik_ + std::string(veri);
        const size_t kuyruk = yarimKuyruk(metin);
        eksik_ = metin.substr(metin.size() - kuyruk);
        metin.resize(metin.size() - kuyruk);
        if (Hata h = yaz(genis(metin))) return {0, h};
        return {veri.size(), {}};
    }

  private:
    Hata yaz(std::wstring_view w) {
        // Older consoles refuse very large writes; a surrogate pair stays in one piece.
        constexpr size_t kParca = 8192;
        while (!w.empty()) {
            size_t n = std::min(w.size(), kParca);
            if (n < w.size() && IS_HIGH_SURROGATE(w[n - 1])) --n;
            DWORD yazilan = 0;
            if (!WriteConsoleW(h_, w.data(), static_cast<DWORD>(n), &yazilan, nullptr)) {
                return winapiHatasi("WriteConsoleW: ", GetLastError());
            }
            if (yazilan == 0) return Hata("WriteConsoleW: hicbir karakter yazilmadi");
            w.remove_prefix(yazilan);
        }
        return {};
    }

    HANDLE h_;
    std::mutex mu_;
    std::string eksik_;
};

// Redirected output gets the bytes unchanged: binary mode keeps the C runtime
// from turning "\n" into "\r\n".
class DosyaCikti final : public Yazar {
  public:
    explicit DosyaCikti(int fd) : fd_(fd) { _setmode(fd_, _O_BINARY); }

    YazmaSonucu Write(std::string_view veri) override {
        std::lock_guard kilit(mu_);
        size_t toplam = 0;
        while (toplam < veri.size()) {
            const size_t n = std::min<size_t>(veri.size() - toplam, INT_MAX);
            const int yazilan = _write(fd_, veri.data() + toplam, static_cast<unsigned>(n));
            if (yazilan <= 0) return {toplam, Hata("standart cikti yazilamadi")};
            toplam += static_cast<size_t>(yazilan);
        }
        return {toplam, {}};
    }

  private:
    int fd_;
    std::mutex mu_;
};

// Typed text arrives as UTF-16 and leaves as UTF-8; a surrogate pair split
// between two reads is joined before it is converted. Ctrl+Z (with Enter)
// ends the input for good, as the end of a redirected stream does: the text
// typed before it still counts, nothing after it.
class KonsolGirdi final : public Okuyucu {
  public:
    explicit KonsolGirdi(KonsolOkuFn oku) : oku_(std::move(oku)) {}

    Sonuc<size_t> Read(char* tampon, size_t n) override {
        std::lock_guard kilit(mu_);
        while (hazir_.empty()) {
            if (bitti_) return size_t{0};
            wchar_t parca[1024];
            std::wstring okunan = yarimVekil_;
            yarimVekil_.clear();
            DWORD sayi = 0;
            if (!oku_(parca, 1024, &sayi)) {
                return hataDon(winapiHatasi("ReadConsoleW: ", GetLastError()));
            }
            // Nothing read: the end of input, or a Ctrl+C that ended the read.
            if (sayi == 0) return size_t{0};
            okunan.append(parca, sayi);
            if (const size_t z = okunan.find(kCtrlZ); z != std::wstring::npos) {
                okunan.resize(z);
                bitti_ = true;
            }
            if (!okunan.empty() && IS_HIGH_SURROGATE(okunan.back())) {
                yarimVekil_ = okunan.back();
                okunan.pop_back();
            }
            hazir_ = dar(okunan);
        }
        const size_t verilen = std::min(n, hazir_.size());
        hazir_.copy(tampon, verilen);
        hazir_.erase(0, verilen);
        return verilen;
    }

  private:
    static constexpr wchar_t kCtrlZ = L'\x1a';

    KonsolOkuFn oku_;
    std::mutex mu_;
    std::wstring yarimVekil_;
    std::string hazir_;
    bool bitti_ = false;
};

class DosyaGirdi final : public Okuyucu {
  public:
    explicit DosyaGirdi(int fd) : fd_(fd) { _setmode(fd_, _O_BINARY); }

    Sonuc<size_t> Read(char* tampon, size_t n) override {
        const int okunan = _read(fd_, tampon, static_cast<unsigned>(std::min<size_t>(n, INT_MAX)));
        if (okunan < 0) return hataDon(Hata("standart girdi okunamadi"));
        return static_cast<size_t>(okunan);
    }

  private:
    int fd_;
};

}  // namespace

std::shared_ptr<Yazar> dosyaCiktisi(int fd) { return std::make_shared<DosyaCikti>(fd); }

std::shared_ptr<Okuyucu> dosyaGirdisi(int fd) { return std::make_shared<DosyaGirdi>(fd); }

std::shared_ptr<Okuyucu> konsolGirdisi(KonsolOkuFn oku) {
    return std::make_shared<KonsolGirdi>(std::move(oku));
}

std::shared_ptr<Yazar> standartCikti() {
    static const std::shared_ptr<Yazar> cikti = []() -> std::shared_ptr<Yazar> {
        const HANDLE h = GetStdHandle(STD_OUTPUT_HANDLE);
        if (konsolMu(h)) return std::make_shared<KonsolCikti>(h);
        return dosyaCiktisi(_fileno(stdout));
    }();
    return cikti;
}

std::shared_ptr<Okuyucu> standartGirdi() {
    static const std::shared_ptr<Okuyucu> girdi = []() -> std::shared_ptr<Okuyucu> {
        const HANDLE h = GetStdHandle(STD_INPUT_HANDLE);
        if (konsolMu(h)) {
            return konsolGirdisi([h](wchar_t* tampon, DWORD boyut, DWORD* okunan) {
                return ReadConsoleW(h, tampon, boyut, okunan, nullptr);
            });
        }
        return dosyaGirdisi(_fileno(stdin));
    }();
    return girdi;
}

}  // namespace zentrik

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "temel/dosya.hpp"
#include "temel/winapi_windows.hpp"

namespace zentrik {

namespace {

// "islem yol: neden" with the system's text; a missing file or folder keeps
// errDosyaYok as its cause.
Hata sistemHatasi(std::string_view islem, std::string_view yol, DWORD kod) {
    std::string metin = std::string(islem) + " " + std::string(yol) + ": " + winapiHataMetni(kod);
    if (kod == ERROR_FILE_NOT_FOUND || kod == ERROR_PATH_NOT_FOUND) {
        return Hata(std::move(metin), errDosyaYok);
    }
    return Hata(std::move(metin));
}

Hata sonHata(std::string_view islem, std::string_view yol) {
    return sistemHatasi(islem, yol, GetLastError());
}

// Others may read, write and remove the file while it is open: the log stays
// readable while the agent runs, and the settings can be deleted.
HANDLE ac(const std::string& yol, DWORD erisim, DWORD olusturma) {
    return CreateFileW(genis(yol).c_str(), erisim,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, olusturma,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Writes everything unless the system refuses; the count is what it took.
YazmaSonucu hepsiniYaz(HANDLE h, std::string_view veri, std::string_view yol) {
    size_t yazilan = 0;
    while (yazilan < veri.size()) {
        const auto parca = static_cast<DWORD>(std::min<size_t>(veri.size() - yazilan, 1u << 30));
        DWORD n = 0;
        if (!WriteFile(h, veri.data() + yazilan, parca, &n, nullptr)) {
            return {yazilan, sonHata("write", yol)};
        }
        yazilan += n;
    }
    return {yazilan, {}};
}

// Sets the end of the file without moving the file position, like ftruncate.
bool sonuAyarla(HANDLE h, int64_t boyut) {
    FILE_END_OF_FILE_INFO bilgi{};
    bilgi.EndOfFile.QuadPart = boyut;
    return SetFileInformationByHandle(h, FileEndOfFileInfo, &bilgi, sizeof bilgi);
}

class WindowsDosya final : public Dosya {
  public:
    WindowsDosya(HANDLE h, std::string yol) : h_(h), yol_(std::move(yol)) {}
    WindowsDosya(const WindowsDosya&) = delete;
    WindowsDosya& operator=(const WindowsDosya&) = delete;
    ~WindowsDosya() override {
        if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
    }

    Hata Close() override {
        if (h_ == INVALID_HANDLE_VALUE) return Hata("close " + yol_ + ": file already closed");
        const HANDLE h = h_;
        h_ = INVALID_HANDLE_VALUE;
        if (!CloseHandle(h)) return sonHata("close", yol_);
        return {};
    }

    Sonuc<int64_t> Seek(int64_t konum, Nereden nereden) override {
        const DWORD kaynak = nereden == Nereden::bas   ? FILE_BEGIN
                             : nereden == Nereden::son ? FILE_END
                                                       : FILE_CURRENT;
        LARGE_INTEGER uzaklik{}, yeni{};
        uzaklik.QuadPart = konum;
        if (!SetFilePointerEx(h_, uzaklik, &yeni, kaynak)) return hataDon(sonHata("seek", yol_));
        return static_cast<int64_t>(yeni.QuadPart);
    }

    Hata Truncate(int64_t boyut) override {
        if (!sonuAyarla(h_, boyut)) return sonHata("truncate", yol_);
        return {};
    }

    YazmaSonucu Write(std::string_view veri) override { return hepsiniYaz(h_, veri, yol_); }

  private:
    HANDLE h_;
    std::string yol_;
};

// Another program that has the old file open without sharing its removal
// (an antivirus scanning it, a backup) blocks the rename for a moment.
constexpr auto kAdVermeSuresi = std::chrono::seconds(1);
constexpr auto kAdVermeAraligi = std::chrono::milliseconds(20);

bool kisaEngel(DWORD kod) { return kod == ERROR_SHARING_VIOLATION || kod == ERROR_ACCESS_DENIED; }

// Renames the open file `h` over `yeni`, replacing a file that is there.
Hata yeniAdVer(HANDLE h, const std::string& eski, const std::string& yeni) {
    const std::wstring ad = genis(yeni);
    std::vector<unsigned char> tampon(sizeof(FILE_RENAME_INFO) + ad.size() * sizeof(wchar_t));
    auto* bilgi = reinterpret_cast<FILE_RENAME_INFO*>(tampon.data());
    bilgi->ReplaceIfExists = TRUE;
    bilgi->RootDirectory = nullptr;
    bilgi->FileNameLength = static_cast<DWORD>(ad.size() * sizeof(wchar_t));
    std::copy(ad.begin(), ad.end(), bilgi->FileName);
    const auto son = std::chrono::steady_clock::now() + kAdVermeSuresi;
    for (;;) {
        if (SetFileInformationByHandle(h, FileRenameInfo, bilgi,
                                       static_cast<DWORD>(tampon.size()))) {
            return {};
        }
        const DWORD kod = GetLastError();
        if (!kisaEngel(kod) || std::chrono::steady_clock::now() >= son) {
            return sistemHatasi("rename", eski + " " + yeni, kod);
        }
        std::this_thread::sleep_for(kAdVermeAraligi);
    }
}

bool dizinMi(const std::string& yol, DWORD& nitelik) {
    nitelik = GetFileAttributesW(genis(yol).c_str());
    return nitelik != INVALID_FILE_ATTRIBUTES && (nitelik & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

Sonuc<std::unique_ptr<Dosya>> yazmayaAc(const std::string& yol) {
    const HANDLE h = ac(yol, GENERIC_WRITE, OPEN_ALWAYS);
    if (h == INVALID_HANDLE_VALUE) return hataDon(sonHata("open", yol));
    return std::make_unique<WindowsDosya>(h, yol);
}

Hata dizinleriOlustur(const std::string& yol) {
    DWORD nitelik;
    if (dizinMi(yol, nitelik)) return {};
    if (nitelik != INVALID_FILE_ATTRIBUTES) return sistemHatasi("mkdir", yol, ERROR_DIRECTORY);
    // Up to the first folder that exists; a drive root always does.
    const std::string ust = ustDizin(yol);
    if (ust != yol && ust != ".") {
        DENE(dizinleriOlustur(ust));
    }
    if (CreateDirectoryW(genis(yol).c_str(), nullptr)) return {};
    const DWORD kod = GetLastError();
    if (kod == ERROR_ALREADY_EXISTS && dizinMi(yol, nitelik)) return {};
    return sistemHatasi("mkdir", yol, kod);
}

Sonuc<std::string> dosyaOku(const std::string& yol) {
    const HANDLE h = ac(yol, GENERIC_READ, OPEN_EXISTING);
    if (h == INVALID_HANDLE_VALUE) return hataDon(sonHata("open", yol));
    std::string icerik;
    char tampon[65536];
    for (;;) {
        DWORD n = 0;
        if (!ReadFile(h, tampon, sizeof tampon, &n, nullptr)) {
            const Hata h2 = sonHata("read", yol);
            CloseHandle(h);
            return hataDon(h2);
        }
        if (n == 0) break;
        icerik.append(tampon, n);
    }
    CloseHandle(h);
    return icerik;
}

Hata dosyaYaz(const std::string& yol, std::string_view veri) {
    const HANDLE h = ac(yol, GENERIC_WRITE, OPEN_ALWAYS);
    if (h == INVALID_HANDLE_VALUE) return sonHata("open", yol);
    // Emptied in place rather than re-created, so the file keeps its attributes.
    Hata sonuc = sonuAyarla(h, 0) ? hepsiniYaz(h, veri, yol).hata : sonHata("truncate", yol);
    if (!CloseHandle(h) && !sonuc) sonuc = sonHata("close", yol);
    return sonuc;
}

Hata dosyaDegistir(const std::string& yol, std::string_view veri) {
    const std::string gecici = yol + ".gecici";
    // DELETE: the file is renamed through this handle, so that the flush
    // after it is the file's own and covers its new name.
    const HANDLE h = ac(gecici, GENERIC_WRITE | DELETE, CREATE_ALWAYS);
    if (h == INVALID_HANDLE_VALUE) return sonHata("open", gecici);
    Hata sonuc = hepsiniYaz(h, veri, gecici).hata;
    if (!sonuc && !FlushFileBuffers(h)) sonuc = sonHata("sync", gecici);
    if (!sonuc) sonuc = yeniAdVer(h, gecici, yol);
    // A flush writes the file's metadata as well as its data, the name
    // among them, and waits for the disk's own cache.
    if (!sonuc && !FlushFileBuffers(h)) sonuc = sonHata("sync", yol);
    if (!CloseHandle(h) && !sonuc) sonuc = sonHata("close", yol);
    // The step that failed is the error to report; removing the leftover
    // can only tidy up after it.
    if (sonuc) DeleteFileW(genis(gecici).c_str());
    return sonuc;
}

// NTFS keeps a new name in its own log, so there is no folder to flush.
Hata dosyayaEkle(const std::string& yol, std::string_view veri, Kalicilik kalicilik) {
    // Write access rather than append-only: flushing needs it. One writer,
    // so the end found here stays the end.
    const HANDLE h = ac(yol, GENERIC_WRITE, OPEN_ALWAYS);
    if (h == INVALID_HANDLE_VALUE) return sonHata("open", yol);
    const LARGE_INTEGER sifir{};
    Hata sonuc = SetFilePointerEx(h, sifir, nullptr, FILE_END) ? hepsiniYaz(h, veri, yol).hata
                                                               : sonHata("seek", yol);
    if (!sonuc && kalicilik == Kalicilik::diskte && !FlushFileBuffers(h)) {
        sonuc = sonHata("sync", yol);
    }
    if (!CloseHandle(h) && !sonuc) sonuc = sonHata("close", yol);
    return sonuc;
}

Hata dosyaTasi(const std::string& eski, const std::string& yeni) {
    if (!MoveFileExW(genis(eski).c_str(), genis(yeni).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return sonHata("rename", eski + " " + yeni);
    }
    return {};
}

Hata dosyaSil(const std::string& yol) {
    if (!DeleteFileW(genis(yol).c_str())) return sonHata("remove", yol);
    return {};
}

Sonuc<int64_t> dosyaBoyutu(const std::string& yol) {
    WIN32_FILE_ATTRIBUTE_DATA bilgi;
    if (!GetFileAttributesExW(genis(yol).c_str(), GetFileExInfoStandard, &bilgi)) {
        return hataDon(sonHata("stat", yol));
    }
    return (static_cast<int64_t>(bilgi.nFileSizeHigh) << 32) | bilgi.nFileSizeLow;
}

Hata dosyaKes(const std::string& yol, int64_t boyut) {
    const HANDLE h = ac(yol, GENERIC_WRITE, OPEN_EXISTING);
    if (h == INVALID_HANDLE_VALUE) return sonHata("truncate", yol);
    Hata sonuc = sonuAyarla(h, boyut) ? Hata() : sonHata("truncate", yol);
    CloseHandle(h);
    return sonuc;
}

}  // namespace zentrik

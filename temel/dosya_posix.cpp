/*
 * Carries out the file operations with POSIX calls and turns each errno into an Hata that names
 * the operation and the path. Descriptors come from ac, and whole-buffer writes go through
 * hepsiniYaz, for the open-file class as well as for the free functions. Where a name must survive
 * a power cut, dizinEsitle flushes the parent folder as the last step. Since later system calls
 * may overwrite errno, it is read or saved right after the call that failed.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "temel/dosya.hpp"
#include "temel/errno_posix.hpp"

namespace zentrik {

namespace {

// "islem yol: neden", the system's reason in lower case; a missing file keeps
// errDosyaYok as its cause.
Hata sistemHatasi(std::string_view islem, std::string_view yol, int no) {
    std::string metin =
        std::string(islem) + " " + std::string(yol) + ": " + errnoMetni(no, IlkHarf::kucuk);
    return no == ENOENT ? Hata(std::move(metin), errDosyaYok) : Hata(std::move(metin));
}

// Writes everything unless the system refuses; the count is what it took.
YazmaSonucu hepsiniYaz(int fd, std::string_view veri, std::string_view yol) {
    // write may take fewer bytes than asked, so the loop goes on from the count so far. If 10
    // bytes are asked and 4 taken, the next call offers the remaining 6; an error after that
    // returns 4 with its reason.
    size_t yazilan = 0;
    while (yazilan < veri.size()) {
        const ssize_t n = ::write(fd, veri.data() + yazilan, veri.size() - yazilan);
        if (n < 0) {
            if (errno == EINTR) continue;
            return {yazilan, sistemHatasi("write", yol, errno)};
        }
        yazilan += static_cast<size_t>(n);
    }
    return {yazilan, {}};
}

// Owns the descriptor, with -1 meaning closed. Copying is deleted because two owners would close
// the same number twice.
class PosixDosya final : public Dosya {
  public:
    PosixDosya(int fd, std::string yol) : fd_(fd), yol_(std::move(yol)) {}
    PosixDosya(const PosixDosya&) = delete;
    PosixDosya& operator=(const PosixDosya&) = delete;
    ~PosixDosya() override {
        if (fd_ >= 0) ::close(fd_);
    }

    Hata Close() override {
        if (fd_ < 0) return Hata("close " + yol_ + ": file already closed");
        // The member is cleared before the close, so neither a second Close nor the destructor can
        // close a number that the system has meanwhile given to another file. An interrupted close
        // is not repeated for the same reason and counts as done.
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0 && errno != EINTR) return sistemHatasi("close", yol_, errno);
        return {};
    }

    Sonuc<int64_t> Seek(int64_t konum, Nereden nereden) override {
        const int kaynak = nereden == Nereden::bas   ? SEEK_SET
                           : nereden == Nereden::son ? SEEK_END
                                                     : SEEK_CUR;
        const off_t yeni = ::lseek(fd_, static_cast<off_t>(konum), kaynak);
        if (yeni < 0) return hataDon(sistemHatasi("seek", yol_, errno));
        return static_cast<int64_t>(yeni);
    }

    Hata Truncate(int64_t boyut) override {
        while (::ftruncate(fd_, static_cast<off_t>(boyut)) != 0) {
            if (errno != EINTR) return sistemHatasi("truncate", yol_, errno);
        }
        return {};
    }

    YazmaSonucu Write(std::string_view veri) override { return hepsiniYaz(fd_, veri, yol_); }

  private:
    int fd_;
    std::string yol_;
};

// Gives -1 with errno set on failure. O_CLOEXEC keeps the descriptor from programs this process
// starts; the mode matters only when the call creates the file, and the umask can still narrow it.
int ac(const std::string& yol, int bayraklar) {
    int fd;
    do {
        fd = ::open(yol.c_str(), bayraklar | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// A new or renamed name in a folder survives a power cut only once the
// folder itself is on the disk.
Hata dizinEsitle(const std::string& dizin) {
    const int fd = ac(dizin, O_RDONLY | O_DIRECTORY);
    if (fd < 0) return sistemHatasi("open", dizin, errno);
    Hata h;
    if (::fsync(fd) != 0) h = sistemHatasi("sync", dizin, errno);
    ::close(fd);
    return h;
}

// The error number is kept first because stat may change it. An existing directory is accepted, as
// another process may have made it since the caller looked.
Hata tekDizin(const std::string& yol) {
    if (::mkdir(yol.c_str(), 0700) == 0) return {};
    const int no = errno;
    struct stat st;
    if (no == EEXIST && ::stat(yol.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return {};
    return sistemHatasi("mkdir", yol, no);
}

}  // namespace

Sonuc<std::unique_ptr<Dosya>> yazmayaAc(const std::string& yol) {
    const int fd = ac(yol, O_WRONLY | O_CREAT);
    if (fd < 0) return hataDon(sistemHatasi("open", yol, errno));
    return std::make_unique<PosixDosya>(fd, yol);
}

Hata dizinleriOlustur(const std::string& yol) {
    struct stat st;
    if (::stat(yol.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return {};
        return sistemHatasi("mkdir", yol, ENOTDIR);
    }
    const std::string ust = ustDizin(yol);
    // Parents are made first: for "a/b/c" the calls go down to "a", then create "a", "a/b" and
    // "a/b/c" on the way back. The recursion ends at an existing directory, at "." or "/", or
    // where a path is its own parent.
    if (ust != yol && ust != "." && ust != "/") {
        DENE(dizinleriOlustur(ust));
    }
    return tekDizin(yol);
}

Sonuc<std::string> dosyaOku(const std::string& yol) {
    const int fd = ac(yol, O_RDONLY);
    if (fd < 0) return hataDon(sistemHatasi("open", yol, errno));
    std::string icerik;
    char tampon[65536];
    for (;;) {
        const ssize_t n = ::read(fd, tampon, sizeof tampon);
        // A short read does not mean the end; only a count of 0 does.
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            const int no = errno;
            ::close(fd);
            return hataDon(sistemHatasi("read", yol, no));
        }
        icerik.append(tampon, static_cast<size_t>(n));
    }
    ::close(fd);
    return icerik;
}

Hata dosyaYaz(const std::string& yol, std::string_view veri) {
    const int fd = ac(yol, O_WRONLY | O_CREAT | O_TRUNC);
    if (fd < 0) return sistemHatasi("open", yol, errno);
    // The result is held until the descriptor is closed, so that a failed write does not leak it.
    const Hata yazma = hepsiniYaz(fd, veri, yol).hata;
    const int kapatma = ::close(fd);
    DENE(yazma);
    if (kapatma != 0 && errno != EINTR) return sistemHatasi("close", yol, errno);
    return {};
}

// The order matters: the content is flushed before the rename, or a power cut could leave the new
// name on incomplete data. The temporary file sits beside the target because rename cannot cross
// file systems. The checks on h keep the first error and skip the later steps except the close. If
// only the folder flush fails, an error is returned although the new content is already in place.
Hata dosyaDegistir(const std::string& yol, std::string_view veri) {
    const std::string gecici = yol + ".gecici";
    const int fd = ac(gecici, O_WRONLY | O_CREAT | O_TRUNC);
    if (fd < 0) return sistemHatasi("open", gecici, errno);
    Hata h = hepsiniYaz(fd, veri, gecici).hata;
    if (!h && ::fsync(fd) != 0) h = sistemHatasi("sync", gecici, errno);
    if (::close(fd) != 0 && errno != EINTR && !h) h = sistemHatasi("close", gecici, errno);
    if (!h && ::rename(gecici.c_str(), yol.c_str()) != 0) {
        h = sistemHatasi("rename", gecici + " " + yol, errno);
    }
    // The step that failed is the error to report; removing the leftover
    // can only tidy up after it.
    if (h) {
        ::unlink(gecici.c_str());
        return h;
    }
    return dizinEsitle(ustDizin(yol));
}

Hata dosyayaEkle(const std::string& yol, std::string_view veri, Kalicilik kalicilik) {
    // Created apart, so that the call knows whether the folder has a new name to flush.
    bool yeni = false;
    int fd = ac(yol, O_WRONLY | O_APPEND);
    if (fd < 0 && errno == ENOENT) {
        // O_EXCL makes success here mean that this call created the name, which is what yeni
        // records for the folder flush below.
        fd = ac(yol, O_WRONLY | O_APPEND | O_CREAT | O_EXCL);
        yeni = true;
    }
    if (fd < 0) return sistemHatasi("open", yol, errno);
    const bool diskte = kalicilik == Kalicilik::diskte;
    Hata h = hepsiniYaz(fd, veri, yol).hata;
    // The data and the new length, without the times that fsync would add.
    if (!h && diskte && ::fdatasync(fd) != 0) h = sistemHatasi("sync", yol, errno);
    if (::close(fd) != 0 && errno != EINTR && !h) h = sistemHatasi("close", yol, errno);
    if (!h && diskte && yeni) h = dizinEsitle(ustDizin(yol));
    return h;
}

Hata dosyaTasi(const std::string& eski, const std::string& yeni) {
    if (::rename(eski.c_str(), yeni.c_str()) != 0) {
        return sistemHatasi("rename", eski + " " + yeni, errno);
    }
    return {};
}

// unlink removes files and links, so a directory gives an error.
Hata dosyaSil(const std::string& yol) {
    if (::unlink(yol.c_str()) != 0) return sistemHatasi("remove", yol, errno);
    return {};
}

Sonuc<int64_t> dosyaBoyutu(const std::string& yol) {
    struct stat st;
    if (::stat(yol.c_str(), &st) != 0) return hataDon(sistemHatasi("stat", yol, errno));
    return static_cast<int64_t>(st.st_size);
}

Hata dosyaKes(const std::string& yol, int64_t boyut) {
    // A size beyond the current end lengthens the file with zero bytes.
    while (::truncate(yol.c_str(), static_cast<off_t>(boyut)) != 0) {
        if (errno != EINTR) return sistemHatasi("truncate", yol, errno);
    }
    return {};
}

}  // namespace zentrik

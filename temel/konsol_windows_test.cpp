/*
 * Checks the Windows streams without a real console: redirected ones through a temporary file,
 * console input through a function that plays back typed lines. The file is opened in text mode on
 * purpose, so the tests pass only if the stream itself switches the descriptor to binary.
 */
#include "temel/konsol_windows.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace zentrik {
namespace {

namespace fs = std::filesystem;

class YonlendirilmisAkis : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time from sharing a file.
        yol_ = fs::temp_directory_path() /
               ("zentrik-konsol-" + std::to_string(GetCurrentProcessId()) + ".txt");
    }
    void TearDown() override { fs::remove(yol_); }

    std::string dosyaIcerigi() {
        std::ifstream f(yol_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }

    fs::path yol_;
};

// The C runtime opens a redirected stream in text mode; the agent's output
// must still reach it byte for byte, with "\n" line ends and UTF-8 intact.
TEST_F(YonlendirilmisAkis, CiktiBaytlariDegismeden) {
    const int fd = _wopen(yol_.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_TEXT, _S_IWRITE);
    ASSERT_GE(fd, 0);
    const std::string satirlar =
        "2026/12/15 14:03:09 is basildi\nFiş çizimi başarısız: x\r\n\x1a son\n";
    const YazmaSonucu s = dosyaCiktisi(fd)->Write(satirlar);
    // The stream does not close the descriptor it was given, so the test does, before the file is
    // read and removed.
    _close(fd);
    EXPECT_TRUE(s.hata.bos()) << s.hata.metin();
    EXPECT_EQ(s.yazilan, satirlar.size());
    EXPECT_EQ(dosyaIcerigi(), satirlar);
}

TEST_F(YonlendirilmisAkis, GirdiBaytlariDegismeden) {
    // In text mode \r\n would shrink to \n and \x1a would end the input, losing " kalan".
    const std::string icerik = "https://ornek\r\nKOD-ŞĞ\n\x1a kalan";
    std::ofstream(yol_, std::ios::binary) << icerik;
    const int fd = _wopen(yol_.c_str(), _O_RDONLY | _O_TEXT);
    ASSERT_GE(fd, 0);
    auto girdi = dosyaGirdisi(fd);
    std::string okunan;
    char tampon[7];
    for (;;) {
        const auto n = girdi->Read(tampon, sizeof tampon);
        ASSERT_TRUE(n.has_value()) << n.error().metin();
        if (*n == 0) break;
        okunan.append(tampon, *n);
    }
    _close(fd);
    EXPECT_EQ(okunan, icerik);
}

// What a console would give, one typed line per read.
KonsolOkuFn yazilanlar(std::vector<std::wstring> satirlar, int& okumaSayisi) {
    // The counter is held by reference, so it must outlive the returned function.
    return [satirlar = std::move(satirlar), &okumaSayisi](wchar_t* tampon, DWORD boyut,
                                                          DWORD* okunan) {
        // at throws when more lines are asked for than were given, so an endless reader cannot go
        // unnoticed.
        const std::wstring& s = satirlar.at(static_cast<size_t>(okumaSayisi++));
        *okunan = static_cast<DWORD>(std::min<size_t>(boyut, s.size()));
        std::copy_n(s.data(), *okunan, tampon);
        return TRUE;
    };
}

std::string sonunaKadarOku(Okuyucu& girdi) {
    std::string okunan;
    // Smaller than a line, so Read must keep the rest: the 16 bytes of the https line leave in
    // pieces of 5, 5, 5 and 1.
    char tampon[5];
    // Goes on until three reads have come back empty, which shows that the end of input lasts.
    for (int bos = 0; bos < 3;) {
        const auto n = girdi.Read(tampon, sizeof tampon);
        EXPECT_TRUE(n.has_value()) << n.error().metin();
        if (!n || *n == 0) {
            ++bos;
            continue;
        }
        okunan.append(tampon, *n);
    }
    return okunan;
}

// Ctrl+Z then Enter reaches the program as "\x1a\r\n": the end of input, for
// good, whatever the user types after it.
TEST(KonsolGirdisi, CtrlZGirdininSonu) {
    const struct {
        std::vector<std::wstring> satirlar;
        std::string beklenen;
    } tablo[] = {
        {{L"\x1a\r\n", L"sonra\r\n"}, ""},
        {{L"https://\u00f6rnek\r\n", L"\x1a\r\n", L"sonra\r\n"}, "https://\xc3\xb6rnek\r\n"},
        {{L"K\u015eD\x1a\r\n", L"sonra\r\n"},
         "K\xc5\x9e"
         "D"},
    };
    for (const auto& t : tablo) {
        int okumaSayisi = 0;
        auto girdi = konsolGirdisi(yazilanlar(t.satirlar, okumaSayisi));
        EXPECT_EQ(sonunaKadarOku(*girdi), t.beklenen);
        // The last line of each row must never be requested, hence one read fewer than there are
        // lines.
        EXPECT_EQ(okumaSayisi, static_cast<int>(t.satirlar.size()) - 1);
    }
}

}  // namespace
}  // namespace zentrik

/*
 * Tests the virtual printer end to end over loopback TCP, and its parser, drawing, address checks
 * and record line by direct calls. CalisanYazici runs the printer on a thread of its own and
 * collects finished jobs through the isBitti callback; ilkIs waits for the first of them, so a
 * test calls it before it opens that job's files. Istemci is a bare socket for the tests that read
 * the printer's answers, while the others mostly send whole jobs with the agent's own tcpBas. The
 * timed tests start their clock before sending, so a slow machine can only lengthen what they
 * measure.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <png.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <regex>
#include <set>
#include <thread>

#include "ajan/yazici_tcp.hpp"
#include "araclar/sanal-yazici/baglanti_kaydi.hpp"
#include "araclar/sanal-yazici/dinleyici.hpp"
#include "araclar/sanal-yazici/escpos.hpp"
#include "temel/dosya.hpp"
#include "testler/gecici_dizin.hpp"

namespace zentrik::sanal {
namespace {

using namespace std::chrono_literals;

// A running virtual printer on 127.0.0.1 with a free port, in a fresh directory.
class CalisanYazici {
  public:
    // Port 0 lets the kernel choose a free port, so the real address is known only once ac has
    // returned. A failed open throws, because a gtest ASSERT cannot be used in a constructor.
    explicit CalisanYazici(Kip kip, int64_t hiz = 2048, const std::string& arizalar = "",
                           const std::string& durum = "", int64_t baskiHizi = 0) {
        Ayarlar a{"127.0.0.1:0", dizin_.yol(), kip, hiz, {}, {}, {}, durumAyariOku(durum).value(),
                  baskiHizi};
        if (!arizalar.empty()) a.ariza = ArizaSecici::olustur(arizalar, 1).value();
        // Must be set before the settings are moved into ac. The callback holds this and fills
        // isler_ away from the test's thread, hence the lock it shares with ilkIs.
        a.isBitti = [this](const IsKaydi& k) {
            const std::lock_guard kilit(mu_);
            isler_.push_back(k);
            cv_.notify_all();
        };
        auto y = SanalYazici::ac(std::move(a));
        if (!y) throw std::runtime_error(y.error().metin());
        yazici_ = std::move(*y);
        t_ = std::thread([this] { yazici_->calistir(b_); });
    }
    // Cancelling comes first because join waits for calistir to return. The join cannot be left
    // out: destroying a thread that is still joinable ends the program, and the callback uses
    // members that are about to go.
    ~CalisanYazici() {
        b_.iptal();
        t_.join();
    }

    std::string adres() const { return yazici_->adres(); }
    uint16_t port() const { return yazici_->port(); }
    TcpAdresi hedef() const { return {"127.0.0.1", port(), std::to_string(port())}; }
    std::string yol(const std::string& ad) const { return dizin_.yol(ad); }

    // The first job kept, waiting up to 10 seconds for it.
    std::optional<IsKaydi> ilkIs() {
        std::unique_lock kilit(mu_);
        // The condition is checked before the first wait, so a job that finished earlier is not
        // missed, and a spurious wakeup does not end the wait. After a timeout isler_ is still
        // empty and the caller gets nullopt. The record is returned as a copy made under the lock.
        cv_.wait_for(kilit, 10s, [&] { return !isler_.empty(); });
        if (isler_.empty()) return std::nullopt;
        return isler_.front();
    }

  private:
    // Declared first so that it is destroyed last: the directory has to outlive the printer that
    // writes its files there.
    test::GeciciDizin dizin_;
    Baglam b_ = Baglam::kok();
    std::unique_ptr<SanalYazici> yazici_;
    std::thread t_;
    std::mutex mu_;
    std::condition_variable cv_;
    std::vector<IsKaydi> isler_;
};

// A printer's client that reads what comes back, as the agent would.
class Istemci {
  public:
    explicit Istemci(uint16_t port) : s_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(s_, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
            throw std::runtime_error("baglanilamadi");
        }
    }
    ~Istemci() { kapat(); }
    Istemci(const Istemci&) = delete;
    Istemci& operator=(const Istemci&) = delete;

    // MSG_NOSIGNAL turns a write to a closed connection into a failed send instead of a SIGPIPE
    // that would end the whole test program. A failed ASSERT leaves only this function; the
    // calling test goes on.
    void gonder(const std::string& b) {
        ASSERT_EQ(send(s_, b.data(), b.size(), MSG_NOSIGNAL), static_cast<ssize_t>(b.size()));
    }
    // What comes back within `sure`, stopping early once `en` bytes are here
    // or the printer has closed or reset the connection.
    std::string oku(size_t en, std::chrono::milliseconds sure) {
        std::string gelen;
        // Fixed once, so `sure` limits the whole read and not each poll.
        const auto son = std::chrono::steady_clock::now() + sure;
        while (gelen.size() < en) {
            const auto kalan = std::chrono::duration_cast<std::chrono::milliseconds>(
                son - std::chrono::steady_clock::now());
            pollfd p{s_, POLLIN, 0};
            // A negative timeout would make poll wait without end, so a spent deadline has to be
            // caught before the call.
            if (kalan.count() <= 0 || poll(&p, 1, static_cast<int>(kalan.count())) <= 0) break;
            char b[64];
            // Up to 64 bytes are taken whatever `en` is, so the result can be longer than asked.
            // Surplus bytes that arrive together with the expected ones therefore make a
            // comparison fail.
            const ssize_t n = recv(s_, b, sizeof b, 0);
            if (n <= 0) {
                // Zero is an orderly close and a negative value an error such as a reset. The
                // error's text is kept at once, since a later call may change errno. A mere
                // timeout leaves kapandi_ as it was.
                kapandi_ = n == 0 ? "kapandi" : std::strerror(errno);
                break;
            }
            gelen.append(b, static_cast<size_t>(n));
        }
        return gelen;
    }
    // How the printer ended the connection: "", "kapandi" or the error's text.
    const std::string& kapandi() const { return kapandi_; }
    void kapat() {
        if (s_ >= 0) close(s_);
        // Lets the destructor follow an explicit kapat without closing a descriptor number that
        // may belong to someone else by then.
        s_ = -1;
    }

  private:
    int s_;
    std::string kapandi_;
};

// A file that cannot be read counts as empty, so it fails the comparison with the expected content
// instead of stopping the test.
std::string dosyaIcerigi(const std::string& yol) { return dosyaOku(yol).value_or(""); }

// The picture in a PNG file as rows of '#' (black) and '.' (white).
std::vector<std::string> pngOku(const std::string& yol) {
    png_image resim{};
    resim.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&resim, yol.c_str()) == 0) return {};
    // Set after the header is read, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which depends on it. With one byte a dot and no padding, dot (x, y) is at y
    // * width + x.
    resim.format = PNG_FORMAT_GRAY;
    std::vector<uint8_t> pikseller(PNG_IMAGE_SIZE(resim));
    if (png_image_finish_read(&resim, nullptr, pikseller.data(), 0, nullptr) == 0) return {};
    std::vector<std::string> satirlar(resim.height, std::string(resim.width, '?'));
    for (size_t y = 0; y < resim.height; ++y) {
        for (size_t x = 0; x < resim.width; ++x) {
            const uint8_t p = pikseller[y * resim.width + x];
            // A grey dot becomes '?', so anything but pure black and white fails the comparison.
            satirlar[y][x] = p == 0 ? '#' : p == 255 ? '.' : '?';
        }
    }
    return satirlar;
}

// Both sizes go low byte first, and the width counts bytes of eight dots. rasterBasligi(0, 2, 3)
// gives 1d 76 30 00 02 00 03 00; a height of 300 would end in 2c 01, as 300 = 1 * 256 + 44.
std::string rasterBasligi(int m, int genislikBayt, int yukseklik) {
    return std::string{0x1d,
                       'v',
                       '0',
                       static_cast<char>(m),
                       static_cast<char>(genislikBayt % 256),
                       static_cast<char>(genislikBayt / 256),
                       static_cast<char>(yukseklik % 256),
                       static_cast<char>(yukseklik / 256)};
}

// Takes int because 0xF0 in a list of char would be a narrowing error where char is signed. Zero
// bytes are kept, whereas a string built from a plain literal would stop at the first one.
std::string baytlar(std::initializer_list<int> b) {
    std::string s;
    for (const int x : b) s += static_cast<char>(x);
    return s;
}

// Each bit is a dot, highest bit leftmost and 1 black: 0xF0 0x0F is "####........####". The second
// block is only 8 dots wide, so its two rows are filled with white up to the paper's 16. The text
// and the cut leave no mark, which makes the picture 3 + 2 rows high.
TEST(SanalYazici, RasterBloklariKagidinResmiOlur) {
    const std::string is = std::string("\x1b@Merhaba\n") + rasterBasligi(0, 2, 3) +
                           baytlar({0xF0, 0x0F, 0x81, 0x80, 0x00, 0xFF}) + rasterBasligi(0, 1, 2) +
                           baytlar({0xAA, 0x55}) + baytlar({0x1d, 'V', 'B', 0x00});
    CalisanYazici y(Kip::oku);
    ASSERT_TRUE(tcpBas(y.hedef(), is, 5s, 10s).bos());
    const std::optional<IsKaydi> k = y.ilkIs();
    ASSERT_TRUE(k.has_value());
    EXPECT_EQ(k->no, 1);
    EXPECT_EQ(k->bayt, is.size());
    EXPECT_EQ(k->rasterBlogu, 2u);
    EXPECT_TRUE(k->hata.bos()) << k->hata.metin();

    // Compared inside EXPECT_TRUE, so that a mismatch does not print the raw bytes of the job.
    EXPECT_TRUE(dosyaIcerigi(y.yol("is-0001.bin")) == is);
    EXPECT_EQ(pngOku(y.yol("is-0001.png")), (std::vector<std::string>{
                                                "####........####",
                                                "#......##.......",
                                                "........########",
                                                "#.#.#.#.........",
                                                ".#.#.#.#........",
                                            }));
    // The dump shows a raster's 8-byte header but not its dots, which only the offsets reveal: the
    // first block starts at 10 and the next line at 10 + 8 + 6 = 24.
    EXPECT_EQ(
        dosyaIcerigi(y.yol("is-0001.txt")),
        "0000000  1b 40                       ESC @ baslat\n"
        "0000002  4d 65 72 68 61 62 61        \"Merhaba\"\n"
        "0000009  0a                          LF\n"
        "0000010  1d 76 30 00 02 00 03 00     GS v 0 raster 2 x 3 bayt (16 x 3 nokta), kip 0\n"
        "0000024  1d 76 30 00 01 00 02 00     GS v 0 raster 1 x 2 bayt (8 x 2 nokta), kip 0\n"
        "0000034  1d 56 42 00                 GS V kes\n");
}

TEST(SanalYazici, KipBuyutmesiVeEksikBlok) {
    // m 3 (or '3') doubles both ways; a block cut short by the end of the job
    // draws what arrived and leaves the rest white.
    for (const int m : {3, int{'3'}}) {
        const std::string is = rasterBasligi(m, 1, 1) + baytlar({0xC0});
        const IsCozumu c = escposCoz(is);
        ASSERT_EQ(c.bloklar.size(), 1u);
        const Sonuc<Kagit> k = kagitCiz(c.bloklar);
        ASSERT_TRUE(k.has_value());
        EXPECT_EQ(k->genislik, 16u);
        EXPECT_EQ(k->yukseklik, 2u);
        // 0xC0 is two black dots and six white ones. Doubled in width that is four zeros and
        // twelve 255s, and doubled in height the same row comes twice.
        const std::vector<uint8_t> satir = {0,   0,   0,   0,   255, 255, 255, 255,
                                            255, 255, 255, 255, 255, 255, 255, 255};
        EXPECT_EQ(std::vector<uint8_t>(k->pikseller.begin(), k->pikseller.begin() + 16), satir);
        EXPECT_EQ(std::vector<uint8_t>(k->pikseller.begin() + 16, k->pikseller.end()), satir);
    }
    const std::string eksik = rasterBasligi(0, 1, 3) + baytlar({0xFF});
    const IsCozumu c = escposCoz(eksik);
    EXPECT_EQ(c.dokum,
              "0000000  1d 76 30 00 01 00 03 00     GS v 0 raster 1 x 3 bayt (8 x 3 nokta), kip 0, "
              "eksik: 1/3 bayt\n");
    const Sonuc<Kagit> k = kagitCiz(c.bloklar);
    ASSERT_TRUE(k.has_value());
    // The header promises 3 rows of one byte and one byte came: the first 8 dots are black, the
    // other 16 stay 255.
    std::vector<uint8_t> beklenen(8 * 3, 255);
    std::fill_n(beklenen.begin(), 8, uint8_t{0});
    EXPECT_EQ(k->pikseller, beklenen);
}

// The commands the printer answers have lines of their own; a command cut
// off by the end of the job shows as what is left of it.
TEST(SanalYazici, SorguKomutlariDokumde) {
    // The offsets follow from each command's length. DLE EOT takes 3 bytes; GS ( H declares 6
    // parameter bytes after its 5-byte head, so it runs from 3 to 14; GS ( E declares 3 and ends
    // at 22. The raster header at the end has 5 of its 8 bytes. The hex column stops after eight
    // bytes with "...", and the unprintable 0x01 in the id is written as \x01.
    const std::string is = baytlar({0x10, 0x04, 0x02, 0x1d, 0x28, 0x48, 0x06, 0x00, 0x30, 0x30}) +
                           "a" + baytlar({0x01}) + "cd" +
                           baytlar({0x1d, 0x28, 0x45, 0x03, 0x00, 0x01, 0x02, 0x03}) +
                           baytlar({0x1d, 0x76, 0x30, 0x00, 0x01});
    EXPECT_EQ(escposCoz(is).dokum,
              "0000000  10 04 02                    DLE EOT 2 durum sor\n"
              "0000003  1d 28 48 06 00 30 30 61 ... GS ( H islem kimligi \"a\\x01cd\"\n"
              "0000014  1d 28 45 03 00 01 02 03     GS ( E, 3 bayt parametre\n"
              "0000022  1d 76 30 00 01              5 bayt, yarim komut\n");
}

TEST(SanalYazici, CokBuyukKagitCizilmez) {
    // 65535 bytes are 524280 dots, doubled to 1048560, and 65535 rows double to 131070. At a byte
    // a dot that would be about 137 GB, so the refusal has to come before the dots are allocated.
    // The job holds just the header, since the declared size alone decides.
    const std::string is = rasterBasligi(3, 65535, 65535);
    const Sonuc<Kagit> k = kagitCiz(escposCoz(is).bloklar);
    ASSERT_FALSE(k.has_value());
    EXPECT_EQ(k.error().metin(), "kagit cizilemeyecek kadar buyuk: 1048560 x 131070 nokta");
}

// The length field says 6: the two 0x30 bytes and the id. `k` must therefore be exactly four bytes
// long, or the printer would take the wrong bytes as parameters.
std::string islemKimligi(const std::string& k) {
    return baytlar({0x1d, 0x28, 0x48, 0x06, 0x00, 0x30, 0x30}) + k;
}

// Two fixed bytes, the id and a closing zero: 7 bytes for a four-byte id, which is how many the
// tests ask oku for.
std::string onayYaniti(const std::string& k) { return baytlar({0x37, 0x22}) + k + '\0'; }

// Queries are answered at command boundaries only, never inside an image;
// GS ( H once what is before it is printed; the paper ends after 30 bytes
// of print data, and the record tells what reached it.
TEST(SanalYazici, SorgularaYaziciGibiYanitVerir) {
    const std::string sorgu1 = baytlar({0x10, 0x04, 0x01}), sorgu4 = baytlar({0x10, 0x04, 0x04});
    // 2 + 8 + 16 bytes of print data, the image holding what looks like two queries.
    const std::string resim =
        "\x1b@" + rasterBasligi(0, 1, 16) + sorgu1 + islemKimligi("resm") + "xx";
    // The image job used 26 of the paper's 30 bytes, so 4 of these ten are printed and 6 are not.
    // The id after them waits for print that never happens and gets no confirmation, while the
    // status query behind it is still answered.
    const std::string ikinci = std::string(10, 'x') + islemKimligi("3333") + sorgu4;
    CalisanYazici y(Kip::oku, 2048, "", "kagit-biter=30");
    Istemci c(y.port());
    c.gonder(sorgu1 + sorgu4);
    EXPECT_EQ(c.oku(2, 5s), baytlar({0x12, 0x12}));
    c.gonder(resim + islemKimligi("wxyz"));
    // Had the image's lookalike queries been answered, their replies would stand in front of this
    // one and spoil the comparison.
    EXPECT_EQ(c.oku(7, 5s), onayYaniti("wxyz"));
    c.gonder(ikinci);
    // Two bytes are asked for though one is expected, so the read waits out its 500 ms and would
    // also catch a confirmation for "3333". The reply was 0x12 while there was paper; now the bits
    // 0x60 are added, giving 0x72.
    EXPECT_EQ(c.oku(2, 500ms), "\x72");
    c.kapat();

    const std::optional<IsKaydi> k = y.ilkIs();
    ASSERT_TRUE(k.has_value());
    // The record counts and the .bin file keeps everything received, queries included: 6 + 26 + 11
    // + 24 = 67 bytes. Of these, 36 are print data, split into 30 printed and 6 not. The list of
    // queries also holds "3333", which got no answer.
    const std::string hepsi = sorgu1 + sorgu4 + resim + islemKimligi("wxyz") + ikinci;
    EXPECT_EQ(k->bayt, hepsi.size());
    EXPECT_TRUE(dosyaIcerigi(y.yol("is-0001.bin")) == hepsi);
    EXPECT_EQ(k->sayim.basilan, 30u);
    EXPECT_EQ(k->sayim.basilmayan, 6u);
    EXPECT_EQ(k->sayim.sorgular, (std::vector<std::string>{"DLE EOT 1", "DLE EOT 4", "GS ( H wxyz",
                                                           "GS ( H 3333", "DLE EOT 4"}));
}

// At 20000 bytes a second, 4000 bytes take 200 ms to print.
TEST(SanalYazici, OnayBaskiHizindaGelir) {
    CalisanYazici y(Kip::oku, 2048, "", "", 20000);
    Istemci c(y.port());
    // Taken before the send, so the lower bound covers the whole printing time. The upper bound is
    // loose and only catches a reply that is held back far too long.
    const auto bas = std::chrono::steady_clock::now();
    c.gonder(std::string(4000, 'x') + islemKimligi("abcd"));
    EXPECT_EQ(c.oku(7, 5s), onayYaniti("abcd"));
    const auto gecen = std::chrono::steady_clock::now() - bas;
    EXPECT_GE(gecen, 200ms);
    EXPECT_LT(gecen, 2s);
}

// A second connection while one is open is reset; the open one carries on,
// and once it has ended the next one is served.
TEST(SanalYazici, TekIstemciyeHizmetEder) {
    const std::string sorgu = baytlar({0x10, 0x04, 0x01});
    CalisanYazici y(Kip::oku, 2048, "", "tek-istemci");
    Istemci ilk(y.port());
    ilk.gonder(sorgu);
    // The answer proves that the printer has taken this connection, so the next one is certain to
    // be the second.
    EXPECT_EQ(ilk.oku(1, 5s), "\x12");
    // Connecting succeeds even here, as the kernel completes the handshake by itself; the refusal
    // shows only when the client reads.
    Istemci ikinci(y.port());
    EXPECT_EQ(ikinci.oku(1, 5s), "");
    EXPECT_EQ(ikinci.kapandi(), std::strerror(ECONNRESET));
    ilk.gonder(sorgu);
    EXPECT_EQ(ilk.oku(1, 5s), "\x12");
    ilk.kapat();
    // The record means that the first connection has ended. Without this wait the third client
    // could arrive too early and be reset as well.
    ASSERT_TRUE(y.ilkIs().has_value());
    Istemci ucuncu(y.port());
    ucuncu.gonder(sorgu);
    EXPECT_EQ(ucuncu.oku(1, 5s), "\x12");
}

TEST(SanalYazici, ReddetmeKipindeBaglantiReddedilir) {
    CalisanYazici y(Kip::reddet);
    // The bare connection supplies the system's reason for the refusal, so the message expected
    // from tcpBas does not depend on its wording. The refusal must be a real one, not a connection
    // attempt that timed out.
    const auto red = tcpAc({"127.0.0.1", y.port()}, std::chrono::steady_clock::now() + 5s);
    ASSERT_FALSE(red.has_value());
    EXPECT_FALSE(red.error().iceriyor(errTcpZamanAsimi));
    EXPECT_EQ(tcpBas(y.hedef(), "fis", 5s, 10s).metin(),
              "yaziciya baglanilamadi (" + y.adres() + "): " + red.error().metin());
}

TEST(SanalYazici, OkumayanKipYazmaSuresiniDoldurur) {
    CalisanYazici y(Kip::okuma);
    // 32 MiB is more than the socket buffers are expected to take while nobody reads, so the write
    // stalls until its 300 ms are up. How much got through varies, hence \d+ in the pattern. The
    // error must also be recognisable as a timeout without reading its text.
    const Hata h = tcpBas(y.hedef(), std::string(32 << 20, 'x'), 5s, 300ms);
    EXPECT_TRUE(std::regex_match(
        h.metin(), std::regex(R"(yaziciya yazilamadi \(\d+/33554432 bayt\): zaman asimi)")))
        << h.metin();
    EXPECT_TRUE(h.iceriyor(errTcpZamanAsimi));
}

TEST(SanalYazici, YavasKipHepsiniOkur) {
    const std::string is(20000, 'a');
    CalisanYazici y(Kip::yavas, 100000);
    const auto bas = std::chrono::steady_clock::now();
    ASSERT_TRUE(tcpBas(y.hedef(), is, 5s, 10s).bos());
    // The record marks the end of the reading, so the time is taken after it; sent bytes may still
    // lie in socket buffers before that.
    const std::optional<IsKaydi> k = y.ilkIs();
    ASSERT_TRUE(k.has_value());
    // 10000 bytes every 100 ms: two steps at the least.
    EXPECT_GE(std::chrono::steady_clock::now() - bas, 200ms);
    EXPECT_TRUE(dosyaIcerigi(y.yol("is-0001.bin")) == is);
}

// A rate of 1 makes the single draw certain, so the outcome does not hang on chance. An empty text
// means no faults, and an unknown name is refused with the whole item quoted.
TEST(SanalYaziciArizasi, AdlarTurlereGider) {
    const std::pair<const char*, Ariza> durumlar[] = {
        {"reddet=1", Ariza::reddet},
        {"sifirla=1", Ariza::sifirla},
        {"yavas=1", Ariza::yavas},
        {"", Ariza::yok},
    };
    for (const auto& [oranlar, ariza] : durumlar) {
        auto s = ArizaSecici::olustur(oranlar, 5);
        ASSERT_TRUE(s) << oranlar;
        EXPECT_EQ(s->sec(), ariza) << oranlar;
    }
    EXPECT_EQ(ArizaSecici::olustur("kopar=0.1", 5).error().metin(),
              "bilinmeyen ariza \"kopar=0.1\"");
}

TEST(SanalYaziciArizasi, SifirlananIsBasarisizOlur) {
    CalisanYazici y(Kip::oku, 2048, "sifirla=1");
    // 4 MiB, so that the reset arrives while the client is still writing. The pattern leaves the
    // reason open, because a reset can surface as different system errors.
    const std::string is(4 << 20, 'x');
    const Hata h = tcpBas(y.hedef(), is, 5s, 10s);
    EXPECT_TRUE(
        std::regex_match(h.metin(), std::regex(R"(yaziciya yazilamadi \(\d+/4194304 bayt\): .+)")))
        << h.metin();
    const std::optional<IsKaydi> k = y.ilkIs();
    ASSERT_TRUE(k.has_value());
    EXPECT_EQ(k->ariza, Ariza::sifirla);
    EXPECT_LT(k->bayt, is.size());
}

// Each connection is one line of JSON, its texts escaped.
TEST(SanalYazici, BaglantiSatiri) {
    // Filled by position: number, bytes, raster blocks, files, error, fault, counts. The JSON line
    // has an order of its own. The last query's text holds a quote and a real backslash before
    // x01, and both must come out escaped.
    const IsKaydi tam{3,
                      300,
                      2,
                      {"d/is-0003.bin", "d/is-0003.png"},
                      {},
                      Ariza::yok,
                      {280, 6, {"DLE EOT 1", "GS ( H a\"\\x01"}}};
    EXPECT_EQ(baglantiSatiri(tam),
              R"({"no":3,"bayt":300,"rasterBlogu":2,"ariza":"yok","basilan":280,"basilmayan":6,)"
              R"("sorgular":["DLE EOT 1","GS ( H a\"\\x01"],)"
              R"("dosyalar":["d/is-0003.bin","d/is-0003.png"],"hata":""})"
              "\n");
    // A record without files or queries still has those members, as empty lists, and zero counts.
    const IsKaydi sifirlanan{4, 1, 0, {}, Hata("d/\"is\": yazilamadi"), Ariza::sifirla, {}};
    EXPECT_EQ(baglantiSatiri(sifirlanan),
              R"({"no":4,"bayt":1,"rasterBlogu":0,"ariza":"sifirla","basilan":0,"basilmayan":0,)"
              R"("sorgular":[],"dosyalar":[],"hata":"d/\"is\": yazilamadi"})"
              "\n");
}

TEST(SanalYaziciArizasi, ReddetmeBirSureSurer) {
    CalisanYazici y(Kip::oku, 2048, "reddet=1");
    // The job that draws the fault is itself printed in full; the refusal meets the connections
    // that come after it.
    ASSERT_TRUE(tcpBas(y.hedef(), "bir", 5s, 10s).bos());
    const std::optional<IsKaydi> k = y.ilkIs();
    ASSERT_TRUE(k.has_value());
    EXPECT_EQ(k->ariza, Ariza::reddet);
    const Hata red = tcpBas(y.hedef(), "iki", 5s, 10s);
    EXPECT_TRUE(red.metin().starts_with("yaziciya baglanilamadi (" + y.adres() + "): "))
        << red.metin();
    // The 200 ms on top give the printer time to listen again.
    std::this_thread::sleep_for(reddetmeSuresi + 200ms);
    EXPECT_TRUE(tcpBas(y.hedef(), "uc", 5s, 10s).bos());
    EXPECT_EQ(dosyaIcerigi(y.yol("is-0001.bin")), "bir");
}

TEST(SanalYaziciArizasi, ReddetmedenOnceGelenlerBasilir) {
    const test::GeciciDizin dizin;
    Ayarlar a{"127.0.0.1:0", dizin.yol(), Kip::oku, 2048, {}, {}, {}, {}, 0};
    a.ariza = ArizaSecici::olustur("reddet=1", 1).value();
    // CalisanYazici is not used here, since it would start accepting at once. ac already listens,
    // so both jobs can queue before calistir runs.
    std::unique_ptr<SanalYazici> y = SanalYazici::ac(std::move(a)).value();
    const TcpAdresi hedef{"127.0.0.1", y->port(), std::to_string(y->port())};
    // Both are taken by the kernel and sent before the printer accepts one.
    ASSERT_TRUE(tcpBas(hedef, "bir", 5s, 10s).bos());
    ASSERT_TRUE(tcpBas(hedef, "iki", 5s, 10s).bos());
    Baglam b = Baglam::kok();
    std::thread t([&] { y->calistir(b); });
    std::this_thread::sleep_for(reddetmeSuresi + 200ms);
    b.iptal();
    // Files are read only after the printer has stopped, so that no write is still under way.
    t.join();
    // Numbered as their threads get to them.
    EXPECT_EQ((std::set<std::string>{dosyaIcerigi(dizin.yol("is-0001.bin")),
                                     dosyaIcerigi(dizin.yol("is-0002.bin"))}),
              (std::set<std::string>{"bir", "iki"}));
}

TEST(SanalYaziciArizasi, YavasOkunanIsTamGelir) {
    const std::string is(20000, 'a');
    // The mode stays oku, so the slowness can come only from the fault. 20000 bytes at 100000 a
    // second take 200 ms.
    CalisanYazici y(Kip::oku, 100000, "yavas=1");
    const auto bas = std::chrono::steady_clock::now();
    ASSERT_TRUE(tcpBas(y.hedef(), is, 5s, 10s).bos());
    const std::optional<IsKaydi> k = y.ilkIs();
    ASSERT_TRUE(k.has_value());
    EXPECT_EQ(k->ariza, Ariza::yavas);
    EXPECT_GE(std::chrono::steady_clock::now() - bas, 200ms);
    EXPECT_TRUE(dosyaIcerigi(y.yol("is-0001.bin")) == is);
}

TEST(SanalYazici, YalnizcaGeriDonusAdresi) {
    const test::GeciciDizin dizin;
    // Wildcard addresses, an outside address and a host name other than localhost all get the same
    // refusal.
    for (const char* adres : {"0.0.0.0:0", "192.0.2.1:9100", "[::]:0", "yazici:9100"}) {
        const auto y = SanalYazici::ac({adres, dizin.yol(), Kip::oku, 0, {}, {}, {}, {}, 0});
        ASSERT_FALSE(y.has_value()) << adres;
        EXPECT_EQ(y.error().metin(), std::string("yalnizca geri donus adresi dinlenir (127.0.0.1, "
                                                 "::1): \"") +
                                         adres + "\"");
    }
    // The whole 127 block is loopback, not just its first address. The IPv6 case needs a machine
    // with IPv6 loopback.
    for (const char* adres : {"localhost:0", "[::1]:0", "127.0.0.2:0"}) {
        EXPECT_TRUE(
            SanalYazici::ac({adres, dizin.yol(), Kip::oku, 0, {}, {}, {}, {}, 0}).has_value())
            << adres;
    }
}

TEST(SanalYazici, AdresHostPortBiciminde) {
    const test::GeciciDizin dizin;
    // An IPv6 host needs brackets, as its own colons would hide where the port starts, and a colon
    // must follow the bracket. The port must be a number up to 65535; 0 is allowed and means a
    // free one.
    for (const char* adres : {"127.0.0.1", "::1:9100", "[::1]9100", "127.0.0.1:", "127.0.0.1:x",
                              "127.0.0.1:65536", "127.0.0.1:-1"}) {
        const auto y = SanalYazici::ac({adres, dizin.yol(), Kip::oku, 0, {}, {}, {}, {}, 0});
        ASSERT_FALSE(y.has_value()) << adres;
        EXPECT_EQ(y.error().metin(),
                  std::string("adres host:port biciminde olmali: \"") + adres + "\"");
    }
    const auto y = SanalYazici::ac({"[::1]:0", dizin.yol(), Kip::oku, 0, {}, {}, {}, {}, 0});
    ASSERT_TRUE(y.has_value());
    // adres puts the brackets back and names the port really taken instead of the 0 asked for.
    EXPECT_EQ((*y)->adres(), "[::1]:" + std::to_string((*y)->port()));
}

}  // namespace
}  // namespace zentrik::sanal

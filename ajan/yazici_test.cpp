/*
 * Checks three steps of printing: reading a target text, sending a body to that target, and
 * turning status and attribute bits into one printer state. The parsing and status tests are
 * tables whose rows pair an input with its outcome, and a failing row prints its input. The print
 * tests call bas with the root context; the one that delivers bytes needs a listener on the IPv6
 * loopback address. Error messages are compared whole, so a change of wording in the parser or in
 * bas must be made here too.
 */
#include "ajan/yazici.hpp"

#include <gtest/gtest.h>

#include <future>
#include <optional>

#include "ajan/yazici_tcp.hpp"
#include "testler/tcp_dinleyici.hpp"

namespace zentrik {
namespace {

using namespace std::chrono_literals;

// In the rows below, {} for tur is an empty optional, not the first enumerator.
struct HedefDurumu {
    std::string hedef;
    std::optional<HedefTuru> tur;  // none when an error is expected
    std::string ikinci;            // the address, or the exact error text
};

TEST(HedefAyristir, GecerliVeGecersizHedefler) {
    using enum HedefTuru;
    // An unknown target is quoted whole in its error, with a tab shown as \t, while the tcp errors
    // quote only the trimmed text after the prefix, or only the port. Brackets stay in the address
    // when the host contains a colon: "[::1]:1" is kept, but "[yazici]:9100" becomes
    // "yazici:9100". The port's value is checked, not its length: 65535 behind many zeros passes,
    // and a number too long for an integer is refused instead of wrapping. One plus sign is
    // allowed, yet "-0" is refused.
    const HedefDurumu durumlar[] = {
        // spooler: the name trimmed of Unicode white space, inner spaces kept
        {"spooler:Kasa", spooler, "Kasa"},
        {"spooler:  Mutfak Yazicisi \t", spooler, "Mutfak Yazicisi"},
        {"spooler:\u00a0\u3000Kasa 1\u2029\r\n\v\f", spooler, "Kasa 1"},
        {"spooler:tcp:1.2.3.4:9100", spooler, "tcp:1.2.3.4:9100"},
        {"spooler:   ", {}, "spooler hedefinde yazici adi yok"},
        {"spooler:", {}, "spooler hedefinde yazici adi yok"},
        {"spooler:\u00a0\u2003", {}, "spooler hedefinde yazici adi yok"},
        // the prefix is matched exactly at the first character
        {" spooler:Kasa", {}, "bilinmeyen hedef: \" spooler:Kasa\""},
        {"SPOOLER:Kasa", {}, "bilinmeyen hedef: \"SPOOLER:Kasa\""},
        {"Tcp:1.2.3.4:9100", {}, "bilinmeyen hedef: \"Tcp:1.2.3.4:9100\""},
        {"\ttcp:1.2.3.4:9100", {}, "bilinmeyen hedef: \"\\ttcp:1.2.3.4:9100\""},
        {"", {}, "bilinmeyen hedef: \"\""},
        {"yazici", {}, "bilinmeyen hedef: \"yazici\""},
        // tcp: hosts
        {"tcp:192.168.1.50:9100", tcp, "192.168.1.50:9100"},
        {"tcp: 192.168.1.50:9100 ", tcp, "192.168.1.50:9100"},
        {"tcp:\u00a0yazici.local:9100\n", tcp, "yazici.local:9100"},
        {"tcp:[fe80::1]:9100", tcp, "[fe80::1]:9100"},
        {"tcp:[::1]:1", tcp, "[::1]:1"},
        {"tcp:[yazici]:9100", tcp, "yazici:9100"},
        {"tcp:fe80::1:9100", {}, "tcp hedefi host:port biciminde olmali: \"fe80::1:9100\""},
        {"tcp:192.168.1.50", {}, "tcp hedefi host:port biciminde olmali: \"192.168.1.50\""},
        {"tcp: 192.168.1.50 ", {}, "tcp hedefi host:port biciminde olmali: \"192.168.1.50\""},
        {"tcp::9100", {}, "tcp hedefi host:port biciminde olmali: \":9100\""},
        {"tcp:[]:9100", {}, "tcp hedefi host:port biciminde olmali: \"[]:9100\""},
        {"tcp:", {}, "tcp hedefi host:port biciminde olmali: \"\""},
        {"tcp:[fe80::1]9100", {}, "tcp hedefi host:port biciminde olmali: \"[fe80::1]9100\""},
        {"tcp:[fe80::1]", {}, "tcp hedefi host:port biciminde olmali: \"[fe80::1]\""},
        {"tcp:[fe80::1:9100", {}, "tcp hedefi host:port biciminde olmali: \"[fe80::1:9100\""},
        {"tcp:[a[b]:9100", {}, "tcp hedefi host:port biciminde olmali: \"[a[b]:9100\""},
        {"tcp:[a]:9]", {}, "tcp hedefi host:port biciminde olmali: \"[a]:9]\""},
        {"tcp:a]:9100", {}, "tcp hedefi host:port biciminde olmali: \"a]:9100\""},
        {"tcp:a[b:9100", {}, "tcp hedefi host:port biciminde olmali: \"a[b:9100\""},
        {"tcp:x[a]:9100", {}, "tcp hedefi host:port biciminde olmali: \"x[a]:9100\""},
        // tcp: ports, written text kept in the address
        {"tcp:yazici:1", tcp, "yazici:1"},
        {"tcp:yazici:65535", tcp, "yazici:65535"},
        {"tcp:yazici:09100", tcp, "yazici:09100"},
        {"tcp:yazici:+9100", tcp, "yazici:+9100"},
        {"tcp:[::1]:+00001", tcp, "[::1]:+00001"},
        {"tcp:yazici:", {}, "tcp portu 1-65535 arasinda olmali: \"\""},
        {"tcp:yazici:0", {}, "tcp portu 1-65535 arasinda olmali: \"0\""},
        {"tcp:yazici:-0", {}, "tcp portu 1-65535 arasinda olmali: \"-0\""},
        {"tcp:yazici:65536", {}, "tcp portu 1-65535 arasinda olmali: \"65536\""},
        {"tcp:yazici:-1", {}, "tcp portu 1-65535 arasinda olmali: \"-1\""},
        {"tcp:yazici:-9100", {}, "tcp portu 1-65535 arasinda olmali: \"-9100\""},
        {"tcp:yazici:91 00", {}, "tcp portu 1-65535 arasinda olmali: \"91 00\""},
        {"tcp:yazici:dokuzbin", {}, "tcp portu 1-65535 arasinda olmali: \"dokuzbin\""},
        {"tcp:yazici:+", {}, "tcp portu 1-65535 arasinda olmali: \"+\""},
        {"tcp:yazici:++1", {}, "tcp portu 1-65535 arasinda olmali: \"++1\""},
        {"tcp:yazici:9100x", {}, "tcp portu 1-65535 arasinda olmali: \"9100x\""},
        {"tcp:yazici:0x10", {}, "tcp portu 1-65535 arasinda olmali: \"0x10\""},
        {"tcp:yazici:\u0669", {}, "tcp portu 1-65535 arasinda olmali: \"\u0669\""},
        {"tcp:yazici:99999999999999999999999",
         {},
         "tcp portu 1-65535 arasinda olmali: \"99999999999999999999999\""},
        {"tcp:yazici:0000000000000000000000065535", tcp, "yazici:0000000000000000000000065535"},
    };
    for (const auto& d : durumlar) {
        const Sonuc<Hedef> s = hedefAyristir(d.hedef);
        if (!d.tur) {
            // ASSERT leaves the test at the first row that wrongly parses, because error() is read
            // next.
            ASSERT_FALSE(s.has_value()) << d.hedef;
            EXPECT_EQ(s.error().metin(), d.ikinci) << d.hedef;
            // The message stands alone, with no further error wrapped beneath it.
            EXPECT_TRUE(s.error().neden().bos()) << d.hedef;
        } else {
            // The streamed error() is evaluated only when the assertion fails, so it is not called
            // on a good result.
            ASSERT_TRUE(s.has_value()) << d.hedef << ": " << s.error().metin();
            EXPECT_EQ(s->tur, *d.tur) << d.hedef;
            EXPECT_EQ(s->adres, d.ikinci) << d.hedef;
        }
    }
}

TEST(HedefAyristir, TcpHedefiHostVePortuBirKezOkur) {
    struct TcpDurumu {
        const char* hedef;
        const char* host;
        uint16_t port;
        const char* portMetni;
    };
    for (const TcpDurumu& d : {
             // Here the host comes without its brackets but keeps the zone, while the port is held
             // twice: "09100" gives the number 9100 and the text "09100".
             TcpDurumu{"tcp:[fe80::1%eth0]:09100", "fe80::1%eth0", 9100, "09100"},
             TcpDurumu{"tcp: yazici.local:+1 ", "yazici.local", 1, "+1"},
             TcpDurumu{"tcp:[yazici]:65535", "yazici", 65535, "65535"},
         }) {
        const Sonuc<Hedef> s = hedefAyristir(d.hedef);
        ASSERT_TRUE(s.has_value()) << d.hedef;
        EXPECT_EQ(s->tcp.host, d.host) << d.hedef;
        EXPECT_EQ(s->tcp.port, d.port) << d.hedef;
        EXPECT_EQ(s->tcp.portMetni, d.portMetni) << d.hedef;
    }
}

TEST(Bas, BosGovdeHedeftenOnceReddedilir) {
    // "yazici" and "" would fail parsing as well, so getting "bos govde" for them proves that the
    // body is checked first.
    for (const char* hedef : {"yazici", "tcp:127.0.0.1:9", "spooler:Kasa", ""}) {
        EXPECT_EQ(bas(Baglam::kok(), hedef, "").metin(), "bos govde") << hedef;
    }
}

TEST(Bas, GecersizHedefHatasiDegismedenDoner) {
    // The body "x" gets past the empty-body check, and the parser's text must then arrive with
    // nothing put in front of it.
    EXPECT_EQ(bas(Baglam::kok(), "Kasa", "x").metin(), "bilinmeyen hedef: \"Kasa\"");
    EXPECT_EQ(bas(Baglam::kok(), "tcp:yazici:0", "x").metin(),
              "tcp portu 1-65535 arasinda olmali: \"0\"");
    EXPECT_EQ(bas(Baglam::kok(), "spooler: ", "x").metin(), "spooler hedefinde yazici adi yok");
}

TEST(Bas, TcpHedefineGovdeAynenGider) {
    test::TcpDinleyici d("::1");
    // The listener has to accept and read while bas runs on this thread. The future is declared
    // after d, so its destructor waits for the task before d is destroyed.
    auto alinan = std::async(std::launch::async, [&] { return d.kabulEtVeOku(); });
    const std::string govde("\x1b@\x00fis\xff\n", 8);
    // The spaces, plus sign and leading zero must not hinder the connection: port 40000 is written
    // "+040000" here and still has to reach 40000.
    EXPECT_TRUE(bas(Baglam::kok(), "tcp: [::1]:+0" + std::to_string(d.port()) + "\t", govde).bos());
    // get() waits until the listener has finished reading, so kapandi() below does not run
    // alongside kabulEtVeOku().
    EXPECT_EQ(alinan.get(), govde);
    EXPECT_TRUE(d.kapandi());

    const uint16_t kapali = test::kapaliPort("127.0.0.1");
    // Connecting directly first yields the system's own refusal text, so the expected message
    // below does not depend on the platform's wording.
    const Sonuc<std::unique_ptr<TcpBaglanti>> red =
        tcpAc({"127.0.0.1", kapali}, std::chrono::steady_clock::now() + 5s);
    ASSERT_FALSE(red.has_value());
    EXPECT_EQ(bas(Baglam::kok(), "tcp:127.0.0.1:" + std::to_string(kapali), govde).metin(),
              "yaziciya baglanilamadi (127.0.0.1:" + std::to_string(kapali) +
                  "): " + red.error().metin());
}

TEST(DurumMetni, IlkUyanKuralKazanir) {
    using enum YaziciDurumu;
    struct Durum {
        uint32_t durum, nitelikler;
        YaziciDurumu beklenen;
    };
    for (const Durum& d : {
             // Rules apply in this order: status 0x10 gives kagitYok; status 0x80 or 0x1000, or
             // attribute 0x400, gives cevrimdisi; status 0x1, 0x2, 0x8 or 0x400000 gives hata;
             // anything else is hazir. So {0x400000, 0x400} is cevrimdisi, as the attribute is
             // tested before the error bits. The last row sets every bit outside these rules and
             // must still be hazir.
             Durum{0, 0, hazir},
             Durum{0x10, 0, kagitYok},
             Durum{0x10 | 0x80, 0, kagitYok},
             Durum{0x10 | 0x2, 0x400, kagitYok},
             Durum{0x80, 0, cevrimdisi},
             Durum{0x1000, 0, cevrimdisi},
             Durum{0, 0x400, cevrimdisi},
             Durum{0x81, 0, cevrimdisi},  // offline wins over paused
             Durum{0x400000, 0x400, cevrimdisi},
             Durum{0x1, 0, hata},
             Durum{0x2, 0, hata},
             Durum{0x8, 0, hata},
             Durum{0x400000, 0, hata},
             // Paper problem, toner low, printing, and the attributes' other bits.
             Durum{0x40, 0, hazir},
             Durum{0x20000, 0, hazir},
             Durum{0x400, 0, hazir},
             Durum{0, 0x10 | 0x80 | 0x1000 | 0x1, hazir},
             Durum{~(0x10u | 0x80 | 0x1000 | 0x1 | 0x2 | 0x8 | 0x400000), ~0x400u, hazir},
         }) {
        // Both values have the same type, so swapping them would compile; the row {0x400, 0} would
        // then turn from hazir to cevrimdisi.
        EXPECT_EQ(durumMetni(d.durum, d.nitelikler), d.beklenen)
            << std::hex << d.durum << " " << d.nitelikler;
    }
}

}  // namespace
}  // namespace zentrik

/*
 * Exercises sending a print job over TCP against real loopback sockets, plus the timed read of an
 * open connection and the parsing of port text. In the sending tests a listener usually accepts
 * and reads on a second thread while `tcpBas` resolves, connects, writes and closes on the test's
 * own; the bytes received and the exact error text are then compared. Resolvers passed as lambdas
 * stand in for DNS where a test needs several addresses, none, an error or a hang. The second
 * thread's result is collected before the listener is asked whether the connection closed, so the
 * two threads do not use it at once.
 */
#include "ajan/yazici_tcp.hpp"

#include <gtest/gtest.h>

#include <future>
#include <regex>
#include <thread>

#include "testler/tcp_dinleyici.hpp"

namespace zentrik {
namespace {

using namespace std::chrono_literals;
using test::TcpDinleyici;
using Saat = std::chrono::steady_clock;

// The address with the port text written plainly.
TcpAdresi adres(const std::string& host, uint16_t port) {
    return {host, port, std::to_string(port)};
}

struct Loopback {
    const char* ip;
    // The qualification is needed: inside the struct, the plain name `adres` finds this member and
    // hides the free function.
    TcpAdresi adres(uint16_t port) const { return zentrik::adres(ip, port); }
};
const Loopback kLoopbacklar[] = {{"127.0.0.1"}, {"::1"}};

// Bytes of every value in an order that shows any loss or reordering.
std::string desenli(size_t boy) {
    // Multiplying by 7 runs through all 256 values in 256 steps, and `i / 251` shifts each stretch
    // so the pattern does not simply repeat. Byte 0 is 0, byte 1 is 7, byte 251 is 1758 & 0xFF =
    // 222, and byte 256 is 1793 & 0xFF = 1, not 0, so losing exactly 256 bytes still shows.
    std::string s(boy, '\0');
    for (size_t i = 0; i < boy; ++i) s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return s;
}

// The platform's own text for a refused connection to `ip`:`port`.
std::string reddedilmeMetni(const char* ip, uint16_t port) {
    // An unexpected successful connect yields an empty text, so a caller can tell that the port
    // was not refused.
    const auto b = tcpAc({ip, port}, Saat::now() + 5s);
    return b ? "" : b.error().metin();
}

TEST(TcpBas, GovdeAynenGiderVeBaglantiKapanir) {
    for (const Loopback& l : kLoopbacklar) {
        // The large body cannot be expected to fit in one write; the small one ends in a NUL,
        // which the explicit length of 9 keeps in the string.
        for (const std::string& govde : {desenli(3 << 20), std::string("\x1b@fis\n\x1dV\0", 9)}) {
            TcpDinleyici d(l.ip);
            // The reader has to run alongside `tcpBas`: with nobody reading, a body of 3 MiB could
            // fill the socket buffers and stall the write.
            auto alinan = std::async(std::launch::async, [&] { return d.kabulEtVeOku(); });
            EXPECT_TRUE(tcpBas(l.adres(d.port()), govde, 5s, 10s).bos()) << l.ip;
            // Compared inside EXPECT_TRUE because a failing EXPECT_EQ would print both bodies,
            // megabytes of them.
            EXPECT_TRUE(alinan.get() == govde) << l.ip;
            EXPECT_TRUE(d.kapandi()) << l.ip;
        }
    }
}

// An empty body still makes a connection and closes it, and counts as success; the reader sees the
// end of the stream at once.
TEST(TcpBas, BosGovdeBaglanipHicbirSeyGondermeden) {
    TcpDinleyici d("127.0.0.1");
    auto alinan = std::async(std::launch::async, [&] { return d.kabulEtVeOku(); });
    EXPECT_TRUE(tcpBas(adres("127.0.0.1", d.port()), "", 5s, 10s).bos());
    EXPECT_EQ(alinan.get(), "");
    EXPECT_TRUE(d.kapandi());
}

TEST(TcpBas, AdSistemCozumleyicisiyleCozulur) {
    // "localhost" is 127.0.0.1 in every hosts file we run on.
    TcpDinleyici d("127.0.0.1");
    auto alinan = std::async(std::launch::async, [&] { return d.kabulEtVeOku(); });
    EXPECT_TRUE(tcpBas(adres("localhost", d.port()), "fis", 5s, 10s).bos());
    EXPECT_EQ(alinan.get(), "fis");
}

TEST(TcpBas, ReddedenYaziciHemenBaglantiHatasiVerir) {
    for (const Loopback& l : kLoopbacklar) {
        const uint16_t port = test::kapaliPort(l.ip);
        const std::string neden = reddedilmeMetni(l.ip, port);
        // Guards the comparison below: an empty text would mean that something accepted the
        // connection on this port.
        ASSERT_FALSE(neden.empty());
        const auto bas = Saat::now();
        const Hata h = tcpBas(l.adres(port), "fis", 5s, 10s);
        // The connect limit is 5s, so finishing within 1s shows that a refusal ends the attempt
        // instead of being waited out.
        EXPECT_LT(Saat::now() - bas, 1s);
        EXPECT_EQ(h.metin(),
                  "yaziciya baglanilamadi (" + adresMetni(l.adres(port)) + "): " + neden);
        EXPECT_EQ(h.neden().metin(), neden);
    }
}

TEST(TcpBas, CevapsizBaglantiSuresindeBiter) {
    // A full accept queue drops further connection requests unanswered.
    TcpDinleyici d("127.0.0.1", 0);
    bool doldu = false;
    // Keeps each successful client open while the loop goes on filling the queue.
    std::vector<std::unique_ptr<TcpBaglanti>> dolduranlar;
    for (int i = 0; i < 8 && !doldu; ++i) {
        auto b = tcpAc({"127.0.0.1", d.port()}, Saat::now() + 300ms);
        if (b) {
            dolduranlar.push_back(std::move(*b));
        } else {
            // Only a timeout proves the queue is full; another error, such as a refusal, would
            // make the rest of the test meaningless.
            ASSERT_EQ(b.error(), errTcpZamanAsimi);
            doldu = true;
        }
    }
    ASSERT_TRUE(doldu);
    const auto bas = Saat::now();
    const Hata h = tcpBas(adres("127.0.0.1", d.port()), "fis", 300ms, 10s);
    const auto gecen = Saat::now() - bas;
    EXPECT_EQ(h.metin(),
              "yaziciya baglanilamadi (127.0.0.1:" + std::to_string(d.port()) + "): zaman asimi");
    EXPECT_TRUE(h.iceriyor(errTcpZamanAsimi));
    // Measured on both sides: the 300ms connect limit must be used up, and the 10s write limit
    // must not be what ends the call.
    EXPECT_GE(gecen, 300ms);
    EXPECT_LT(gecen, 2s);
}

TEST(TcpBas, OkumayanYaziciYazmaSuresindeDoguSayilarlaBiter) {
    const std::string govde = desenli(32 << 20);
    for (const Loopback& l : kLoopbacklar) {
        TcpDinleyici d(l.ip);
        std::promise<void> bitti;
        // Accepts the connection but reads nothing until `bitti` is set, so the sender's writes
        // stop once the buffers on both sides are full.
        auto alinan = std::async(std::launch::async, [&, b = bitti.get_future()] {
            if (!d.kabulEt()) return std::string();
            b.wait();
            return d.sonunaKadarOku();
        });
        const auto bas = Saat::now();
        const Hata h = tcpBas(l.adres(d.port()), govde, 5s, 300ms);
        const auto gecen = Saat::now() - bas;
        // Has to come before the assertion below, which may leave the test early: the future from
        // std::async waits for its thread when destroyed, and that thread waits for this signal.
        bitti.set_value();

        std::smatch m;
        const std::string metin = h.metin();
        // 33554432 is the full body, 32 << 20; the captured group is the number of bytes reported
        // as written before the timeout.
        ASSERT_TRUE(std::regex_match(
            metin, m, std::regex(R"(yaziciya yazilamadi \((\d+)/33554432 bayt\): zaman asimi)")))
            << metin;
        EXPECT_TRUE(h.iceriyor(errTcpZamanAsimi));
        EXPECT_GE(gecen, 300ms);
        EXPECT_LT(gecen, 3s);
        // The count is exactly what the connection accepted: the printer,
        // reading at last, gets that many bytes and then the close.
        const size_t gonderilen = std::stoul(m[1]);
        EXPECT_GT(gonderilen, 0u);
        const std::string okunan = alinan.get();
        EXPECT_EQ(okunan.size(), gonderilen) << l.ip;
        EXPECT_TRUE(okunan == govde.substr(0, okunan.size())) << l.ip;
        EXPECT_TRUE(d.kapandi()) << l.ip;
    }
}

TEST(TcpBas, KismiYazimlarTamamlanir) {
    const std::string govde = desenli(16 << 20);
    TcpDinleyici d("127.0.0.1");
    auto alinan = std::async(std::launch::async, [&] {
        return d.kabulEt() ? d.sonunaKadarOku(64 << 10, 1ms) : std::string();
    });
    // One write offered the whole body takes only what the buffers hold...
    auto b = tcpAc({"127.0.0.1", d.port()}, Saat::now() + 5s);
    ASSERT_TRUE(b.has_value());
    // `Yaz` returns after one successful send with the number of bytes taken, which may be less
    // than offered; carrying on with the rest is the caller's work.
    const Sonuc<size_t> ilk = (*b)->Yaz(govde, Saat::now() + 5s);
    ASSERT_TRUE(ilk.has_value());
    EXPECT_GT(*ilk, 0u);
    EXPECT_LT(*ilk, govde.size());
    // Closing the connection gives the reader its end of stream; without it `alinan.get()` would
    // keep waiting.
    b->reset();
    alinan.get();

    // ...and tcpBas carries on from there until the slow reader has it all.
    TcpDinleyici yavas("127.0.0.1");
    auto hepsi = std::async(std::launch::async, [&] {
        return yavas.kabulEt() ? yavas.sonunaKadarOku(64 << 10, 1ms) : std::string();
    });
    EXPECT_TRUE(tcpBas(adres("127.0.0.1", yavas.port()), govde, 5s, 20s).bos());
    EXPECT_TRUE(hepsi.get() == govde);
}

TEST(TcpBas, YazicininCevabiGovdeninSonunuKaybettirmez) {
    // The printer says something (as one with automatic status replies does)
    // and then reads slowly, so the close finds most of the body unsent.
    const std::string govde = desenli(8 << 20);
    TcpDinleyici d("127.0.0.1");
    auto alinan = std::async(std::launch::async, [&] {
        if (!d.kabulEt()) return std::string();
        d.gonder("\x14\x00\x00\x0f");
        return d.sonunaKadarOku(64 << 10, 1ms);
    });
    // Passes only if the reply is read off before the socket closes, as the connection's
    // destructor does; unread bytes would turn the close into a reset and cut the body short.
    EXPECT_TRUE(tcpBas(adres("127.0.0.1", d.port()), govde, 5s, 20s).bos());
    EXPECT_TRUE(alinan.get() == govde);
    EXPECT_TRUE(d.kapandi());
}

TEST(TcpBas, AdresleriSirayleDener) {
    TcpDinleyici d("127.0.0.1");
    const uint16_t p = d.port();
    std::vector<std::pair<std::string, uint16_t>> sorulan;
    const TcpCozumleyici ikiAdres = [&](const std::string& host, uint16_t port) {
        sorulan.emplace_back(host, port);
        return Sonuc<std::vector<TcpUcNokta>>({{"::1", port}, {"127.0.0.1", port}});
    };
    auto alinan = std::async(std::launch::async, [&] { return d.kabulEtVeOku(); });
    EXPECT_TRUE(tcpBas(adres("yazici.test", p), "fis", 5s, 10s, ikiAdres).bos());
    EXPECT_EQ(alinan.get(), "fis");
    // One entry means the name was resolved once, with the port passed along; checked here because
    // the next `tcpBas` call adds another entry.
    EXPECT_EQ(sorulan, (std::vector<std::pair<std::string, uint16_t>>{{"yazici.test", p}}));

    // When every address fails, each one's error is named.
    const uint16_t k = test::kapaliPort("127.0.0.1");
    EXPECT_EQ(tcpBas(adres("yazici.test", k), "fis", 5s, 10s, ikiAdres).metin(),
              "yaziciya baglanilamadi (yazici.test:" + std::to_string(k) +
                  "): [::1]:" + std::to_string(k) + ": " + reddedilmeMetni("::1", k) +
                  "; 127.0.0.1:" + std::to_string(k) + ": " + reddedilmeMetni("127.0.0.1", k));
}

TEST(TcpBas, CozumlemeBaglantiSuresiniAsamaz) {
    std::promise<void> birak;
    // Blocks until released. The shared future is captured by value, so the lambda can be copied
    // and a call still blocked does not depend on the test's local promise.
    const TcpCozumleyici takilan = [b = birak.get_future().share()](const std::string&, uint16_t) {
        b.wait();
        return Sonuc<std::vector<TcpUcNokta>>(std::vector<TcpUcNokta>{});
    };
    const auto bas = Saat::now();
    const Hata h = tcpBas(adres("yazici.test", 9100), "fis", 200ms, 10s, takilan);
    const auto gecen = Saat::now() - bas;
    // Releases the resolver call left blocked after `tcpBas` has given up on it.
    birak.set_value();
    EXPECT_EQ(h.metin(),
              "yaziciya baglanilamadi (yazici.test:9100): yazici.test cozumlenemedi: zaman asimi");
    EXPECT_TRUE(h.iceriyor(errTcpZamanAsimi));
    EXPECT_GE(gecen, 200ms);
    EXPECT_LT(gecen, 2s);
}

TEST(TcpBas, CozumlemeHatalari) {
    const Hata bilinmiyor("Name or service not known");
    const TcpCozumleyici hatali = [&](const std::string&, uint16_t) {
        return Sonuc<std::vector<TcpUcNokta>>(hataDon(bilinmiyor));
    };
    const Hata h = tcpBas(adres("yok.test", 9100), "fis", 5s, 10s, hatali);
    EXPECT_EQ(h.metin(),
              "yaziciya baglanilamadi (yok.test:9100): yok.test cozumlenemedi: Name or service "
              "not known");
    EXPECT_TRUE(h.iceriyor(bilinmiyor));

    const TcpCozumleyici bos = [](const std::string&, uint16_t) {
        return Sonuc<std::vector<TcpUcNokta>>(std::vector<TcpUcNokta>{});
    };
    // A resolver that succeeds with an empty list is still a failure to connect, with its own
    // message.
    EXPECT_EQ(tcpBas(adres("bos.test", 9100), "fis", 5s, 10s, bos).metin(),
              "yaziciya baglanilamadi (bos.test:9100): bos.test icin adres yok");

    // A name cut short by a NUL would reach another host; it never gets to the resolver.
    const std::string nullu("kasa\0.test", 10);
    // Uses the resolver that returns no addresses: had the name reached it, the message would be
    // the "adres yok" one above. The NUL is shown escaped as \x00.
    EXPECT_EQ(tcpBas(adres(nullu, 9100), "fis", 5s, 10s, bos).metin(),
              "yaziciya baglanilamadi (kasa\\x00.test:9100): adres host:port biciminde degil");
}

TEST(TcpBaglanti, OkumaSuresiyleBekler) {
    for (const Loopback& l : kLoopbacklar) {
        TcpDinleyici d(l.ip);
        auto b = tcpAc({l.ip, d.port()}, Saat::now() + 5s);
        ASSERT_TRUE(b.has_value()) << l.ip;
        ASSERT_TRUE(d.kabulEt()) << l.ip;
        char t[8];

        // Nothing sent: a passed deadline answers at once, a later one when it passes.
        auto bas = Saat::now();
        // `bas` is already past when `Oku` checks it, so this is the expired-deadline case.
        EXPECT_EQ((*b)->Oku(t, bas).error(), errTcpZamanAsimi);
        EXPECT_LT(Saat::now() - bas, 100ms);
        bas = Saat::now();
        EXPECT_EQ((*b)->Oku(t, bas + 150ms).error(), errTcpZamanAsimi);
        EXPECT_GE(Saat::now() - bas, 150ms);

        // What arrives is taken at most a buffer at a time, also past the deadline.
        d.gonder(
            std::string("\x12\x37\x22"
                        "abcd\x00\x72\x1a",
                        10));
        // Gives the ten bytes time to arrive, since the reads below use a deadline of now and
        // would not wait for them.
        std::this_thread::sleep_for(50ms);
        Sonuc<size_t> n = (*b)->Oku(t, Saat::now());
        ASSERT_TRUE(n.has_value()) << l.ip;
        // The 8-byte buffer takes the first eight of the ten bytes, and the next read gets the
        // other two. The literal is split because "abcd" would otherwise be read as part of the
        // hex escape.
        EXPECT_EQ(std::string(t, *n), std::string("\x12\x37\x22"
                                                  "abcd\x00",
                                                  8));
        n = (*b)->Oku(t, Saat::now());
        ASSERT_TRUE(n.has_value()) << l.ip;
        EXPECT_EQ(std::string(t, *n), "\x72\x1a");

        // Bytes that come while it waits end the wait.
        auto gec = std::async(std::launch::async, [&] {
            std::this_thread::sleep_for(100ms);
            d.gonder("\x1a");
        });
        bas = Saat::now();
        n = (*b)->Oku(t, bas + 5s);
        ASSERT_TRUE(n.has_value()) << l.ip;
        EXPECT_EQ(std::string(t, *n), "\x1a");
        // Far below the 5s deadline, so the read was ended by the byte sent after 100ms.
        EXPECT_LT(Saat::now() - bas, 2s);
        gec.get();
    }
}

TEST(TcpBaglanti, KapananBaglantiOkumadaSoylenir) {
    TcpDinleyici d("127.0.0.1");
    auto b = tcpAc({"127.0.0.1", d.port()}, Saat::now() + 5s);
    ASSERT_TRUE(b.has_value());
    ASSERT_TRUE(d.kabulEt());
    d.kapat();
    char t[8];
    // The peer's close is reported as its own error, distinct from a timeout and not as a read of
    // zero bytes.
    EXPECT_EQ((*b)->Oku(t, Saat::now() + 5s).error(), errTcpKapandi);
}

TEST(PortOku, IsaretSifirVeSinirlar) {
    // -1 stands for "no port". One leading plus and leading zeros are accepted; 0, anything above
    // 65535, spaces, trailing letters and a second sign are not.
    const std::pair<const char*, int> durumlar[] = {
        {"9100", 9100}, {"09100", 9100}, {"+9100", 9100}, {"1", 1},    {"65535", 65535},
        {"0", -1},      {"65536", -1},   {"-1", -1},      {"", -1},    {"+", -1},
        {"91 00", -1},  {" 1", -1},      {"1a", -1},      {"+-1", -1}, {"999999999999", -1},
    };
    for (const auto& [metin, beklenen] : durumlar) {
        const std::optional<uint16_t> p = portOku(metin);
        // The conditional has type int, so a missing value as -1 cannot be confused with 65535.
        EXPECT_EQ(p ? *p : -1, beklenen) << metin;
    }
}

}  // namespace
}  // namespace zentrik

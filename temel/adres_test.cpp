/*
 * Runs tables of texts through the address functions and compares each outcome with what its row
 * or list expects. Every split that succeeds is also joined and split again, which ties the two
 * functions to each other. In the tables the failure message prints the text itself, since the
 * rows have no names.
 */
#include "temel/adres.hpp"

#include <gtest/gtest.h>

namespace zentrik {
namespace {

TEST(HostPort, AyirmaKurali) {
    // For a refused text the host and port are not compared, so those rows leave them empty.
    struct Durum {
        const char* metin;
        bool gecerli;
        const char* host;
        const char* port;
    };
    for (const Durum& d : {
             Durum{"yazici:9100", true, "yazici", "9100"},
             Durum{"[fe80::1%eth0]:09100", true, "fe80::1%eth0", "09100"},
             Durum{"[yazici]:1", true, "yazici", "1"},
             // Empty parts are the caller's to refuse.
             Durum{":9100", true, "", "9100"},
             Durum{"[]:", true, "", ""},
             Durum{"yazici", false, "", ""},
             Durum{"fe80::1:9100", false, "", ""},
             Durum{"[fe80::1]9100", false, "", ""},
             Durum{"[fe80::1:9100", false, "", ""},
             Durum{"[a[b]:9100", false, "", ""},
             Durum{"[a]:9]", false, "", ""},
             Durum{"a]:9100", false, "", ""},
             Durum{"x[a]:9100", false, "", ""},
         }) {
        const std::optional<HostPort> hp = hostPortAyir(d.metin);
        ASSERT_EQ(hp.has_value(), d.gecerli) << d.metin;
        if (!hp) continue;
        EXPECT_EQ(hp->host, d.host) << d.metin;
        EXPECT_EQ(hp->port, d.port) << d.metin;
        // Only the host has to survive: "[yazici]:1" is joined as "yazici:1", without the brackets
        // it did not need.
        EXPECT_EQ(hostPortAyir(hostPortBirlestir(hp->host, hp->port))->host, hp->host) << d.metin;
    }
}

TEST(HostPort, BirlestirmeIPv6yiKoseliParantezeAlir) {
    EXPECT_EQ(hostPortBirlestir("::1", "9100"), "[::1]:9100");
    // The port is copied unread, so its sign and leading zero stay.
    EXPECT_EQ(hostPortBirlestir("127.0.0.1", "+09100"), "127.0.0.1:+09100");
    EXPECT_EQ(hostPortBirlestir("yazici.local", ""), "yazici.local:");
}

TEST(WebAdresi, YalnizHostluMutlakHttpVeHttps) {
    for (const char* adres : {
             "https://zentrik.example.com",
             "http://127.0.0.1:8443/",
             "HTTPS://[::1]:443/ajan",
             "https://[fe80::1]",
             "https://kullanici@sunucu:1/yol?x#y",
         }) {
        EXPECT_TRUE(webAdresiMi(adres)) << adres;
    }
    for (const char* adres : {
             "127.0.0.1:8443",
             "zentrik.example.com",
             "ftp://sunucu",
             "https:/sunucu",
             "https://",
             "https:///yol",
             "https://:443",
             "https://sunucu:",
             "https://sunucu:44x",
             "https://::1:443",
             "https://[::1",
             "https://[]:443",
             "https://kullanici@/yol",
             "https://sunucu adi",
             "https://sunucu\n",
             " https://sunucu",
         }) {
        EXPECT_FALSE(webAdresiMi(adres)) << adres;
    }
}

}  // namespace
}  // namespace zentrik

/*
 * Checks over real TLS connections that the libcurl transport accepts a server whose certificate
 * chains to the root file it was given, and refuses the same server under the system's roots. The
 * suite makes an authority and a server certificate once with the openssl command. Each test then
 * starts its own local HTTPS server with that pair, so only the client's roots differ.
 */
#include "temel/http_curl.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "testler/http_istegi.hpp"
#include "testler/yerel_http.hpp"

namespace zentrik {
namespace {

using test::getIstegi;
using test::YerelHttp;

// A certificate authority made for these tests only, in a temporary directory.
class HttpsCurl : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        char sablon[] = "/tmp/zentrik-tls-XXXXXX";
        ASSERT_NE(mkdtemp(sablon), nullptr);
        dizin_ = sablon;
        // The && chain makes any failed step fail the assertion below. The address comes from
        // ek.cnf at signing, as x509 -req does not copy a request's extensions by default.
        const std::string komut =
            "(cd " + dizin_ +
            " && openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes"
            " -keyout ca.key -out ca.pem -days 2 -subj '/CN=zentrik deneme ca'"
            " && openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes"
            " -keyout sunucu.key -out sunucu.csr -subj '/CN=127.0.0.1'"
            " && printf 'subjectAltName=IP:127.0.0.1\\n' > ek.cnf"
            " && openssl x509 -req -in sunucu.csr -CA ca.pem -CAkey ca.key -CAcreateserial"
            " -out sunucu.pem -days 2 -extfile ek.cnf"
            ") >/dev/null 2>&1";
        ASSERT_EQ(std::system(komut.c_str()), 0);
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(dizin_); }

    static std::string yol(const char* ad) { return dizin_ + "/" + ad; }

    // Static because gtest makes a new fixture object for each test, while the certificates serve
    // the whole suite.
    static inline std::string dizin_;
};

TEST_F(HttpsCurl, DenemeKokunuTanirsaBaglanir) {
    YerelHttp<httplib::SSLServer> s(yol("sunucu.pem").c_str(), yol("sunucu.key").c_str());
    s.yanitla("/a", 200, "gizli");
    auto istemci = testIcinCurlIstemci(yol("ca.pem"));
    auto y = istemci->gonder(Baglam::kok(), getIstegi(s.adres("https") + "/a"));
    ASSERT_TRUE(y) << y.error().metin();
    EXPECT_EQ(y->durum, 200);
    EXPECT_EQ(y->govde, "gizli");
}

TEST_F(HttpsCurl, SistemKokleriyleGuvenilmeyenSertifikaReddedilir) {
    YerelHttp<httplib::SSLServer> s(yol("sunucu.pem").c_str(), yol("sunucu.key").c_str());
    s.yanitla("/a", 200, "gizli");
    auto istemci = yeniHttpIstemci();
    auto y = istemci->gonder(Baglam::kok(), getIstegi(s.adres("https") + "/a"));
    ASSERT_FALSE(y);
    // The detail after the prefix comes from curl's error buffer, which gonder prefers to the
    // general text of the code.
    EXPECT_EQ(y.error().metin(), "GET " + s.adres("https") +
                                     "/a: SSL certificate problem: unable to get local issuer "
                                     "certificate");
    // Verification fails during the handshake, before any request is sent.
    EXPECT_TRUE(s.istekler().empty());
}

}  // namespace
}  // namespace zentrik

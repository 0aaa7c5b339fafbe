#include <gtest/gtest.h>
#include <png.h>

#include <condition_variable>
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
    explicit CalisanYazici(Kip kip, int64_t hiz = 2048, const std::string& arizalar = "") {
        Ayarlar a{"127.0.0.1:0", dizin_.yol(), kip, hiz, {}, {}, {}};
        if (!arizalar.empty()) a.ariza = ArizaSecici::olustur(arizalar, 1).value();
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
        cv_.wait_for(kilit, 10s, [&] { return !isler_.empty(); });
        if (isler_.empty()) return std::nullopt;
        return isler_.front();
    }

  private:
    test::GeciciDizin dizin_;
    Baglam b_ = Baglam::kok();
    std::unique_ptr<SanalYazici> yazici_;
    std::thread t_;
    std::mutex mu_;
    std::condition_variable cv_;
    std::vector<IsKaydi> isler_;
};

std::string dosyaIcerigi(const std::string& yol) { return dosyaOku(yol).value_or(""); }

// The picture in a PNG file as rows of '#' (black) and '.' (white).
std::vector<std::string> pngOku(const std::string& yol) {
    png_image resim{};
    resim.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&resim, yol.c_str()) == 0) return {};
    resim.format = PNG_FORMAT_GRAY;
    std::vector<uint8_t> pikseller(PNG_IMAGE_SIZE(resim));
    if (png_image_finish_read(&resim, nullptr, pikseller.data(), 0, nullptr) == 0) return {};
    std::vector<std::string> satirlar(resim.height, std::string(resim.width, '?'));
    for (size_t y = 0; y < resim.height; ++y) {
        for (size_t x = 0; x < resim.width; ++x) {
            const uint8_t p = pikseller[y * resim.width + x];
            satirlar[y][x] = p == 0 ? '#' : p == 255 ? '.' : '?';
        }
    }
    return satirlar;
}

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

std::string baytlar(std::initializer_list<int> b) {
    std::string s;
    for (const int x : b) s += static_cast<char>(x);
    return s;
}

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

    EXPECT_TRUE(dosyaIcerigi(y.yol("is-0001.bin")) == is);
    EXPECT_EQ(pngOku(y.yol("is-0001.png")), (std::vector<std::string>{
                                                "####........####",
                                                "#......##.......",
                                                "........########",
                                                "#.#.#.#.........",
                                                ".#.#.#.#........",
                                            }));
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
    std::vector<uint8_t> beklenen(8 * 3, 255);
    std::fill_n(beklenen.begin(), 8, uint8_t{0});
    EXPECT_EQ(k->pikseller, beklenen);
}

TEST(SanalYazici, CokBuyukKagitCizilmez) {
    const std::string is = rasterBasligi(3, 65535, 65535);
    const Sonuc<Kagit> k = kagitCiz(escposCoz(is).bloklar);
    ASSERT_FALSE(k.has_value());
    EXPECT_EQ(k.error().metin(), "kagit cizilemeyecek kadar buyuk: 1048560 x 131070 nokta");
}

TEST(SanalYazici, ReddetmeKipindeBaglantiReddedilir) {
    CalisanYazici y(Kip::reddet);
    const auto red = tcpAc({"127.0.0.1", y.port()}, std::chrono::steady_clock::now() + 5s);
    ASSERT_FALSE(red.has_value());
    EXPECT_FALSE(red.error().iceriyor(errTcpZamanAsimi));
    EXPECT_EQ(tcpBas(y.hedef(), "fis", 5s, 10s).metin(),
              "yaziciya baglanilamadi (" + y.adres() + "): " + red.error().metin());
}

TEST(SanalYazici, OkumayanKipYazmaSuresiniDoldurur) {
    CalisanYazici y(Kip::okuma);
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
    const std::optional<IsKaydi> k = y.ilkIs();
    ASSERT_TRUE(k.has_value());
    // 10000 bytes every 100 ms: two steps at the least.
    EXPECT_GE(std::chrono::steady_clock::now() - bas, 200ms);
    EXPECT_TRUE(dosyaIcerigi(y.yol("is-0001.bin")) == is);
}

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
    const IsKaydi tam{3, 300, 2, {"d/is-0003.bin", "d/is-0003.png"}, {}, Ariza::yok};
    EXPECT_EQ(baglantiSatiri(tam), R"({"no":3,"bayt":300,"rasterBlogu":2,"ariza":"yok",)"
                                   R"("dosyalar":["d/is-0003.bin","d/is-0003.png"],"hata":""})"
                                   "\n");
    const IsKaydi sifirlanan{4, 1, 0, {}, Hata("d/\"is\": yazilamadi"), Ariza::sifirla};
    EXPECT_EQ(baglantiSatiri(sifirlanan),
              R"({"no":4,"bayt":1,"rasterBlogu":0,"ariza":"sifirla","dosyalar":[],)"
              R"("hata":"d/\"is\": yazilamadi"})"
              "\n");
}

TEST(SanalYaziciArizasi, ReddetmeBirSureSurer) {
    CalisanYazici y(Kip::oku, 2048, "reddet=1");
    ASSERT_TRUE(tcpBas(y.hedef(), "bir", 5s, 10s).bos());
    const std::optional<IsKaydi> k = y.ilkIs();
    ASSERT_TRUE(k.has_value());
    EXPECT_EQ(k->ariza, Ariza::reddet);
    const Hata red = tcpBas(y.hedef(), "iki", 5s, 10s);
    EXPECT_TRUE(red.metin().starts_with("yaziciya baglanilamadi (" + y.adres() + "): "))
        << red.metin();
    std::this_thread::sleep_for(reddetmeSuresi + 200ms);
    EXPECT_TRUE(tcpBas(y.hedef(), "uc", 5s, 10s).bos());
    EXPECT_EQ(dosyaIcerigi(y.yol("is-0001.bin")), "bir");
}

TEST(SanalYaziciArizasi, ReddetmedenOnceGelenlerBasilir) {
    const test::GeciciDizin dizin;
    Ayarlar a{"127.0.0.1:0", dizin.yol(), Kip::oku, 2048, {}, {}, {}};
    a.ariza = ArizaSecici::olustur("reddet=1", 1).value();
    std::unique_ptr<SanalYazici> y = SanalYazici::ac(std::move(a)).value();
    const TcpAdresi hedef{"127.0.0.1", y->port(), std::to_string(y->port())};
    // Both are taken by the kernel and sent before the printer accepts one.
    ASSERT_TRUE(tcpBas(hedef, "bir", 5s, 10s).bos());
    ASSERT_TRUE(tcpBas(hedef, "iki", 5s, 10s).bos());
    Baglam b = Baglam::kok();
    std::thread t([&] { y->calistir(b); });
    std::this_thread::sleep_for(reddetmeSuresi + 200ms);
    b.iptal();
    t.join();
    // Numbered as their threads get to them.
    EXPECT_EQ((std::set<std::string>{dosyaIcerigi(dizin.yol("is-0001.bin")),
                                     dosyaIcerigi(dizin.yol("is-0002.bin"))}),
              (std::set<std::string>{"bir", "iki"}));
}

TEST(SanalYaziciArizasi, YavasOkunanIsTamGelir) {
    const std::string is(20000, 'a');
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
    for (const char* adres : {"0.0.0.0:0", "192.0.2.1:9100", "[::]:0", "yazici:9100"}) {
        const auto y = SanalYazici::ac({adres, dizin.yol(), Kip::oku, 0, {}, {}, {}});
        ASSERT_FALSE(y.has_value()) << adres;
        EXPECT_EQ(y.error().metin(), std::string("yalnizca geri donus adresi dinlenir (127.0.0.1, "
                                                 "::1): \"") +
                                         adres + "\"");
    }
    for (const char* adres : {"localhost:0", "[::1]:0", "127.0.0.2:0"}) {
        EXPECT_TRUE(SanalYazici::ac({adres, dizin.yol(), Kip::oku, 0, {}, {}, {}}).has_value())
            << adres;
    }
}

TEST(SanalYazici, AdresHostPortBiciminde) {
    const test::GeciciDizin dizin;
    for (const char* adres : {"127.0.0.1", "::1:9100", "[::1]9100", "127.0.0.1:", "127.0.0.1:x",
                              "127.0.0.1:65536", "127.0.0.1:-1"}) {
        const auto y = SanalYazici::ac({adres, dizin.yol(), Kip::oku, 0, {}, {}, {}});
        ASSERT_FALSE(y.has_value()) << adres;
        EXPECT_EQ(y.error().metin(),
                  std::string("adres host:port biciminde olmali: \"") + adres + "\"");
    }
    const auto y = SanalYazici::ac({"[::1]:0", dizin.yol(), Kip::oku, 0, {}, {}, {}});
    ASSERT_TRUE(y.has_value());
    EXPECT_EQ((*y)->adres(), "[::1]:" + std::to_string((*y)->port()));
}

}  // namespace
}  // namespace zentrik::sanal

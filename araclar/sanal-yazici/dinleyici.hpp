// The virtual receipt printer: a raw TCP port on a loopback address that
// keeps every connection's bytes as one job and draws what it understands.
#pragma once

#include <sys/socket.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "araclar/sanal-yazici/ariza.hpp"
#include "araclar/sanal-yazici/durum.hpp"
#include "temel/baglam.hpp"
#include "temel/hata.hpp"

namespace zentrik::sanal {

enum class Kip {
    oku,     // reads every job to its end
    reddet,  // refuses every connection
    okuma,   // accepts and never reads
    yavas,   // reads `hiz` bytes a second
};
Sonuc<Kip> kipOku(const std::string& ad);

// One job kept: "is-NNNN.bin" with its bytes, "is-NNNN.txt" with the
// listing, and "is-NNNN.png" with the paper when it held raster blocks.
// Kept once the connection has ended and its print data has left the
// buffer, or printing has stopped with some of it still there.
struct IsKaydi {
    int no = 0;
    size_t bayt = 0;
    size_t rasterBlogu = 0;
    std::vector<std::filesystem::path> dosyalar;
    Hata hata;  // a file that could not be written; the others are kept
    Ariza ariza = Ariza::yok;
    BaglantiSayimi sayim;
};

struct Ayarlar {
    std::string adres = "127.0.0.1:9100";  // port 0 takes a free one
    std::filesystem::path dizin = "sanal-yazici-isleri";
    Kip kip = Kip::oku;
    int64_t hiz = 2048;
    // Called from the connection's own thread.
    std::function<void(const IsKaydi&)> isBitti;
    std::function<void(const std::string&)> bildir;
    std::optional<ArizaSecici> ariza;
    DurumAyari durum;
    int64_t baskiHizi = 0;  // bytes of print data a second; 0 prints on arrival
};

class SanalYazici {
  public:
    // Creates the directory and binds the address, which must be a loopback
    // one; listens unless it is to refuse connections.
    static Sonuc<std::unique_ptr<SanalYazici>> ac(Ayarlar a);
    ~SanalYazici();
    SanalYazici(const SanalYazici&) = delete;
    SanalYazici& operator=(const SanalYazici&) = delete;

    // "127.0.0.1:9100" or "[::1]:9100", with the port actually bound.
    std::string adres() const;
    uint16_t port() const { return port_; }

    // Serves until `b` is cancelled, then ends every connection and returns.
    void calistir(const Baglam& b);

  private:
    SanalYazici(Ayarlar a, int soket, std::string ip, uint16_t port, const sockaddr_storage& adres,
                socklen_t adresBoyu);
    void baglantiyiIsle(const Baglam& b, int baglanti, Ariza ariza);
    // A refusal: the listening socket makes way for one that does not
    // listen, and listens again after reddetmeSuresi.
    void dinlemeyiBirak();
    // A connection already waiting to be accepted; -1 when there is none.
    int bekleyeniAl();
    void yenidenDinle(const Baglam& b);
    // Writes the listing and the paper of a job whose bytes are kept.
    void cozVeKaydet(IsKaydi& k, const std::string& is);
    // How long a connection waits for its bytes before it looks at the printer again.
    int beklemeMs(const Baglam& b);
    // Some other connection's peer has not closed it yet.
    bool baskaBaglantiAcik();
    // Closes, with a reset when asked, a connection that was counted open.
    void acikBaglantiKapat(int baglanti, bool sifirla);

    Ayarlar a_;
    int soket_;
    std::string ip_;
    uint16_t port_;
    sockaddr_storage adres_;  // the one bound, for listening again after a refusal
    socklen_t adresBoyu_;
    std::atomic<int> sonNo_;
    YaziciDurumu durum_;
    std::mutex acikKilidi_;
    std::set<int> acikBaglantilar_;
};

}  // namespace zentrik::sanal

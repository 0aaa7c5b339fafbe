// The real processes an end-to-end test runs beside the agent: the
// development print service and the virtual receipt printer, each on a free
// loopback port and stopped with the object.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "araclar/yonetim-istemcisi/yonetim_istemcisi.hpp"
#include "temel/hata.hpp"
#include "temel/json_agac.hpp"
#include "testler/ortak/surec.hpp"

namespace zentrik::test {

using namespace std::chrono_literals;

// A job as the service lists it.
struct IsKaydi {
    std::string durum;  // "sirada", "kirada", "kira-doldu", "basildi" or "basarisiz"
    int64_t teslimSayisi = 0;
};

// A result as the service keeps it.
struct IsSonucu {
    bool basildi = false;
    std::string hata;
};
using Sonuclar = std::map<std::string, IsSonucu>;  // by job id

class DenemeSunucusu {
  public:
    // State file, address file and console output go into `dizin`; `ekler`
    // go on the command line after the others.
    static Sonuc<DenemeSunucusu> baslat(const std::string& dizin,
                                        std::chrono::milliseconds kira = 60s,
                                        std::vector<std::string> ekler = {});

    std::string adres() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // SIGTERM, and waits until it has gone.
    Hata durdur();
    // On the same port with the same state file.
    Hata yenidenBaslat();

    // Its "/yonetim/" endpoints: codes, jobs, lists, counters, dropped results,
    // cancelled tokens.
    deneme::YonetimIstemcisi yonetim() const { return deneme::YonetimIstemcisi(port_); }
    // One of the lists: "ajanlar", "yazicilar", "isler", "sonuclar".
    Sonuc<JsonDeger> liste(const std::string& ne) const;
    Sonuc<IsKaydi> is(const std::string& isId) const;
    // Every result the service keeps; it keeps one a job.
    Sonuc<Sonuclar> sonuclar() const;
    // nullopt while the service has no result for the job.
    Sonuc<std::optional<IsSonucu>> sonuc(const std::string& isId) const;
    // Waits up to `sinir` for the job's result.
    Sonuc<IsSonucu> sonucuBekle(const std::string& isId, std::chrono::milliseconds sinir) const;

  private:
    DenemeSunucusu(std::string dizin, std::chrono::milliseconds kira,
                   std::vector<std::string> ekler)
        : dizin_(std::move(dizin)), kira_(kira), ekler_(std::move(ekler)) {}
    Hata calistir(int port);

    std::string dizin_;
    std::chrono::milliseconds kira_;
    std::vector<std::string> ekler_;
    int port_ = 0;
    int baslatmaSayisi_ = 0;
    std::optional<Surec> surec_;
};

// A connection the printer has ended, as its record names it.
struct YaziciBaglantisi {
    int no = 0;         // the number of its job files
    std::string ariza;  // the fault it got, or "yok"
    // Bytes of print data that reached paper, and those left in the buffer.
    int64_t basilan = 0;
    int64_t basilmayan = 0;
    std::vector<std::string> sorgular;  // "DLE EOT 1", "GS ( H abcd", in order
};

class SanalYazici {
  public:
    // "oku", "okuma" or "yavas" (with `hiz` bytes a second); jobs go into
    // `dizin`/isler; `ekler` go on the command line after the others.
    static Sonuc<SanalYazici> baslat(const std::string& dizin, const std::string& kip = "oku",
                                     int64_t hiz = 2048, std::vector<std::string> ekler = {});

    // The job target that names it.
    std::string hedef() const { return "tcp:127.0.0.1:" + std::to_string(port_); }
    std::string isDizini() const { return dizin_ + "/isler"; }
    // The job files with this extension (".bin", ".png", ".txt"), in order.
    std::vector<std::string> isDosyalari(const std::string& uzanti) const;
    // The connections it has ended, in the order they ended.
    Sonuc<std::vector<YaziciBaglantisi>> baglantilar() const;
    // What it printed, for a failure's message.
    std::string cikti() const { return dosyaIcerigi(dizin_ + "/sanal-yazici.txt"); }
    pid_t pid() const { return surec_->pid(); }

  private:
    explicit SanalYazici(std::string dizin) : dizin_(std::move(dizin)) {}
    std::string kayitDosyasi() const { return dizin_ + "/sanal-yazici-baglantilar.jsonl"; }

    std::string dizin_;
    int port_ = 0;
    std::optional<Surec> surec_;
};

}  // namespace zentrik::test

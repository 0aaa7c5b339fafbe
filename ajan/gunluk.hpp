// The agent log: whole lines, each stamped with the local date and time,
// written first to the capped file ajan.log and then to standard output.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "temel/akis.hpp"
#include "temel/baglam.hpp"
#include "temel/dosya.hpp"

namespace zentrik {

class Gunluk {
  public:
    // The stamp is the wall time of `saat`.
    explicit Gunluk(std::shared_ptr<Yazar> hedef, std::shared_ptr<Saat> saat = gercekSaat());
    // Formats "2026/12/15 14:03:09 mesaj\n" and hands it to the sink in one
    // write, under a lock; write errors are dropped.
    void yaz(std::string_view mesaj);

  private:
    std::mutex mu_;
    std::shared_ptr<Yazar> hedef_;
    std::shared_ptr<Saat> saat_;
};

// The agent's cap on ajan.log: 5 MiB.
inline constexpr int64_t gunlukSiniri = 5 * 1024 * 1024;

// A file that is emptied whenever the next write would take it past `sinir`
// bytes. It has no lock of its own: the logger's lock serves it.
class sinirliDosya final : public Yazar {
  public:
    // `yazilan` is the byte count the file is taken to hold already.
    sinirliDosya(std::unique_ptr<Dosya> f, int64_t sinir, int64_t yazilan);
    YazmaSonucu Write(std::string_view veri) override;
    Hata Close();

  private:
    std::unique_ptr<Dosya> f_;
    int64_t sinir_;
    int64_t yazilan_;
};

// Writes to its targets in order; the first one that fails or takes fewer
// bytes than given ends the write, and the later ones get nothing.
class CokluYazar final : public Yazar {
  public:
    CokluYazar(std::initializer_list<std::shared_ptr<Yazar>> hedefler) : hedefler_(hedefler) {}
    YazmaSonucu Write(std::string_view veri) override;

  private:
    std::vector<std::shared_ptr<Yazar>> hedefler_;
};

struct AcikGunluk {
    std::unique_ptr<Gunluk> gunluk;
    // Closes the file only; the console stays open.
    std::shared_ptr<sinirliDosya> kapatici;
};

// `dizin`/ajan.log, the log file's path.
std::string gunlukYolu(const std::string& dizin);

// Opens `dizin`/ajan.log (creating the directory, mode 0700, and the file,
// mode 0600) and appends to it, capped at `sinir` bytes; every line goes to
// the file and then to `konsol`. On error nothing is left open.
Sonuc<AcikGunluk> gunlukAcSinirli(const std::string& dizin, int64_t sinir,
                                  std::shared_ptr<Yazar> konsol);
Sonuc<AcikGunluk> gunlukAc(const std::string& dizin, std::shared_ptr<Yazar> konsol);

}  // namespace zentrik

// What the agent has learnt of each network receipt printer it printed to:
// whether it answers status queries and confirms printing, and the state of
// its last check. A printer that does not answer is not waited for again on
// every job; after a while it is asked again, since printers get replaced.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ajan/escpos_durum.hpp"
#include "temel/baglam.hpp"

namespace zentrik {

enum class Yetenek { bilinmiyor, var, yok };

class TcpYaziciBellegi {
  public:
    // What was learnt is kept for `unutma`; printers are listed for `listeleme`.
    explicit TcpYaziciBellegi(Sure unutma = std::chrono::minutes(10),
                              Sure listeleme = std::chrono::hours(1));

    Yetenek durumSorgusu(const std::string& adres, Zaman simdi);
    Yetenek onay(const std::string& adres, Zaman simdi);
    // Each returns true when the printer's answer differs from the last one
    // learnt, however old, which is worth one log line.
    bool durumSorgusuOgrenildi(const std::string& adres, Yetenek y, Zaman simdi);
    bool onayOgrenildi(const std::string& adres, Yetenek y, Zaman simdi);

    // Records a check's outcome. Returns whether its word differs from the
    // last check's (the first check counts as a change).
    bool durumGoruldu(const std::string& adres, const EscposDurumu& d, Zaman simdi);
    // True once per run of checks that find the roll near its end.
    bool kagitAzaldiYeni(const std::string& adres, bool azaldi);

    // The printers checked within the listing time, by address.
    std::vector<AgYazicisi> sonKullanilanlar(Zaman simdi);

  private:
    struct Ogrenilen {
        Yetenek yetenek = Yetenek::bilinmiyor;
        Zaman an{};
    };
    struct Kayit {
        Ogrenilen durumSorgusu, onay;
        std::optional<YaziciDurumu> sonDurum;
        Zaman sonDenetim{};
        bool kagitAzaldi = false;
    };
    Yetenek gecerli(const Ogrenilen& o, Zaman simdi) const;
    bool ogren(Ogrenilen& o, Yetenek y, Zaman simdi) const;

    const Sure unutma_;
    const Sure listeleme_;
    // The job loop writes; the status views read from their own thread.
    std::mutex mu_;
    std::map<std::string, Kayit> kayitlar_;
};

}  // namespace zentrik

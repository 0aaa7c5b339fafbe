// The print function, its targets, and the printer list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ajan/yazici_tcp.hpp"
#include "ajan/yazici_tcp_bellek.hpp"
#include "ajan/yazici_turleri.hpp"
#include "temel/hata.hpp"

namespace zentrik {

// The production print function: refuses an empty body, then prints to a
// "tcp:" or "spooler:" target. A spooled job is followed within `takip`;
// ESC/POS bytes to a "tcp:" target go with the printer asked before and
// after them.
Hata bas(const Baglam& takip, const std::string& hedef, const std::string& govde,
         const BaskiAyrintisi& ayrinti = {});

// What the production print function learnt of the network printers.
TcpYaziciBellegi& tcpYaziciBellegi();

// "spooler:" or "tcp:".
enum class HedefTuru { spooler, tcp };

struct Hedef {
    HedefTuru tur = HedefTuru::spooler;
    std::string adres;  // printer name, or normalised host:port
    TcpAdresi tcp;      // for "tcp", what the address names
};
Sonuc<Hedef> hedefAyristir(const std::string& hedef);

// Bound to the platform's spooler: prints, then follows the job to its end
// within `takip`.
Hata spoolerBas(const Baglam& takip, const std::string& yaziciAdi, const std::string& govde);

// The local printer queues with their status words.
Sonuc<std::vector<Yazici>> yaziciListesi();

// The bits of a queue's PRINTER_INFO_2 that decide its status word, as
// winspool.h has them; every other bit is ignored.
inline constexpr uint32_t kDurumDuraklatildi = 0x1;         // PRINTER_STATUS_PAUSED
inline constexpr uint32_t kDurumHatali = 0x2;               // PRINTER_STATUS_ERROR
inline constexpr uint32_t kDurumKagitSikisti = 0x8;         // PRINTER_STATUS_PAPER_JAM
inline constexpr uint32_t kDurumKagitBitti = 0x10;          // PRINTER_STATUS_PAPER_OUT
inline constexpr uint32_t kDurumCevrimdisi = 0x80;          // PRINTER_STATUS_OFFLINE
inline constexpr uint32_t kDurumUlasilamaz = 0x1000;        // PRINTER_STATUS_NOT_AVAILABLE
inline constexpr uint32_t kDurumKapakAcik = 0x400000;       // PRINTER_STATUS_DOOR_OPEN
inline constexpr uint32_t kNitelikCevrimdisiCalis = 0x400;  // PRINTER_ATTRIBUTE_WORK_OFFLINE

// The status of a queue from the Status and Attributes fields of its
// PRINTER_INFO_2: paper first, then offline, then error.
YaziciDurumu durumMetni(uint32_t durum, uint32_t nitelikler);

}  // namespace zentrik

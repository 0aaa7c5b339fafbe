// The print function, its targets, and the printer list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ajan/sunucu.hpp"
#include "ajan/yazici_tcp.hpp"
#include "temel/hata.hpp"

namespace zentrik {

// The production print function: refuses an empty body, then prints to a
// "tcp:" or "spooler:" target.
Hata bas(const std::string& hedef, const std::string& govde);

struct Hedef {
    std::string tur;    // "spooler" or "tcp"
    std::string adres;  // printer name, or normalised host:port
    tcpAdresi tcp;      // for "tcp", what the address names
};
Sonuc<Hedef> hedefAyristir(const std::string& hedef);

// Bound to the platform's spooler.
Hata spoolerBas(const std::string& yaziciAdi, const std::string& govde);

// The local printer queues with their status words.
Sonuc<std::vector<Yazici>> yaziciListesi();

// The status word of a queue from the Status and Attributes fields of its
// PRINTER_INFO_2: "kagit-yok", "cevrimdisi", "hata" or "hazir".
std::string durumMetni(uint32_t durum, uint32_t nitelikler);

}  // namespace zentrik

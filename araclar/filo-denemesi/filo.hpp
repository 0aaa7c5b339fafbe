// One fleet run: N agents paired through one development service, which is
// taken down in each of the ways it offers and brought back, with a job
// queued for every agent each time.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "temel/hata.hpp"

namespace zentrik::filo {

enum class Kesinti {
    kes,         // every long poll cut at once, the service up throughout
    bakim,       // 503 without Retry-After
    bakimBekle,  // 503 with Retry-After
    kapan,       // long polls cut and connections refused
};

struct FiloAyarlari {
    int ajanSayisi = 200;
    // The agents wait their fixed back-off, the fleet in lockstep.
    bool titresimsiz = false;
    std::string dizin;
    int64_t kesintiMs = 20000;
    int64_t yenidenDeneSaniye = 15;
    // How long the paired fleet is left idle for its CPU; 0 skips it.
    int64_t bostaSaniye = 60;
};

struct KesintiOlcumu {
    Kesinti tur = Kesinti::kes;
    // Requests at the service while down, after the outage's first second;
    // nothing where the service cannot see them (refused connections).
    std::optional<int64_t> kesintide100ms{}, kesintideSaniye{};
    int64_t donuste100ms = 0, donusteSaniye = 0;  // from the return until all were back
    std::optional<int64_t> hepsiGeriMs{};         // nothing: not all back in time
    std::optional<int64_t> bakimdanSonraEnKisaMs{};
    double cpuYuzde = 0;  // of one core, the whole fleet, from the cut until all were back and
                          // every job had its result
    double sureSaniye = 0;
};

struct FiloSonucu {
    std::vector<KesintiOlcumu> kesintiler;
    std::optional<double> bostaCpuYuzde;  // of one core, the whole fleet
    int64_t rssMedyanKb = 0, rssEnCokKb = 0, ozelMedyanKb = 0, ozelEnCokKb = 0, ozelToplamKb = 0;
    int64_t isler = 0, basilan = 0, basarisiz = 0, sonucsuz = 0, ikiKez = 0, basilmayan = 0;
    int cikisSifir = 0;  // agents that exited 0 on SIGINT
    double eslesmeSaniye = 0;
};

Sonuc<FiloSonucu> filoCalistir(const FiloAyarlari& a, std::ostream& ilerleme);

std::string kesintiAdi(Kesinti k);

}  // namespace zentrik::filo

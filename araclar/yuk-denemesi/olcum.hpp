// What a running process costs, read from /proc, and the figures a run
// reports.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "temel/hata.hpp"

namespace zentrik::yuk {

struct SurecOlcumu {
    double cpuSaniye = 0;  // user and system time
    int64_t rssKb = 0;
    int64_t ozelKb = 0;  // Private_Clean + Private_Dirty: pages no other process shares
    int64_t ozelKirliKb = 0;
};

Sonuc<SurecOlcumu> surecOlc(pid_t pid);

// The parts, for the tests: /proc/PID/stat with `tik` clock ticks a
// second, and a "Ad:   123 kB" field of status or smaps_rollup.
Sonuc<double> cpuSaniyesi(std::string_view stat, long tik);
Sonuc<int64_t> alanKb(std::string_view metin, std::string_view ad);

// The value below which the share `oran` of `degerler` lies (nearest rank).
double yuzdelik(std::vector<double> degerler, double oran);

}  // namespace zentrik::yuk

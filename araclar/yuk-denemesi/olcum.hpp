// What a running process costs, read from /proc, and the figures a run
// reports.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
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

// `d` with `basamak` digits after the point, for the reports.
std::string sayi(double d, int basamak);
// A size in kB as megabytes with two digits: "13.96 MB".
std::string mb(int64_t kb);

// The value below which the share `oran` of `degerler` lies (nearest rank).
double yuzdelik(std::vector<double> degerler, double oran);

}  // namespace zentrik::yuk

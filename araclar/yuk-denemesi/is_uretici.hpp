// The jobs of a load run and what the printer made of them. Every job
// carries its number at its start and at its end, so each printer
// connection tells which job it was and whether all of it came.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zentrik::yuk {

enum class Karisim { karisik, ham, fis };

struct IsTanimi {
    std::string bicim;  // "HAM" or "TERMAL"
    std::string govde;
};

// Job `no` of the run with seed `tohum`, the same every time it is asked
// for: raw jobs from 64 bytes to 16 KiB with now and then one of up to
// 1 MiB, receipts of 5 to 60 lines (`fisSatiri` lines when only receipts
// are asked for).
IsTanimi isUret(int no, uint64_t tohum, Karisim karisim, int fisSatiri);
// Job `no` as a raw job of `boyut` bytes and its end mark.
IsTanimi hamIs(int no, size_t boyut);
// The mark at the start of job `no`'s bytes (after a receipt's printer reset).
std::string basIsareti(int no);

// What the printer got on one connection: the job it belongs to, and
// whether it got all of it.
struct Baski {
    int no = 0;
    bool tam = false;
};
// Nothing when the bytes carry no job's start; `isTanimi` gives the job a
// number stands for.
std::optional<Baski> baskiCoz(std::string_view bayt,
                              const std::function<IsTanimi(int no)>& isTanimi);

}  // namespace zentrik::yuk

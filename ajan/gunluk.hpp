// The agent log: whole lines, each stamped with the local date and time,
// written first to the capped file ajan.log and then to standard output.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "temel/hata.hpp"

namespace zentrik {

struct YazmaSonucu {
    size_t yazilan = 0;
    Hata hata;
};

// A byte sink.
class Yazar {
public:
    virtual ~Yazar() = default;
    virtual YazmaSonucu Write(std::string_view veri) = 0;
};

class Gunluk {
public:
    explicit Gunluk(std::shared_ptr<Yazar> hedef);
    // Formats "2026/12/15 14:03:09 mesaj\n" and hands it to the sink in one
    // write, under a lock; write errors are dropped.
    void yaz(std::string_view mesaj);

private:
    std::mutex mu_;
    std::shared_ptr<Yazar> hedef_;
};

}  // namespace zentrik

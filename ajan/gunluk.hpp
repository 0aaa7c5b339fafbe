// The agent log: whole lines, each stamped with the local date and time,
// written first to the capped file ajan.log and then to standard output.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "temel/akis.hpp"

namespace zentrik {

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

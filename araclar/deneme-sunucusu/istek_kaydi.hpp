// When each request to the agent API arrived and whose it was, so a run can
// count from the service's side how a fleet comes back after an outage.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace zentrik::deneme {

struct Istek {
    // Milliseconds on the service's monotonic clock (on Linux
    // CLOCK_MONOTONIC, which every process on the machine reads alike).
    int64_t ms = 0;
    std::string ajanId;  // empty without a paired agent's token
    std::string yol;
    bool bakim = false;  // answered 503 for maintenance
};

class IstekKaydi {
  public:
    // The oldest go once there are more than this many.
    static constexpr size_t enCok = 100000;

    void ekle(Istek i);
    // Those that arrived at `sonraMs` or later, in order of arrival.
    std::vector<Istek> liste(int64_t sonraMs);

  private:
    std::mutex mu_;
    std::deque<Istek> istekler_;
};

}  // namespace zentrik::deneme

// What a fleet run reads from the service's request log: the busiest
// stretch of time, when every agent polled again, and how long agents
// waited after being asked to.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "araclar/yonetim-istemcisi/yonetim_istemcisi.hpp"

namespace zentrik::filo {

using deneme::KayitliIstek;

// The most arrivals (ms) that any window of `genislikMs` holds, counting
// only those in [basMs, sonMs).
int64_t enYogun(std::vector<int64_t> anlarMs, int64_t basMs, int64_t sonMs, int64_t genislikMs);

// The arrivals of the log in [basMs, sonMs).
std::vector<int64_t> anlar(const std::vector<KayitliIstek>& istekler, int64_t basMs, int64_t sonMs);

// How long after `basMs` the last of `ajanlar` polled for jobs and was not
// turned away for maintenance; nothing while one has not.
std::optional<int64_t> hepsininDonusu(const std::vector<KayitliIstek>& istekler,
                                      const std::set<std::string>& ajanlar, int64_t basMs);

// The shortest time from a request answered for maintenance to the same
// agent's next request; nothing when no agent asked again after one.
std::optional<int64_t> bakimdanSonraEnKisa(const std::vector<KayitliIstek>& istekler);

}  // namespace zentrik::filo

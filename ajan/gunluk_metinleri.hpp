// The phrases of the log that tools and tests wait for. Each stands here once
// and the agent writes it from here, so that rewording one reaches every
// waiter.
#pragma once

#include <string_view>

namespace zentrik {

// "zentrik ajan SURUM basladi; sunucu ADRES; ayar DOSYA", one per start.
inline constexpr std::string_view basladiMetni = "basladi; sunucu";
// "yazici listesi bildirildi (N yazici)": the printers reached the service,
// the first time once the loop runs.
inline constexpr std::string_view yazicilarBildirildiMetni = "yazici listesi bildirildi";
// "sunucuya ulasilamadi (NEDEN); SURE sonra yeniden"
inline constexpr std::string_view ulasilamadiMetni = "sunucuya ulasilamadi";
// "is ID (baski) daha once basilmisti, ...": a job handed out again after it
// printed is not printed again.
inline constexpr std::string_view basilmistiMetni =
    "daha once basilmisti, yeniden basilmiyor; yalniz sonuc bildiriliyor";
// The last line of a run that was asked to stop.
inline constexpr std::string_view durdurulduMetni = "durduruldu";

}  // namespace zentrik

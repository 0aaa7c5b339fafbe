// Printing to a network receipt printer that is asked about itself: its state
// before the first byte of a job, and after the last whether the job is on
// paper. All of it on the job's own connection, since many printers' network
// cards serve one client at a time; the job's bytes go out unchanged and are
// never read back for answers.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "ajan/yazici_tcp.hpp"
#include "ajan/yazici_tcp_bellek.hpp"
#include "ajan/yazici_turleri.hpp"

namespace zentrik {

struct EscposSureleri {
    // A status reply, or the first confirmation of a printer not yet known,
    // comes in far less; a printer that has not answered by then never does.
    Sure cevap = std::chrono::seconds(1);
    // While the job prints, how often its state is asked.
    Sure durumAraligi = std::chrono::milliseconds(500);
    // The wait for confirmation: this, plus the job's bytes at a slow
    // printer's raster speed, ...
    Sure onayPayi = std::chrono::seconds(5);
    int64_t baytSaniye = 10000;
    // ...but no longer than the lease leaves after this much for reporting.
    Sure teslimPayi = std::chrono::seconds(15);
};

// The checked print on a connection that is open; `yazmaSonu` bounds the
// writes of the queries and the body. Fails without sending any of the body
// when the printer is not ready ("yazici WORD (detail)"), and after sending
// it when the printer did not confirm.
Hata escposBas(TcpBaglanti& b, const std::string& adres, std::string_view govde,
               const BaskiAyrintisi& ayrinti, TcpYaziciBellegi& bellek, TcpAn yazmaSonu,
               const EscposSureleri& sureler = {});

// Connects as tcpBas does and prints as above.
Hata escposTcpBas(const TcpAdresi& adres, std::string_view govde, const BaskiAyrintisi& ayrinti,
                  TcpYaziciBellegi& bellek, Sure baglanmaSuresi, Sure yazmaSuresi,
                  const EscposSureleri& sureler = {});

// How long the printer is given to confirm a job of `boy` bytes.
Sure onaySiniri(size_t boy, Zaman kiraSonu, Zaman simdi, const EscposSureleri& sureler);

}  // namespace zentrik

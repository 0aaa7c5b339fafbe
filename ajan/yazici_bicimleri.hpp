// The entry of the print path: the job's format chooses how its body reaches
// the print function.
#pragma once

#include "ajan/dongu_secenekleri.hpp"
#include "ajan/is.hpp"
#include "ajan/yazici_turleri.hpp"
#include "temel/hata.hpp"

namespace zentrik {

// Raw jobs ("" or "HAM") go to the print function as they are; "TERMAL"
// receipts are rendered first with the options' surface factory. Any other
// format is refused and nothing is printed. Receipts, and raw jobs that begin
// by resetting an ESC/POS printer (ESC @), are marked as ESC/POS.
Hata isiBas(const Is& is, const BasmaFn& bas, const donguSecenekleri& secenekler,
            Gunluk* gunluk = nullptr);

// When the job's lease ends on the loop's clock; zero for a job without one.
Zaman kiraSonu(const Is& is);

}  // namespace zentrik

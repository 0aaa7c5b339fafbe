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
// format is refused and nothing is printed.
Hata isiBas(const Is& is, const BasmaFn& bas, const donguSecenekleri& secenekler);

}  // namespace zentrik

// Raw TCP output: a job's bytes, unchanged, over one connection to a
// network printer's raw port.
#pragma once

#include <string>
#include <string_view>

#include "temel/baglam.hpp"
#include "temel/hata.hpp"

namespace zentrik {

// `adres` is a normalised host:port (an IPv6 host in square brackets). The
// connect time-out covers name resolution and connection set-up together;
// the write time-out is one deadline for the whole body. Nothing is read
// from the printer.
Hata tcpBas(const std::string& adres, std::string_view govde, Sure baglanmaSuresi,
            Sure yazmaSuresi);

}  // namespace zentrik

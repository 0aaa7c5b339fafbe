// Raw TCP output: a job's bytes, unchanged, over one connection to a
// network printer's raw port.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "temel/baglam.hpp"
#include "temel/hata.hpp"

namespace zentrik {

// A printer's raw port as a "tcp" target names it: a host name or numeric
// address (an IPv6 one without brackets), the port, and the port text as the
// target wrote it (leading zeros and a plus sign stay), which messages repeat.
struct TcpAdresi {
    std::string host;
    uint16_t port = 0;
    std::string portMetni;
};
// The normalised address: host:port text, an IPv6 host in square brackets.
std::string adresMetni(const TcpAdresi& a);

// The connect time-out covers name resolution and connection set-up together;
// the write time-out is one deadline for the whole body, counted from the
// moment the connection is made. Nothing is read from the printer.
Hata tcpBas(const TcpAdresi& adres, std::string_view govde, Sure baglanmaSuresi, Sure yazmaSuresi);

// A port text: a base-10 number with an optional sign and nothing around it,
// from 1 to 65535 (leading zeros allowed).
std::optional<uint16_t> portOku(std::string_view metin);

// What tcpBas needs of the platform's TCP client, one backend per platform.

// The cause when the connect, write or read deadline passes.
extern const Hata errTcpZamanAsimi;
// The cause when the printer closed the connection while an answer was awaited.
extern const Hata errTcpKapandi;

using TcpAn = std::chrono::steady_clock::time_point;

// One resolved address: its numeric text (an IPv6 one without brackets,
// with its zone when it has one) and the port.
struct TcpUcNokta {
    std::string ip;
    uint16_t port = 0;
};

// An open connection, closed when destroyed.
class TcpBaglanti {
  public:
    virtual ~TcpBaglanti() = default;
    // One write: waits until the connection accepts some of `veri` (at least
    // one byte, returning how many) or fails once `sonAn` has passed.
    virtual Sonuc<size_t> Yaz(std::string_view veri, TcpAn sonAn) = 0;
    // One read: waits until the printer has sent something (at least one
    // byte, returning how many) or fails once `sonAn` has passed; a deadline
    // already passed still takes what has arrived.
    virtual Sonuc<size_t> Oku(std::span<char> tampon, TcpAn sonAn) = 0;
};

// Resolves a host name or a numeric address with the system resolver. It may
// block for as long as the resolver takes; tcpBas bounds the wait itself.
using TcpCozumleyici =
    std::function<Sonuc<std::vector<TcpUcNokta>>(const std::string& host, uint16_t port)>;
Sonuc<std::vector<TcpUcNokta>> tcpCozumle(const std::string& host, uint16_t port);

// Connects to one address, giving up at `sonAn`.
Sonuc<std::unique_ptr<TcpBaglanti>> tcpAc(const TcpUcNokta& uc, TcpAn sonAn);

// tcpBas with the resolver given, so that tests can stand in for the system's.
Hata tcpBas(const TcpAdresi& adres, std::string_view govde, Sure baglanmaSuresi, Sure yazmaSuresi,
            const TcpCozumleyici& cozumle);

// tcpBas's two steps, for outputs that say more to the printer than the body:
// the connection, failing with "yaziciya baglanilamadi (...)"; and the body's
// writes, failing with "yaziciya yazilamadi (n/m bayt)".
Sonuc<std::unique_ptr<TcpBaglanti>> tcpBaglan(const TcpAdresi& adres, Sure baglanmaSuresi,
                                              const TcpCozumleyici& cozumle);
Hata govdeYaz(TcpBaglanti& b, std::string_view govde, TcpAn sonAn);

}  // namespace zentrik

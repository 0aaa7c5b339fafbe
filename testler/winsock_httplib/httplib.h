// The part of cpp-httplib's server that the tests use, on Winsock, for the
// Windows build: Debian's cpp-httplib is a library built for Linux, so the
// cross build has none. With it the same tests run against WinHTTP under Wine
// as against libcurl on Linux.
//
// Plain HTTP/1.1 on 127.0.0.1: requests with a Content-Length body, handlers
// chosen by method and a regular expression over the decoded path, replies
// with a fixed body or a chunked content provider, keep-alive connections.
#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {

namespace detail {

// Orders header names without regard to case, so a lookup for "content-length" finds
// "Content-Length". The characters are taken as unsigned char because std::tolower is undefined
// for negative values other than EOF.
struct BuyukKucukHarfsiz {
    bool operator()(const std::string& a, const std::string& b) const {
        return std::lexicographical_compare(
            a.begin(), a.end(), b.begin(), b.end(),
            [](unsigned char x, unsigned char y) { return std::tolower(x) < std::tolower(y); });
    }
};

}  // namespace detail

// What the tests call carries cpp-httplib's own names.
// NOLINTBEGIN(readability-identifier-naming)
using Headers = std::multimap<std::string, std::string, detail::BuyukKucukHarfsiz>;

struct Request {
    std::string method;
    std::string path;    // decoded, without the query
    std::string target;  // as sent
    Headers headers;
    std::string body;
    int remote_port = -1;

    bool has_header(const std::string& ad) const { return headers.count(ad) > 0; }
    // A missing header and a header with an empty value both give an empty string; has_header()
    // tells them apart.
    std::string get_header_value(const std::string& ad) const {
        const auto i = headers.find(ad);
        return i == headers.end() ? std::string() : i->second;
    }
};

// The handle through which a content provider emits its body. yanitla() fills both functions with
// lambdas over its own locals, so a provider must not keep the sink after its call returns.
class DataSink {
  public:
    std::function<bool(const char* veri, size_t uzunluk)> write;
    std::function<void()> done;
};

using ContentProviderWithoutLength = std::function<bool(size_t offset, DataSink& sink)>;
using ContentProvider = std::function<bool(size_t offset, size_t length, DataSink& sink)>;

struct Response {
    // -1 means that the handler has set no status; isle() then turns it into 200.
    int status = -1;
    Headers headers;
    std::string body;
    ContentProviderWithoutLength saglayici;
    // The length that a provider's body announces; chunked without one.
    std::optional<size_t> saglayiciUzunlugu;

    // Erases every entry of that name, in any case, before adding the new one, so repeated calls
    // replace the value although the map itself allows duplicates.
    void set_header(const std::string& ad, const std::string& deger) {
        headers.erase(ad);
        headers.emplace(ad, deger);
    }
    void set_content(const std::string& s, const char* tur) {
        body = s;
        set_header("Content-Type", tur);
    }
    void set_chunked_content_provider(const char* tur, ContentProviderWithoutLength s) {
        set_header("Content-Type", tur);
        saglayici = std::move(s);
    }
    // Adapts a provider of known length to the signature without one: each call passes the offset
    // and the bytes still to come. With 10 bytes in all and 4 already sent, the provider is called
    // with (4, 6).
    void set_content_provider(size_t uzunluk, const char* tur, ContentProvider s) {
        set_header("Content-Type", tur);
        saglayiciUzunlugu = uzunluk;
        saglayici = [uzunluk, s = std::move(s)](size_t kayma, DataSink& d) {
            return s(kayma, uzunluk - kayma, d);
        };
    }
};

class Server {
  public:
    using Handler = std::function<void(const Request&, Response&)>;

    Server() {
        // A function-local static runs WSAStartup once per process, however many servers are
        // built, and before any of them opens a socket.
        static const bool baslatildi = [] {
            WSADATA w;
            return WSAStartup(MAKEWORD(2, 2), &w) == 0;
        }();
        (void)baslatildi;
    }
    // bitir() joins the connection threads, which use this object. A thread inside
    // listen_after_bind() isn't waited for here, so it must have returned before the server is
    // destroyed.
    ~Server() {
        stop();
        bitir();
    }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Routes go into yollar_, which the connection threads read without a lock, so register them
    // all before listening starts.
    Server& Get(const std::string& desen, Handler h) { return ekle("GET", desen, std::move(h)); }
    Server& Post(const std::string& desen, Handler h) { return ekle("POST", desen, std::move(h)); }
    Server& Put(const std::string& desen, Handler h) { return ekle("PUT", desen, std::move(h)); }

    void set_keep_alive_timeout(time_t saniye) { bosBekleme_ = static_cast<long>(saniye); }

    // The port in the zeroed address is 0, so the system picks a free one and getsockname() reads
    // it back. The second parameter is ignored. Returns -1 on failure. Since listen() is called
    // here, clients can already connect and queue before listen_after_bind() runs.
    int bind_to_any_port(const std::string& adres, int = 0) {
        dinleyici_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        if (dinleyici_ == INVALID_SOCKET) return -1;
        sockaddr_in a{};
        a.sin_family = AF_INET;
        inet_pton(AF_INET, adres.c_str(), &a.sin_addr);
        int boy = sizeof a;
        if (bind(dinleyici_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            listen(dinleyici_, SOMAXCONN) != 0 ||
            getsockname(dinleyici_, reinterpret_cast<sockaddr*>(&a), &boy) != 0) {
            return -1;
        }
        return ntohs(a.sin_port);
    }

    // Blocks the calling thread until accept() fails, which stop() brings about by closing the
    // listening socket. It then waits for all the connection threads, so is_running() turns false
    // only after the last one has ended.
    bool listen_after_bind() {
        calisiyor_ = true;
        for (;;) {
            sockaddr_in karsi{};
            int boy = sizeof karsi;
            const SOCKET s = accept(dinleyici_, reinterpret_cast<sockaddr*>(&karsi), &boy);
            if (s == INVALID_SOCKET) break;
            // The check of durdu_ and the insertion share one lock. Either stop() finds this
            // socket in baglantilar_ and shuts it down, or this loop sees durdu_ and drops it. The
            // lock ends with the loop body, before bitir() takes the same mutex.
            std::lock_guard k(mu_);
            if (durdu_) {
                closesocket(s);
                break;
            }
            baglantilar_.insert(s);
            isler_.emplace_back([this, s, port = ntohs(karsi.sin_port)] { hizmet(s, port); });
        }
        bitir();
        calisiyor_ = false;
        return true;
    }

    bool is_running() const { return calisiyor_; }

    // Closes the listening socket and every open connection; handlers that
    // are still running finish first.
    void stop() {
        std::lock_guard k(mu_);
        // Never reset, so a stopped server can't be started again.
        durdu_ = true;
        if (dinleyici_ != INVALID_SOCKET) {
            closesocket(dinleyici_);
            dinleyici_ = INVALID_SOCKET;
        }
        // Only shuts the sockets down, which ends pending reads. The handle stays with its
        // hizmet() thread, which closes it.
        for (SOCKET s : baglantilar_) shutdown(s, SD_BOTH);
    }

    // NOLINTEND(readability-identifier-naming)

  private:
    struct Yol {
        std::string yontem;
        std::regex desen;
        Handler isleyici;
    };

    Server& ekle(const char* yontem, const std::string& desen, Handler h) {
        yollar_.push_back({yontem, std::regex(desen), std::move(h)});
        return *this;
    }

    // Takes the threads out under the lock but joins them outside it, because they need mu_
    // themselves to finish. The swap also means that a second call, as from the destructor after
    // listen_after_bind(), finds nothing to join twice.
    void bitir() {
        std::vector<std::thread> isler;
        {
            std::lock_guard k(mu_);
            isler.swap(isler_);
        }
        for (auto& t : isler) t.join();
    }

    bool durduMu() {
        std::lock_guard k(mu_);
        return durdu_;
    }

    // send() may accept only part of the data, so it is repeated with the rest. Empty data
    // succeeds without a call.
    static bool hepsiniGonder(SOCKET s, std::string_view veri) {
        while (!veri.empty()) {
            const int n = send(s, veri.data(), static_cast<int>(veri.size()), 0);
            if (n <= 0) return false;
            veri.remove_prefix(static_cast<size_t>(n));
        }
        return true;
    }

    // Waits up to the keep-alive time for the next bytes of a request, in short
    // steps, so that stop() is noticed at once.
    bool veriGelir(SOCKET s) {
        const auto son = std::chrono::steady_clock::now() + std::chrono::seconds(bosBekleme_);
        while (!durduMu() && std::chrono::steady_clock::now() < son) {
            // select() overwrites the set, so it is rebuilt on each round. The timeout is 20000
            // microseconds, that is 20 ms; a result of 0 means that it ran out, and an error
            // counts as no data.
            fd_set f;
            FD_ZERO(&f);
            FD_SET(s, &f);
            timeval t{0, 20000};
            const int n = select(0, &f, nullptr, nullptr, &t);
            if (n != 0) return n == 1;
        }
        return false;
    }

    // Body of a connection's thread. The buffer lives here, across requests, because one read may
    // bring the start of the next request along with the current one.
    void hizmet(SOCKET s, int port) {
        std::string tampon;
        while (!durduMu() && istekSun(s, port, tampon)) {
        }
        {
            // The socket leaves the set before it is closed; otherwise stop() could shut down a
            // handle that the system has already given to another connection.
            std::lock_guard k(mu_);
            baglantilar_.erase(s);
        }
        closesocket(s);
    }

    // One request and its reply; false when the connection is to be closed.
    bool istekSun(SOCKET s, int port, std::string& tampon) {
        size_t son;
        while ((son = tampon.find("\r\n\r\n")) == std::string::npos) {
            // The size is checked before each read, so a head that is still incomplete beyond
            // 65536 bytes ends the connection without a reply.
            if (tampon.size() > (1 << 16) || !oku(s, tampon)) return false;
        }
        Request r;
        r.remote_port = port;
        if (!basCoz(tampon.substr(0, son), r)) return false;
        tampon.erase(0, son + 4);
        // A missing Content-Length gives an empty string, which converts to 0, hence an empty
        // body.
        const size_t uzunluk =
            std::strtoull(r.get_header_value("Content-Length").c_str(), nullptr, 10);
        while (tampon.size() < uzunluk) {
            if (!oku(s, tampon)) return false;
        }
        r.body = tampon.substr(0, uzunluk);
        tampon.erase(0, uzunluk);

        Response y;
        isle(r, y);
        const bool kapat = r.get_header_value("Connection") == "close";
        return yanitla(s, y, kapat) && !kapat;
    }

    // Appends what one recv() delivers. The waiting time starts afresh with each call, so it
    // limits the gap between reads and not the whole request.
    bool oku(SOCKET s, std::string& tampon) {
        if (!veriGelir(s)) return false;
        char parca[16384];
        const int n = recv(s, parca, sizeof parca, 0);
        if (n <= 0) return false;
        tampon.append(parca, static_cast<size_t>(n));
        return true;
    }

    // Takes the head without its closing blank line. "GET /a?x=1 HTTP/1.1" has its outer spaces at
    // 3 and 10, which gives the target "/a?x=1" and the path "/a". A header line without a colon
    // rejects the request.
    static bool basCoz(const std::string& bas, Request& r) {
        size_t satirSonu = bas.find("\r\n");
        const std::string ilk = bas.substr(0, satirSonu);
        const size_t b1 = ilk.find(' ');
        const size_t b2 = ilk.rfind(' ');
        if (b1 == std::string::npos || b2 <= b1) return false;
        r.method = ilk.substr(0, b1);
        r.target = ilk.substr(b1 + 1, b2 - b1 - 1);
        // The query is cut off before decoding, so an encoded "%3F" stays part of the path as a
        // question mark.
        r.path = cozulmus(r.target.substr(0, r.target.find('?')));
        while (satirSonu != std::string::npos) {
            const size_t bas2 = satirSonu + 2;
            satirSonu = bas.find("\r\n", bas2);
            // On the last line satirSonu is npos; the length is then huge and substr() clamps it
            // to the end.
            const std::string satir = bas.substr(bas2, satirSonu - bas2);
            const size_t ikiNokta = satir.find(':');
            if (ikiNokta == std::string::npos) return false;
            const size_t deger = satir.find_first_not_of(' ', ikiNokta + 1);
            r.headers.emplace(satir.substr(0, ikiNokta),
                              deger == std::string::npos ? "" : satir.substr(deger));
        }
        return true;
    }

    // Turns "%41" into "A". A percent sign without two hex digits after it is kept as it stands,
    // and so is "+".
    static std::string cozulmus(const std::string& s) {
        std::string o;
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '%' && i + 2 < s.size() &&
                std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
                std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
                o += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                o += s[i];
            }
        }
        return o;
    }

    // Routes are tried in the order of registration and the first match wins. regex_match needs
    // the whole path to fit: "/a" doesn't match "/a/b".
    void isle(const Request& r, Response& y) {
        for (const Yol& yol : yollar_) {
            if (yol.yontem == r.method && std::regex_match(r.path, yol.desen)) {
                yol.isleyici(r, y);
                if (y.status == -1) y.status = 200;
                return;
            }
        }
        y.status = 404;
    }

    static const char* aciklama(int durum) {
        switch (durum) {
            case 200:
                return "OK";
            case 204:
                return "No Content";
            case 302:
                return "Found";
            case 400:
                return "Bad Request";
            case 401:
                return "Unauthorized";
            case 404:
                return "Not Found";
            case 409:
                return "Conflict";
            case 500:
                return "Internal Server Error";
            default:
                return "Status";
        }
    }

    bool yanitla(SOCKET s, Response& y, bool kapat) {
        std::string bas =
            "HTTP/1.1 " + std::to_string(y.status) + " " + aciklama(y.status) + "\r\n";
        for (const auto& [ad, deger] : y.headers) bas += ad + ": " + deger + "\r\n";
        // Exactly one way of marking the body's end is chosen: a known length, chunks, or the size
        // of the fixed body. 204 and 304 announce no length.
        if (y.saglayiciUzunlugu) {
            bas += "Content-Length: " + std::to_string(*y.saglayiciUzunlugu) + "\r\n";
        } else if (y.saglayici) {
            bas += "Transfer-Encoding: chunked\r\n";
        } else if (y.status != 204 && y.status != 304) {
            bas += "Content-Length: " + std::to_string(y.body.size()) + "\r\n";
        }
        bas += kapat ? "Connection: close\r\n\r\n" : "Connection: Keep-Alive\r\n\r\n";
        if (!hepsiniGonder(s, bas)) return false;
        if (!y.saglayici) return hepsiniGonder(s, y.body);

        bool bitti = false;
        bool yazildi = true;
        size_t gonderilen = 0;
        DataSink d;
        // With a known length the bytes go out raw, and reaching that length ends the loop in
        // place of done(). Otherwise each call becomes one chunk with its size in hex: 26 bytes
        // are preceded by "1a".
        d.write = [&](const char* veri, size_t n) {
            if (y.saglayiciUzunlugu) {
                yazildi = hepsiniGonder(s, std::string_view(veri, n));
                gonderilen += n;
                bitti = gonderilen >= *y.saglayiciUzunlugu;
                return yazildi;
            }
            char uzunluk[32];
            std::snprintf(uzunluk, sizeof uzunluk, "%zx\r\n", n);
            yazildi = hepsiniGonder(s, uzunluk) && hepsiniGonder(s, std::string_view(veri, n)) &&
                      hepsiniGonder(s, "\r\n");
            gonderilen += n;
            return yazildi;
        };
        d.done = [&] { bitti = true; };
        while (!bitti) {
            // A provider that gives up ends the connection without the last chunk.
            if (!y.saglayici(gonderilen, d) || !yazildi) return false;
        }
        // Only a chunked body needs the closing zero-size chunk.
        return y.saglayiciUzunlugu || hepsiniGonder(s, "0\r\n\r\n");
    }

    std::vector<Yol> yollar_;
    long bosBekleme_ = 5;
    SOCKET dinleyici_ = INVALID_SOCKET;
    std::atomic<bool> calisiyor_{false};
    // Guards durdu_, baglantilar_ and isler_, which the accepting thread, the connection threads
    // and the caller of stop() share.
    std::mutex mu_;
    bool durdu_ = false;
    std::set<SOCKET> baglantilar_;
    std::vector<std::thread> isler_;
};

}  // namespace httplib

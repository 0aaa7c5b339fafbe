// An HTTP(S) server on 127.0.0.1 for tests. It records every request that
// reaches a handler and stops with the object; handlers that wait for the
// test's end (bekleTestSonuna) are released first.
#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace zentrik::test {

struct AlinanIstek {
    std::string yontem;
    // The request target exactly as sent: path and query.
    std::string hedef;
    // Sorted by name, without cpp-httplib's own REMOTE_*/LOCAL_* entries.
    std::vector<std::pair<std::string, std::string>> basliklar;
    std::string govde;
    int istemciPortu = 0;
};

template <class S = httplib::Server>
class YerelHttp {
  public:
    template <class... A>
    explicit YerelHttp(A&&... a) : sunucu_(std::forward<A>(a)...) {
        sunucu_.set_keep_alive_timeout(1);
        port_ = sunucu_.bind_to_any_port("127.0.0.1");
        is_ = std::thread([this] { sunucu_.listen_after_bind(); });
    }

    ~YerelHttp() {
        {
            std::lock_guard k(mu_);
            bitti_ = true;
        }
        cv_.notify_all();
        while (!sunucu_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        sunucu_.stop();
        is_.join();
    }

    YerelHttp(const YerelHttp&) = delete;
    YerelHttp& operator=(const YerelHttp&) = delete;

    // Serves `yontem` requests to `yol` with `f`, recording each request first.
    void isle(std::string_view yontem, const std::string& yol, httplib::Server::Handler f) {
        auto kaydeden = [this, f = std::move(f)](const httplib::Request& r, httplib::Response& y) {
            kaydet(r);
            f(r, y);
        };
        if (yontem == "GET") sunucu_.Get(yol, kaydeden);
        if (yontem == "POST") sunucu_.Post(yol, kaydeden);
        if (yontem == "PUT") sunucu_.Put(yol, kaydeden);
    }

    // Serves every method on `yol` with one fixed reply.
    void yanitla(const std::string& yol, int durum, std::string govde,
                 std::string tur = "application/json") {
        auto f = [durum, govde, tur](const httplib::Request&, httplib::Response& y) {
            y.status = durum;
            if (!govde.empty()) y.set_content(govde, tur.c_str());
        };
        for (const char* y : {"GET", "POST", "PUT"}) isle(y, yol, f);
    }

    // Serves GET `yol` by running `basinda` and then holding the request until
    // the test ends: a long poll that never answers.
    void tut(
        const std::string& yol, std::function<void()> basinda = [] {}) {
        isle("GET", yol,
             [this, basinda = std::move(basinda)](const httplib::Request&, httplib::Response&) {
                 basinda();
                 bekleTestSonuna();
             });
    }

    // Serves GET `yol` a body that trickles in one byte every 20 ms until the
    // test ends: a reply that never completes.
    void damlat(const std::string& yol) {
        isle("GET", yol, [this](const httplib::Request&, httplib::Response& y) {
            y.set_chunked_content_provider(
                "application/json", [this](size_t, httplib::DataSink& d) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    return !testBitti() && d.write(" ", 1);
                });
        });
    }

    // Holds the calling handler until the test ends.
    void bekleTestSonuna() {
        std::unique_lock k(mu_);
        cv_.wait(k, [this] { return bitti_; });
    }
    bool testBitti() {
        std::lock_guard k(mu_);
        return bitti_;
    }

    std::string adres(std::string_view sema = "http") const {
        return std::string(sema) + "://127.0.0.1:" + std::to_string(port_);
    }
    int port() const { return port_; }

    std::vector<AlinanIstek> istekler() {
        std::lock_guard k(mu_);
        return istekler_;
    }

  private:
    void kaydet(const httplib::Request& r) {
        AlinanIstek a{.yontem = r.method,
                      .hedef = r.target,
                      .basliklar = {},
                      .govde = r.body,
                      .istemciPortu = r.remote_port};
        for (const auto& [ad, deger] : r.headers) {
            if (ad.starts_with("REMOTE_") || ad.starts_with("LOCAL_")) continue;
            a.basliklar.emplace_back(ad, deger);
        }
        std::lock_guard k(mu_);
        istekler_.push_back(std::move(a));
    }

    S sunucu_;
    int port_ = 0;
    std::thread is_;
    std::mutex mu_;
    std::condition_variable cv_;
    bool bitti_ = false;
    std::vector<AlinanIstek> istekler_;
};

}  // namespace zentrik::test

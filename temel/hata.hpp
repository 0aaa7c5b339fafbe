// Errors are values: a message plus an optional cause. A Hata is a cheap
// immutable handle to a shared node, so a copy keeps the identity that
// sentinel errors are compared by.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <tl/expected.hpp>
#include <utility>

namespace zentrik {

class [[nodiscard]] Hata {
  public:
    // The empty Hata means success.
    Hata() = default;
    explicit Hata(std::string metin, Hata neden = {});
    // Lets `return hataDon(h);` serve functions that return a bare Hata too.
    Hata(tl::unexpected<Hata> u) : Hata(std::move(u.value())) {}

    // The %w form: prefix followed by the cause's text, the cause kept for iceriyor.
    static Hata sar(std::string_view onEk, const Hata& neden);
    // An error of the other side that also says how long to leave it alone
    // before trying again.
    static Hata beklemeli(std::string metin, std::chrono::nanoseconds bekleme);

    explicit operator bool() const { return dugum_ != nullptr; }
    bool bos() const { return dugum_ == nullptr; }

    // The full text; empty for success.
    const std::string& metin() const;
    Hata neden() const;

    // True when this error or any cause along the chain is `aranan` itself
    // (identity, never text).
    bool iceriyor(const Hata& aranan) const;
    // The wait of the first beklemeli error along the chain.
    std::optional<std::chrono::nanoseconds> bekleme() const;

    friend bool operator==(const Hata& a, const Hata& b) { return a.dugum_ == b.dugum_; }

  private:
    struct Dugum;
    std::shared_ptr<const Dugum> dugum_;
};

// A value or the error that kept it from being made; dropping one unread is
// a compile-time warning, like dropping a Hata.
template <class T>
class [[nodiscard]] Sonuc : public tl::expected<T, Hata> {
  public:
    using tl::expected<T, Hata>::expected;
    Sonuc(tl::expected<T, Hata> e) : tl::expected<T, Hata>(std::move(e)) {}

    // Without this, comparing two results finds both tl's templated operator
    // and the one reached through the conversion above, and is ambiguous.
    friend bool operator==(const Sonuc& a, const Sonuc& b) {
        return static_cast<const tl::expected<T, Hata>&>(a) ==
               static_cast<const tl::expected<T, Hata>&>(b);
    }
};

inline tl::unexpected<Hata> hataDon(Hata h) { return tl::unexpected<Hata>(std::move(h)); }

namespace detay {

inline bool basarisiz(const Hata& h) { return static_cast<bool>(h); }
template <class T>
bool basarisiz(const Sonuc<T>& s) {
    return !s.has_value();
}

inline Hata hatasi(Hata h) { return h; }
template <class T>
Hata hatasi(Sonuc<T>&& s) {
    return std::move(s).error();
}

inline void degeri(const Hata&) {}
inline void degeri(Sonuc<void>&&) {}
template <class T>
T degeri(Sonuc<T>&& s) {
    return std::move(*s);
}

}  // namespace detay

}  // namespace zentrik

// Propagation: `ifade` is a Hata or a Sonuc<T>. On failure the enclosing
// function (returning Hata or any Sonuc<U>) returns the same error, identity
// kept; otherwise the whole expression is the T (nothing for a Hata).
// A statement expression, which GCC, Clang and MinGW all accept.
#define DENE(ifade)                                                                      \
    __extension__({                                                                      \
        auto dene_sonuc_ = (ifade);                                                      \
        if (::zentrik::detay::basarisiz(dene_sonuc_))                                    \
            return ::zentrik::hataDon(::zentrik::detay::hatasi(std::move(dene_sonuc_))); \
        ::zentrik::detay::degeri(std::move(dene_sonuc_));                                \
    })

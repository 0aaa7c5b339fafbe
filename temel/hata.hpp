// Errors are values: a message plus an optional cause. A Hata is a cheap
// immutable handle to a shared node, so a copy keeps the identity that
// sentinel errors are compared by.
#pragma once

#include <memory>
#include <string>
#include <tl/expected.hpp>
#include <utility>

namespace zentrik {

class Hata {
  public:
    // The empty Hata means success.
    Hata() = default;
    explicit Hata(std::string metin, Hata neden = {});

    // The %w form: prefix followed by the cause's text, the cause kept for iceriyor.
    static Hata sar(std::string_view onEk, const Hata& neden);

    explicit operator bool() const { return dugum_ != nullptr; }
    bool bos() const { return dugum_ == nullptr; }

    // The full text; empty for success.
    const std::string& metin() const;
    Hata neden() const;

    // True when this error or any cause along the chain is `aranan` itself
    // (identity, never text).
    bool iceriyor(const Hata& aranan) const;

    friend bool operator==(const Hata& a, const Hata& b) { return a.dugum_ == b.dugum_; }

  private:
    struct Dugum;
    std::shared_ptr<const Dugum> dugum_;
};

template <class T>
using Sonuc = tl::expected<T, Hata>;

inline tl::unexpected<Hata> hataDon(Hata h) { return tl::unexpected<Hata>(std::move(h)); }

}  // namespace zentrik

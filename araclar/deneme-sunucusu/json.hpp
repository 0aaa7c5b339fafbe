// JSON helpers of the development service: reading the way the agent reads
// (member names in any letter case) and compact writing.
#pragma once

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <optional>
#include <string>
#include <string_view>

#include "temel/hata.hpp"
#include "temel/metin.hpp"

namespace zentrik::deneme {

using JsonYazici = rapidjson::Writer<rapidjson::StringBuffer>;

inline Sonuc<rapidjson::Document> jsonCoz(std::string_view metin) {
    rapidjson::Document d;
    d.Parse<rapidjson::kParseValidateEncodingFlag>(metin.data(), metin.size());
    if (d.HasParseError()) {
        return hataDon(Hata("gecersiz json (konum " + std::to_string(d.GetErrorOffset()) + ")"));
    }
    return d;
}

// The first member whose name matches `ad` without regard to ASCII case.
inline const rapidjson::Value* uye(const rapidjson::Value& nesne, std::string_view ad) {
    if (!nesne.IsObject()) return nullptr;
    for (const auto& m : nesne.GetObject()) {
        const std::string_view n(m.name.GetString(), m.name.GetStringLength());
        if (asciiHarfDuyarsizEsit(n, ad)) return &m.value;
    }
    return nullptr;
}

inline std::optional<std::string> metinUye(const rapidjson::Value& nesne, std::string_view ad) {
    const auto* v = uye(nesne, ad);
    if (v == nullptr || !v->IsString()) return std::nullopt;
    return std::string(v->GetString(), v->GetStringLength());
}

template <class F>
std::string jsonYaz(F&& f) {
    rapidjson::StringBuffer tampon;
    JsonYazici w(tampon);
    f(w);
    return std::string(tampon.GetString(), tampon.GetSize());
}

}  // namespace zentrik::deneme

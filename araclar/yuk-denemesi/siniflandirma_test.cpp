#include "araclar/yuk-denemesi/siniflandirma.hpp"

#include <gtest/gtest.h>

namespace zentrik::yuk {
namespace {

TEST(Siniflandirma, KopyalarVeSonuc) {
    const Kopya tam{true, false}, kesik{false, false}, sifirlanan{false, true},
        tamSifirlanan{true, true};
    const test::IsSonucu basildi{true, ""}, zamanAsimi{false, "yaziciya yazilamadi: zaman asimi"},
        durdu{false, std::string(durduMetni)};
    struct Vaka {
        std::vector<Kopya> kopyalar;
        std::optional<test::IsSonucu> sonuc;
        IsSinifi beklenen;
    };
    const std::vector<Vaka> vakalar = {
        {{tam}, basildi, IsSinifi::basildi},
        {{}, zamanAsimi, IsSinifi::basilamadi},
        {{kesik}, zamanAsimi, IsSinifi::basilamadi},
        {{kesik}, durdu, IsSinifi::kesildi},
        {{tam}, durdu, IsSinifi::durdu},
        {{}, durdu, IsSinifi::durdu},
        {{sifirlanan}, basildi, IsSinifi::sifirlandi},
        {{tamSifirlanan}, basildi, IsSinifi::sifirlandi},
        {{sifirlanan}, zamanAsimi, IsSinifi::basilamadi},
        {{tam, tam}, basildi, IsSinifi::ikiKez},
        {{kesik, tam}, basildi, IsSinifi::ikiKez},
        {{kesik, kesik}, durdu, IsSinifi::ikiKez},
        {{tam}, std::nullopt, IsSinifi::sonucsuz},
        {{}, basildi, IsSinifi::yanlis},
        {{kesik}, basildi, IsSinifi::yanlis},
        {{tam}, zamanAsimi, IsSinifi::yanlis},
        {{kesik}, test::IsSonucu{false, "baski sirasinda ajan durdu"}, IsSinifi::basilamadi},
    };
    for (size_t i = 0; i < vakalar.size(); ++i) {
        EXPECT_EQ(siniflandir(vakalar[i].kopyalar, vakalar[i].sonuc), vakalar[i].beklenen)
            << "vaka " << i;
    }
}

}  // namespace
}  // namespace zentrik::yuk

#include "araclar/yuk-denemesi/yazici_durumlari.hpp"

#include <gtest/gtest.h>

namespace zentrik::yuk {
namespace {

// A copy counts by paper: whole only when the whole job came and none of it
// stayed in the printer's buffer.
TEST(YaziciDurumlari, KagittakiBaski) {
    const auto isi = [](int no) { return isUret(no, 9, Karisim::fis, 40); };
    // What the printer gets of receipt 32, its raster blocks left out, with
    // the agent's query before it, which is no print data.
    const std::string govde = "\x1b@" + basIsareti(32) + "ZSOAK-SON 32;";
    const std::string sorgulu = std::string("\x10\x04\x01", 3) + govde;
    struct Durum {
        const char* ad;
        int64_t basilan, basilmayan;
        std::string bayt;
        std::optional<bool> tam;  // nothing: no copy on paper
    };
    const Durum durumlar[] = {
        {"hepsi basildi", static_cast<int64_t>(govde.size()), 0, sorgulu, true},
        {"kagit bitti", 10, static_cast<int64_t>(govde.size()) - 10, sorgulu, false},
        {"hic basilmadi", 0, static_cast<int64_t>(govde.size()), sorgulu, std::nullopt},
        {"yalnizca sorgular", 0, 0, "\x10\x04\x04", std::nullopt},
        {"yarisi geldi, geleni basildi", 20, 0, govde.substr(0, 20), false},
    };
    for (const Durum& d : durumlar) {
        const test::YaziciBaglantisi kayit{1, "yok", d.basilan, d.basilmayan, {}};
        const std::optional<Baski> b = kagittakiBaski(kayit, d.bayt, isi);
        ASSERT_EQ(b.has_value(), d.tam.has_value()) << d.ad;
        if (!b) continue;
        EXPECT_EQ(b->no, 32) << d.ad;
        EXPECT_EQ(b->tam, *d.tam) << d.ad;
    }
}

}  // namespace
}  // namespace zentrik::yuk

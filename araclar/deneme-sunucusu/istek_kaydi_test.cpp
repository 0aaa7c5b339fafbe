/*
 * Checks that IstekKaydi keeps requests sorted by time whatever order they are added in, and that
 * it drops the oldest beyond its limit.
 */
#include "araclar/deneme-sunucusu/istek_kaydi.hpp"

#include <gtest/gtest.h>

namespace zentrik::deneme {
namespace {

std::vector<int64_t> anlar(const std::vector<Istek>& l) {
    std::vector<int64_t> a;
    for (const Istek& i : l) a.push_back(i.ms);
    return a;
}

// Workers record out of order by a little; the list is read from a moment on.
TEST(IstekKaydi, SiraliTutarVeBirAndanSonrasiniVerir) {
    IstekKaydi k;
    // The repeated 30 shows that equal times are both kept; liste(20) below shows that the
    // starting moment itself is included.
    for (int64_t ms : {10, 30, 20, 30, 5}) k.ekle({ms, "ajan-1", "/ajan/isler", false});
    EXPECT_EQ(anlar(k.liste(0)), (std::vector<int64_t>{5, 10, 20, 30, 30}));
    EXPECT_EQ(anlar(k.liste(20)), (std::vector<int64_t>{20, 30, 30}));
    EXPECT_EQ(anlar(k.liste(31)), std::vector<int64_t>{});
}

TEST(IstekKaydi, SiniriAsincaEnEskileriAtar) {
    IstekKaydi k;
    // Adds times 0 to 100002, three more than the limit of 100000, so 0, 1 and 2 drop out and the
    // list runs from 3.
    for (size_t i = 0; i < IstekKaydi::enCok + 3; ++i) {
        k.ekle({static_cast<int64_t>(i), "", "/ajan/eslestir", false});
    }
    const std::vector<Istek> l = k.liste(0);
    ASSERT_EQ(l.size(), IstekKaydi::enCok);
    EXPECT_EQ(l.front().ms, 3);
    EXPECT_EQ(l.back().ms, static_cast<int64_t>(IstekKaydi::enCok) + 2);
}

}  // namespace
}  // namespace zentrik::deneme

/*
 * Checks the /proc parsers on fixed text, surecOlc on the test process itself, and the
 * nearest-rank percentile on a small unsorted list.
 */
#include "araclar/yuk-denemesi/olcum.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

namespace zentrik::yuk {
namespace {

TEST(Olcum, StatIkiZamaniToplar) {
    // The name holds a space and a parenthesis; utime 250, stime 50.
    const char* stat =
        "4242 (zentrik (x) ajan) S 1 4242 4242 0 -1 4194560 1234 0 0 0 250 50 0 0 20 0 3 0";
    auto s = cpuSaniyesi(stat, 100);
    ASSERT_TRUE(s) << s.error().metin();
    EXPECT_DOUBLE_EQ(*s, 3.0);
    // No closing parenthesis followed by a space, so there is no place to count fields from.
    EXPECT_FALSE(cpuSaniyesi("4242 zentrik", 100));
    // The name ends properly, but only three fields follow and the 12th comes out empty.
    EXPECT_FALSE(cpuSaniyesi("4242 (a) S 1 2", 100));
}

TEST(Olcum, AlanKb) {
    const char* haritalar =
        "55d0-7ffd ---p 00000000 00:00 0 [rollup]\n"
        "Rss:                3012 kB\n"
        "Private_Clean:       120 kB\n"
        "Private_Dirty:      1400 kB\n";
    EXPECT_EQ(alanKb(haritalar, "Private_Dirty").value(), 1400);
    EXPECT_EQ(alanKb(haritalar, "Rss").value(), 3012);
    // Only the tail of a field name, which must not be taken for the field.
    EXPECT_EQ(alanKb(haritalar, "Clean").error().metin(), "Clean yok");
}

TEST(Olcum, KendiSurecimiz) {
    auto o = surecOlc(getpid());
    ASSERT_TRUE(o) << o.error().metin();
    EXPECT_GT(o->rssKb, 0);
    EXPECT_GT(o->ozelKb, 0);
    // Private pages are part of the resident ones, so the total cannot be larger even though the
    // two figures come from different files.
    EXPECT_LE(o->ozelKb, o->rssKb);
}

TEST(Olcum, Yuzdelik) {
    const std::vector<double> d = {5, 1, 4, 2, 3, 9, 8, 7, 6, 10};
    // 0.5 of 10 values is rank 5, the fifth smallest after sorting.
    EXPECT_EQ(yuzdelik(d, 0.5), 5);
    EXPECT_EQ(yuzdelik(d, 0.99), 10);
    EXPECT_EQ(yuzdelik(d, 0.1), 1);
    EXPECT_EQ(yuzdelik({}, 0.5), 0);
}

}  // namespace
}  // namespace zentrik::yuk

/*
 * Checks that without printer queues a spooler target fails to open and the printer list is empty
 * rather than an error.
 */
#include <gtest/gtest.h>

#include "ajan/yazici.hpp"

namespace zentrik {
namespace {

TEST(YaziciPosix, KuyrukYokkenSpoolerHedefiAcilamaz) {
    // The spaces around the name in the target must be gone by the time the queue is opened.
    EXPECT_EQ(bas("spooler:  Mutfak Yazicisi ", "\x1b@").metin(),
              "yazici acilamadi (Mutfak Yazicisi): bu sistemde yazici kuyrugu desteklenmiyor");
}

TEST(YaziciPosix, YaziciListesiBos) {
    const Sonuc<std::vector<Yazici>> liste = yaziciListesi();
    ASSERT_TRUE(liste.has_value());
    EXPECT_TRUE(liste->empty());
}

}  // namespace
}  // namespace zentrik

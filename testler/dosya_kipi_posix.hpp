// The permission bits of what a POSIX unit created.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

namespace zentrik::test {

inline mode_t kip(const std::string& yol) {
    struct stat st {};
    EXPECT_EQ(::stat(yol.c_str(), &st), 0) << yol;
    return st.st_mode & 07777;
}

}  // namespace zentrik::test

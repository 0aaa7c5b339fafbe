// A job as the service sends one, for tests that print it.
#pragma once

#include <string>
#include <utility>

#include "ajan/is.hpp"

namespace zentrik::test {

inline Is ornekIs(std::string bicim, std::string hedef, std::string govde) {
    Is j;
    j.Id = "is-1";
    j.Bicim = std::move(bicim);
    j.Hedef = std::move(hedef);
    j.Govde = std::move(govde);
    return j;
}

}  // namespace zentrik::test

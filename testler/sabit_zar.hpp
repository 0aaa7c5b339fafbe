// A random source for tests that always draws the same: 0 gives the fixed
// waits themselves, 1 the farthest the draw may take them.
#pragma once

#include "temel/yeniden_deneme.hpp"

namespace zentrik::test {

class SabitZar final : public Zar {
  public:
    explicit SabitZar(double sapma = 0.0) : sapma_(sapma) {}
    double sapma() override { return sapma_; }

  private:
    double sapma_;
};

}  // namespace zentrik::test

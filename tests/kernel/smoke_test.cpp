#include <gtest/gtest.h>

#include "kernel/angle.h"

TEST(Smoke, Builds) { EXPECT_EQ(nocturo::Angle90.arcSeconds, 324000); }

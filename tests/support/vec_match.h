#pragma once
// Loose comparison of vectors for EXPECT_TRUE, with a readable failure.
#include <glm/glm.hpp>
#include <gtest/gtest.h>

namespace trawl::test {

inline ::testing::AssertionResult Near(glm::vec3 got, glm::vec3 want, float eps = 1e-4f) {
  if (glm::length(got - want) <= eps) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.z << ") want (" << want.x
                                       << ", " << want.y << ", " << want.z << ")";
}

}  // namespace trawl::test

// The registry: names map to one type each.
#include <typeindex>

#include <gtest/gtest.h>

#include "platform/registry.h"
#include "support/engine_fixture.h"

namespace trawl {
namespace {

struct FirstKind : Component {};
struct SecondKind : Component {};

class RegistryTest : public test::EngineTest {};

TEST_F(RegistryTest, RegisteringAgainIsHarmlessButATakenNameAsserts) {
  Registry::Get().Register<FirstKind>("RegistryTestKind");
  Registry::Get().Register<FirstKind>("RegistryTestKind");  // every engine registers its types again
  EXPECT_EQ(Registry::Get().Find("RegistryTestKind")->type, std::type_index(typeid(FirstKind)));

  // The threadsafe style runs the death test's child by starting the test binary again rather than
  // by a bare fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Without NDEBUG the call dies in a child process; with NDEBUG it runs right here, which is why
  // the log can be checked next.
  EXPECT_DEBUG_DEATH(Registry::Get().Register<SecondKind>("RegistryTestKind"), "taken");
#ifdef NDEBUG
  EXPECT_TRUE(Logged("\"RegistryTestKind\" is taken", LogLevel::Error));
#endif
  // The name still leads to the first type, and the refused type can't be found by its type index.
  EXPECT_EQ(Registry::Get().Find("RegistryTestKind")->type, std::type_index(typeid(FirstKind)));
  EXPECT_EQ(Registry::Get().Find(std::type_index(typeid(SecondKind))), nullptr);
}

}  // namespace
}  // namespace trawl

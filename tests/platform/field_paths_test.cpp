// Path navigation from objects and components, as the automation driver walks it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/field_paths.h"
#include "support/recorder.h"

namespace trawl {
namespace {

using test::journal;
using test::Recorder;

class FieldPathsTest : public test::RecorderTest {};

TEST_F(FieldPathsTest, PathMembersResolveOrComeBackEmptyWithoutLooping) {
  Recorder* r = Make("thing");
  r->transform()->localPosition = {1, 2, 3};
  EXPECT_TRUE(MemberOfObject(r, "tag"));              // a field
  EXPECT_TRUE(MemberOfObject(r, "position"));         // through the object to its transform
  EXPECT_TRUE(MemberOfObject(r->gameObject(), "Recorder"));
  EXPECT_FALSE(MemberOfObject(r, "nothingByThisName"));
  EXPECT_FALSE(MemberOfObject(r->gameObject(), "nothingByThisName"));
  EXPECT_FALSE(MemberOfObject(r->transform(), "nothingByThisName"));
}

}  // namespace
}  // namespace trawl

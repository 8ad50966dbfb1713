// The resource store: paths outside the content folder, or of the wrong kind, yield nothing.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/resources.h"
#include "support/recorder.h"

namespace trawl {
namespace {

using test::journal;
using test::Recorder;

class ResourceStoreTest : public test::RecorderTest {};

TEST_F(ResourceStoreTest, ResourcePathsThatLeaveTheContentFolderYieldNothing) {
  auto& store = engine->Service<ResourceStore>();
  for (const char* p : {"../etc/passwd", "/etc/passwd", "Prefabs/../../x", "a\\b", ""}) {
    SCOPED_TRACE(p);
    EXPECT_FALSE(ResourceStore::IsSafePath(p));
    EXPECT_EQ(store.LoadTemplate(p), nullptr);
  }
  EXPECT_EQ(store.LoadTemplate("Prefabs/Nothing/Here"), nullptr);
  EXPECT_EQ(store.LoadClip("Scenes/Main"), nullptr);  // a template is not a clip
}

}  // namespace
}  // namespace trawl

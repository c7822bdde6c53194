// The asset loader that code without a shell makes on first use: it belongs to the runtime and the HTTP client of the
// test that made it, and ends with that test's harness, reads under way and all.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "net/AssetLoaders.h"
#include "support/GameHarness.h"

namespace dw::test {
namespace {

TEST(AssetLoadersFirstUse, TheLoaderMadeOnFirstUseEndsWithTheHarnessThatMadeIt) {
  auto harness = std::make_unique<GameHarness>();
  harness->start();
  std::shared_ptr<platform::LoaderQueue> queue = AssetLoaders::loader().createQueue("first_use_reads", 1);
  ASSERT_TRUE(queue);
  platform::LoadOptions local;
  local.localFile = true;
  queue->add("file://" + std::string(DW_SOURCE_DIR) + "/CMakeLists.txt", local);
  queue->start();
  ASSERT_EQ(queue->itemsTotal(), 1u);
  harness->stop();
  EXPECT_EQ(queue->itemsTotal(), 0u) << "the read under way was stopped while its runtime stood";
  EXPECT_FALSE(queue->isRunning());
  harness.reset();

  // The next test's harness (whose runtime and client may stand at the old ones' addresses) gets a loader of its own.
  GameHarness next;
  next.start();
  EXPECT_EQ(AssetLoaders::loader().queue("first_use_reads"), nullptr);
  next.stop();
}

}  // namespace
}  // namespace dw::test

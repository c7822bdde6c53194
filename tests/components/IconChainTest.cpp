// The one icon chain of the shops, the skill screens and the encyclopedia, over real loads from a content folder:
// a walk one movie at a time steps over ids that name no movie, a page asks for all its places at once, a round drawn
// again drops what it waited for, every request of the current round ends in one arrival (failed when its movie is
// missing), a kept movie stays in the queue until it is emptied, and nothing is called back after clear().
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "components/IconChain.h"
#include "support/GameHarness.h"
#include "support/TempFolder.h"

namespace dw::test {
namespace {

// Every arrival a chain reports lands in seen, in the order it came, so a test checks both what
// was delivered and, through the size of seen, what was not.
class IconChainTest : public ::testing::Test, public GameHarness {
 protected:
  void SetUp() override {
    start();
    // Only these three ids have a file. A test that wants a missing movie uses an id outside this
    // list, such as wpn_9, and the text written here is what comes back as the bytes of the
    // arrival.
    for (const char* id : { "wpn_1", "wpn_2", "wpn_3" }) {
      std::filesystem::create_directories(folder.path() / "items");
      std::ofstream(folder.path() / "items" / (std::string(id) + ".dwm"), std::ios::binary) << "movie of " << id;
    }
    serveAssets("file://" + folder.path().string() + "/");
  }
  void TearDown() override { stop(); }

  // The callback holds the fixture by pointer. Each chain is a local of its test body, so it is
  // gone before seen and the folder are destroyed.
  std::unique_ptr<IconChain> chain(bool keep = false) {
    return std::make_unique<IconChain>(
        assets.get(), 2, "test", [this](const IconChain::Arrival& a) { seen.push_back(a); }, keep);
  }
  static std::string movie(const std::string& id) { return "items/" + id + ".dwm"; }
  // Waits on groups 0 and 1 by number, so it suits only the two-group chains that chain() builds.
  // It returns whether both emptied within the limit, which is why the tests assert it before they
  // read seen.
  bool settle(const IconChain& c) {
    return runtime.runUntil([&] { return c.pending(0) == 0 && c.pending(1) == 0; }, 5000);
  }

  TempFolder folder { "dw_icon_chain" };
  std::vector<IconChain::Arrival> seen;
};

TEST_F(IconChainTest, AWalkStepsOverIdsThatNameNoMovieAndAsksForOneMovieAtATime) {
  auto c = chain();
  const std::vector<std::string> ids { "", "bad id", "wpn_2", "wpn_3" };
  int index = 0, count = 0;
  const auto idAt = [&](int i) { return ids[static_cast<size_t>(i)]; };
  // Both index and count are passed by reference and moved by the walk. Entries 0 (empty) and 1
  // (with a space in it) are stepped over, so the call that starts at 0 and 0 ends at 2 and 2 with
  // wpn_2 on its way.
  ASSERT_TRUE(c->next(0, index, count, 4, idAt, movie));
  EXPECT_EQ(index, 2);
  EXPECT_EQ(count, 2) << "the two entries stepped over count as places gone by";
  EXPECT_EQ(c->pending(0), 1);
  ASSERT_TRUE(settle(*c));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].index, 2);
  EXPECT_EQ(seen[0].id, "wpn_2");
  EXPECT_EQ(seen[0].bytes, "movie of wpn_2");
  EXPECT_FALSE(seen[0].failed);
  EXPECT_EQ(c->queue()->itemsTotal(), 0u) << "an arrived movie leaves the queue";

  // Index 4 is one past the last of the four ids. The lambda idAt reads the vector without a
  // bounds check, so next() has to end the walk before it asks for that entry.
  index = 4;
  EXPECT_FALSE(c->next(0, index, count, 4, idAt, movie)) << "no entry left ends the walk";
}

TEST_F(IconChainTest, ARoundDrawnAgainDropsWhatItWaitedForAndEachRequestEndsOnce) {
  auto c = chain();
  ASSERT_TRUE(c->request(0, 0, "wpn_1", movie("wpn_1")));
  ASSERT_TRUE(c->request(1, 0, "wpn_2", movie("wpn_2"), "weapons"));
  // The runtime has not been run since the two requests, so wpn_1 is still waiting when its round
  // is dropped.
  c->redraw(0);
  EXPECT_EQ(c->pending(0), 0);
  EXPECT_EQ(c->pending(1), 1) << "another group keeps its round";
  ASSERT_TRUE(c->request(0, 5, "wpn_3", movie("wpn_3")));
  // The id is well formed, so the request is accepted although no such file exists. The failure
  // shows only in the arrival, which still counts towards the three expected below.
  ASSERT_TRUE(c->request(0, 6, "wpn_9", movie("wpn_9")));
  ASSERT_TRUE(settle(*c));
  ASSERT_EQ(seen.size(), 3u) << "the dropped wpn_1 never answers";
  for (const auto& a : seen) EXPECT_NE(a.id, "wpn_1");
  // Looks arrivals up by id, so the test does not depend on the order in which loads finish. With
  // no match it returns a default Arrival, whose fields then fail the comparisons below.
  auto find = [&](const std::string& id) {
    for (const auto& a : seen)
      if (a.id == id) return a;
    return IconChain::Arrival {};
  };
  EXPECT_EQ(find("wpn_2").tag, "weapons");
  EXPECT_EQ(find("wpn_2").group, 1);
  EXPECT_EQ(find("wpn_3").index, 5);
  EXPECT_TRUE(find("wpn_9").failed) << "a missing movie ends its request as failed";
  EXPECT_TRUE(find("wpn_9").bytes.empty());
}

TEST_F(IconChainTest, APageAsksForAllItsPlacesAtOnceAndAPageDrawnSinceDropsTheAnswersOfTheOneBefore) {
  auto c = chain();
  ASSERT_TRUE(c->request(1, 0, "wpn_3", movie("wpn_3"))) << "a preview of another group";
  // The result has one flag for each place asked for. The refused id keeps its place as false, so
  // three places give two pending movies.
  const std::vector<bool> first = c->page(0, { "wpn_1", "bad id", "wpn_2" }, movie);
  EXPECT_EQ(first, (std::vector<bool> { true, false, true }));
  EXPECT_EQ(c->pending(0), 2) << "the page's movies are all on their way together";
  const std::vector<bool> second = c->page(0, { "wpn_2" }, movie);
  EXPECT_EQ(second, (std::vector<bool> { true }));
  EXPECT_EQ(c->pending(0), 1) << "the page before is dropped";
  ASSERT_TRUE(settle(*c));
  ASSERT_EQ(seen.size(), 2u);
  for (const auto& a : seen) EXPECT_NE(a.id, "wpn_1") << "no answer of the page before";
  // The two arrivals may come in either order, so the page's own is picked by its group. Both
  // pages asked for wpn_2, at place 2 in the first and place 0 in the second, so the index tells
  // which page was answered.
  const auto& page = seen[0].group == 0 ? seen[0] : seen[1];
  EXPECT_EQ(page.id, "wpn_2");
  EXPECT_EQ(page.index, 0) << "the place on the page drawn now";
}

TEST_F(IconChainTest, AKeptMovieStaysUntilTheQueueIsEmptiedAndClearEndsTheCallbacks) {
  auto c = chain(true);
  ASSERT_TRUE(c->request(0, 0, "wpn_1", movie("wpn_1")));
  ASSERT_TRUE(settle(*c));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(c->loaded(), 1u);
  c->emptyQueue();
  EXPECT_EQ(c->loaded(), 0u);

  // This request is still waiting when clear() runs, and the time advanced afterwards gives a late
  // answer the chance to show itself.
  ASSERT_TRUE(c->request(0, 1, "wpn_2", movie("wpn_2")));
  c->clear();
  runtime.advance(500);
  EXPECT_EQ(seen.size(), 1u) << "nothing is called back after clear()";
  EXPECT_FALSE(c->request(0, 2, "wpn_3", movie("wpn_3"))) << "a cleared chain asks for nothing";

  IconChain without(nullptr, 1, "none", [this](const IconChain::Arrival& a) { seen.push_back(a); });
  EXPECT_FALSE(without.request(0, 0, "wpn_1", movie("wpn_1"))) << "no asset loader: every request is refused";
}

}  // namespace
}  // namespace dw::test

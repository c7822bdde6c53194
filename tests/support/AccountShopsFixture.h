#pragma once
// The account headquarters and the style and animation shops against the local server: the login road into the
// village, the shell on the stage (the screens' own timelines play), the catalogues they read built from the
// generated game-data files, and the system browser recorded.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Storage/GameDataCatalogues.h"
#include "Storage/data/DataTape.h"
#include "platform/browser/Browser.h"
#include "platform/zlib/Zlib.h"
#include "road/VillageRoad.h"
#include "shell/GetReward.h"
#include "shell/Notices.h"
#include "support/FeedbackFixture.h"
#include "support/ListReads.h"

namespace dw::test {

class AccountShopsTest : public VillageRoadTest {
 protected:
  explicit AccountShopsTest(const std::string& storageTag) : VillageRoadTest(storageTag) {}
  void SetUp() override {
    VillageRoadTest::SetUp();
    if (HasFatalFailure()) return;
    GameDataCatalogues::resetAll();
    for (const char* name : { "library", "gamedata", "animation" }) {
      loadCatalogue(name);
      if (HasFatalFailure()) return;
    }
    stage->addChild(shell);
    browser = std::make_shared<platform::RecordingBrowser>();
    platform::Browser::setCurrent(browser);
  }
  // A catalogue of the generated game-data files, built for the screens that read it.
  void loadCatalogue(const std::string& name) {
    std::ifstream in(std::string(DW_BINARY_DIR) + "/gamedata/small/" + name + ".bin", std::ios::binary);
    std::string packed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto inflated = platform::zlib::inflate(platform::ByteView(packed));
    ASSERT_TRUE(inflated) << name << ": build the dw_gamedata target";
    tapes.push_back(DataTape::parse(platform::toText(*inflated)));
    ASSERT_TRUE(LAST_OF(tapes).error.empty()) << LAST_OF(tapes).error;
    ASSERT_TRUE(GameDataCatalogues::construct(name, TapeView(LAST_OF(tapes).tape.get(), 0)));
  }
  void TearDown() override {
    platform::Browser::setCurrent(nullptr);
    GameDataCatalogues::resetAll();
    VillageRoadTest::TearDown();
  }

  // Lets game time pass, a frame at a time, so that the screens' own timelines play (network waits use until, which
  // lets no game time pass); false after maxFrames frames.
  bool playUntil(const std::function<bool()>& done, int maxFrames = 400) {
    for (int i = 0; i < maxFrames && !done(); ++i) runtime.advance(25);
    return done();
  }

  // Into the village, and on until the login gift's rewards are in the record and its popup is up.
  void enterVillage() {
    enter();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(until([&] { return rewardPopups() > 0; }));
  }
  size_t rewardPopups() const {
    size_t n = 0;
    for (const auto& child : shell->loader()->children()) n += std::dynamic_pointer_cast<GetReward>(child) != nullptr;
    return n;
  }

  // The notices up on the shell, in tree order, and taking them down.
  std::vector<std::string> notices() const {
    std::vector<std::string> out;
    feedback_test::collectNotices(*shell, out);
    return out;
  }
  void clearNotices() {
    std::vector<std::shared_ptr<platform::display::DisplayObject>> gone;
    std::function<void(platform::display::DisplayObjectContainer&)> walk =
        [&](platform::display::DisplayObjectContainer& c) {
          for (const auto& child : c.children()) {
            if (std::dynamic_pointer_cast<GetNotice>(child))
              gone.push_back(child);
            else if (auto inner = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(child))
              walk(*inner);
          }
        };
    walk(*shell);
    for (const auto& g : gone) g->removeFromParent();
  }
  // The latest toast, "" for none.
  std::string lastMessage() const { return shell->messages.empty() ? "" : LAST_OF(shell->messages); }
  // The controller of the external screen the shell holds, as its class.
  template <class T>
  std::shared_ptr<T> controller() const {
    return std::dynamic_pointer_cast<T>(std::static_pointer_cast<Destroyable>(shell->extClassLoaded));
  }

  std::vector<DataTape::ParseResult> tapes;
  std::shared_ptr<platform::RecordingBrowser> browser;
};

}  // namespace dw::test

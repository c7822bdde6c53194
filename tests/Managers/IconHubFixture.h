#pragma once
// The icon hub over real loads: a runtime on a virtual clock, a content folder of its own (file://) that a test
// fills with small movies, the client's art library in the program's class space (the built-in currency and
// animation clips), and the hub and its bitmap cache reset around each test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Managers/SkillIconCache.h"
#include "Storage/Character.h"
#include "com/net/Network.h"
#include "net/AssetLoaders.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Stage.h"
#include "platform/movie/ClassSpace.h"
#include "platform/movie/Movie.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Runtime.h"
#include "shell/Tolvenhart.h"
#include "support/GameHarness.h"
#include "support/TempFolder.h"

namespace dw::test {

inline bool loadArtLibrary() {
  static const bool loaded = [] {
    auto library = platform::movie::Movie::loadFile(std::string(DW_BINARY_DIR) + "/content/library.dwm");
    if (library) platform::movie::ClassSpace::applicationSpace()->addMovie(library.movie);
    return static_cast<bool>(library);
  }();
  return loaded;
}

// A movie whose main timeline holds the part `icon`: a filled rectangle, on the first of two frames.
inline std::string iconMovieJson(uint32_t colour, double w = 100, double h = 100) {
  return R"({"format":"dwmovie","version":1,"root":0,"symbols":[
    {"type":"clip","frames":[{"children":[{"symbol":1,"name":"icon"}]}]},
    {"type":"clip","frames":[{"children":[{"symbol":2}]},{"children":[]}]},
    {"type":"shape","draw":[["beginFill",)" +
         std::to_string(colour) + R"(,1],["drawRect",0,0,)" + std::to_string(w) + "," + std::to_string(h) +
         R"(],["endFill"]]}]})";
}

using Holder = std::shared_ptr<platform::display::MovieClip>;

inline Holder clip(const std::string& name = "") {
  auto c = std::make_shared<platform::display::MovieClip>();
  c->setName(name);
  return c;
}

// A clip with an empty `iconHolder`, the simplest holder a screen hands the hub.
inline Holder slotWithHolder(const std::string& name = "slot") {
  auto slot = clip(name);
  slot->addChild(clip("iconHolder"));
  return slot;
}

inline std::shared_ptr<platform::display::DisplayObjectContainer> container(
    const std::shared_ptr<platform::display::DisplayObjectContainer>& parent, std::string_view path) {
  return std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(parent->getChildByPath(path));
}

class IconHubTest : public ::testing::Test, public GameHarness {
 protected:
  void SetUp() override {
    Tolvenhart::reset();
    SkillIconCache::reset();
    start();
    // Static icons unless a test turns item animations on.
    Character::play_items_animation = false;
    ASSERT_TRUE(loadArtLibrary()) << "build the dw_content target";
    useContent(folder.path().string());
  }
  void TearDown() override {
    Tolvenhart::reset();
    SkillIconCache::reset();
    stop();
  }

  // Icon movies come from this folder (file:// address) from now on.
  void useContent(const std::string& base) {
    Tolvenhart::clearLoader();
    serveAssets(base);
  }
  void writeMovie(const std::string& path, const std::string& json) {
    auto file = folder.path() / (path + ".dwm");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << json;
  }
  // Runs until every queued icon movie arrived or failed and was placed or dropped.
  bool settle() {
    return runtime.runUntil(
        [] {
          return !Tolvenhart::loader || Tolvenhart::loader->itemsTotal() == 0 || Tolvenhart::pendingRequests() == 0;
        },
        5000);
  }
  // The paths queued on the icon loader, in order.
  static std::vector<std::string> queued() {
    std::vector<std::string> out;
    if (Tolvenhart::loader)
      for (const auto& item : Tolvenhart::loader->items()) out.push_back(item->path);
    return out;
  }

  TempFolder folder { "dw_icons" };
};

}  // namespace dw::test

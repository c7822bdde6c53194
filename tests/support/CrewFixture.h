#pragma once
// The crew screens against the local server's crew service (devserver/fixtures/crews.json), on the clan fixture's
// login road: the village's crew building and the router's crew route. The crew accounts are the clan's:
// shinobu / lanternhall (the master of Ember Lantern, 2 golden stamina rolls, 6000 tokens), isamu / secondseat (its
// elder, no minigame energy), kaede / mossgate (a plain member, no rolls, 800 tokens, stamina 20 of 200) and
// jiro / newbanner (in no crew).
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Storage/GameData.h"
#include "crew/CrewBattle.h"
#include "crew/CrewVillage.h"
#include "net/Crew.h"
#include "platform/render/Png.h"
#include "platform/render/Renderer.h"
#include "platform/zlib/Zlib.h"
#include "support/ClanFixture.h"

namespace dw::test {

class CrewServerTest : public ClanServerTest {
 protected:
  // The crew screens read the game data's "crew" setting: the built small game data's settings are loaded.
  void SetUp() override {
    ClanServerTest::SetUp();
    std::ifstream file(std::string(DW_BINARY_DIR) + "/gamedata/small/gamedata.bin", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto inflated = platform::zlib::inflate(bytes);
    ASSERT_TRUE(inflated) << "no game data file";
    GameData::constructData(platform::Value::parse(platform::toText(*inflated)));
  }
  void TearDown() override {
    GameData::reset();
    if (auto* client = Crew::current()) {
      client->delayDestroy(false);
      client->destroy();
    }
    ClanServerTest::TearDown();
  }
  // The village's crew building, and the route's steps until their last reply.
  void pressCrewBuilding() {
    auto village = screen<Village>();
    ASSERT_TRUE(village);
    dismissNotices();
    click(village->part("btnCrew"));
    ASSERT_TRUE(until([&] { return crewVillage() || shell->extSwfPanel == "CrewCreate" || !notices().empty(); }));
    ASSERT_TRUE(until([&] { return !overlayUp(); }));
  }
  // Logged in as the account and in its crew village, its first stamina reply in.
  std::shared_ptr<CrewVillage> enterCrewVillage(std::string_view user, std::string_view password) {
    enterVillage(user, password);
    if (HasFatalFailure()) return nullptr;
    pressCrewBuilding();
    auto village = crewVillage();
    EXPECT_TRUE(village) << "the route ended on " << shell->extSwfPanel
                         << ", notices: " << ::testing::PrintToString(notices()) << ", calls: " << crewCalls().dump();
    if (village) {
      EXPECT_TRUE(until([&] { return village->pollArmed(); }));
    }
    return village;
  }
  std::shared_ptr<CrewVillage> crewVillage() const {
    if (shell->extSwfPanel != CrewVillage::NAME || !shell->extClassLoaded) return nullptr;
    auto village = std::dynamic_pointer_cast<CrewVillage>(std::static_pointer_cast<Destroyable>(shell->extClassLoaded));
    return village && !village->destroyed() ? village : nullptr;
  }
  // A part of the village's art under panelMC, and the inner panel of one of its popups.
  static std::string crewText(const CrewVillage& v, std::string_view path) { return text(v, std::string(path)); }
  static std::string label(const CrewVillage& v, std::string_view clip) {
    auto c = v.part<platform::display::MovieClip>(std::string(clip));
    return c ? c->currentLabel() : "<none>";
  }
  static std::shared_ptr<platform::display::DisplayObjectContainer> popup(const CrewVillage& v, std::string_view clip,
                                                                          const char* inner = "panelMc") {
    auto c = v.part<platform::display::MovieClip>(std::string(clip));
    return c ? c->getChild<platform::display::DisplayObjectContainer>(inner) : nullptr;
  }
  static std::string innerText(const platform::display::DisplayObjectContainer& panel, const char* name) {
    auto field = panel.getChild<platform::display::TextField>(name);
    return field ? field->text() : std::string("<no ") + name + ">";
  }
  static bool innerShown(const platform::display::DisplayObjectContainer& panel, const char* name) {
    auto part = panel.getChildByName(name);
    return part && part->visible();
  }

  // The crew war screen over the village, once the village's crew battle button has opened it.
  std::shared_ptr<CrewBattle> crewBattle() const {
    for (const auto& c : shell->loader()->children())
      if (auto battle = std::dynamic_pointer_cast<CrewBattle>(c); battle && !battle->destroyed()) return battle;
    return nullptr;
  }
  // Logged in as the account, in its crew village and through the crew battle button onto the war board, its first
  // castle list and stamina reply in.
  std::shared_ptr<CrewBattle> openCrewWar(std::string_view user, std::string_view password) {
    auto village = enterCrewVillage(user, password);
    if (!village) return nullptr;
    click(village->part("CrewBattleBtn"));
    EXPECT_TRUE(until(
        [&] { return crewBattle() && crewBattle()->castlesWired() && crewBattle()->tickArmed() && !overlayUp(); }));
    return crewBattle();
  }
  // The stage as a picture in the build's snapshots/<folder>/, once the icons under way are in.
  void picture(const std::string& folder, const std::string& name) {
    runtime.runUntil([] { return false; }, 500);
    platform::Renderer renderer;
    const auto picture = renderer.renderStage(*stage);
    const std::filesystem::path dir = std::filesystem::path(DW_BINARY_DIR) / "snapshots" / folder;
    std::filesystem::create_directories(dir);
    EXPECT_EQ(picture.width(), 1920) << name;
    EXPECT_TRUE(platform::writePng(picture, (dir / name).string())) << name;
  }
  // Sets the local server's war phase for the rest of the run.
  void setWarPhase(int phase) { send("DevServer.crewWar", platform::Value::array({ { { "phase", phase } } })); }

  // What the crew service carried out for signed-in players: {char_id, path, body, answer} each.
  platform::Value crewCalls() { return send("DevServer.crewCalls")["result"]; }
  int callsOf(const std::string& path) {
    int n = 0;
    for (const platform::Value& call : crewCalls()) n += platform::getString(call, "path") == path;
    return n;
  }
};

}  // namespace dw::test

/*
 * Puts the client shell on a temporary content folder and drives the gear screen through stage
 * clicks. SetUp resets shared statics, fills the Character record, loads the catalogue and writes
 * item movies; a test then adjusts the record, rows or movies before open(), because the screen
 * builds its lists and starts its icon loads as it opens. open() and click() both end in settle(),
 * which runs the runtime until the pending loads are done, so the readers that follow look at a
 * finished page. Server calls stay unanswered until the test replies through the scripted gateway.
 * TearDown clears the hooks that point back into the fixture.
 */
#pragma once
// The gear screen on its own art (build/content/library.dwm) against a scripted gateway, with item movies of its
// own in a temporary content folder: each movie holds an `icon` tagged with its id (a child `tag_<id>`) and the
// gear parts of its kind, so a test can tell which item a slot or a doll holder shows.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "Managers/AmfManager.h"
#include "Managers/OutfitManager.h"
#include "Storage/Character.h"
#include "Storage/Library.h"
#include "amf/amfConnect.h"
#include "gear/UI_Gear.h"
#include "net/AssetLoaders.h"
#include "platform/display/TextField.h"
#include "platform/net/amf/ScriptedGateway.h"
#include "platform/widgets/ColorPicker.h"
#include "shell/AppManager.h"
#include "shell/Messages.h"
#include "shell/Tolvenhart.h"
#include "shell/ToolTip.h"
#include "support/FeedbackFixture.h"
#include "support/GameHarness.h"
#include "support/StageClick.h"
#include "support/TempFolder.h"

namespace dw::test {

using platform::Value;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::MovieClip;
using platform::display::TextField;

// A movie file of the content format, built from clips of named children.
class MovieFile {
 public:
  // Returns the position of the new symbol, which is how clips refer to it: the first shape of a
  // fresh file is 0, and a clip made next is 1.
  int shape(uint32_t colour, double w = 10, double h = 10) {
    m_symbols.push_back({ { "type", "shape" },
                          { "draw", nlohmann::json::array({ nlohmann::json::array({ "beginFill", colour, 1 }),
                                                            nlohmann::json::array({ "drawRect", 0, 0, w, h }),
                                                            nlohmann::json::array({ "endFill" }) }) } });
    return static_cast<int>(m_symbols.size()) - 1;
  }
  // The children must have been added before, since they are named by the numbers that shape() and
  // clip() returned. An empty list is allowed and gives one frame with nothing in it.
  int clip(const std::vector<std::pair<std::string, int>>& children) {
    nlohmann::json kids = nlohmann::json::array();
    for (const auto& [name, symbol] : children) kids.push_back({ { "symbol", symbol }, { "name", name } });
    m_symbols.push_back({ { "type", "clip" }, { "frames", nlohmann::json::array({ { { "children", kids } } }) } });
    return static_cast<int>(m_symbols.size()) - 1;
  }
  // The root is the number of the clip that stands for the whole movie. Parts are built before the
  // clip that holds them, so in writeItem it is the last symbol added.
  std::string json(int root) const {
    return nlohmann::json {
      { "format", "dwmovie" }, { "version", 1 }, { "root", root }, { "symbols", m_symbols }
    }.dump();
  }

 private:
  // Starts as an array so that a file without symbols is written as [] and not as null. Symbols
  // are appended and never removed, which keeps the numbers already handed out valid.
  nlohmann::json m_symbols = nlohmann::json::array();
};

// What a test item movie holds besides its icon.
struct ItemArt {
  // When false, the movie gets an empty clip named "extra" in its place, so the file loads but has
  // no icon to show.
  bool icon { true };
  bool backHair { true };  // hairs
  bool skirt { true };  // sets
  bool hairColour { true };  // hairs: the hooks hair_color_1 and hair_color_2
};

// The harness base supplies the runtime, the stage and the services. A test that wants other owned
// items sets the Character lists after SetUp and before open().
class GearTest : public ::testing::Test, protected GameHarness {
 protected:
  void SetUp() override {
    // The harness starts first because the shell below is made from its services and added to its
    // stage.
    start(folder.path().string() + "/");
    ASSERT_TRUE(feedback_test::useArtLibrary()) << "build the dw_content target";
    AssetLoaders::use(assets.get());
    Tolvenhart::reset();
    OutfitManager::clearStaticMc();
    shell = main::create(services());
    // The hook captures this fixture, so TearDown has to take it out before the gateway member is
    // gone.
    amfConnect::useGateway([this] { return gateway.connect(); });
    shell->amf_manager = std::make_shared<AmfManager>();
    stage->addChild(shell);
    Character::char_id = 70001;
    Character::sessionkey = "session-1";
    // The level is kept as text. Level 20 is the limit the slot tests work around: an item of
    // level 20 can be equipped and one of level 21 is locked.
    Character::character_lvl = "20";
    Character::character_gender = 0;
    Character::play_items_animation = false;
    // The worn outfit is the first entry of each owned list below, so equipped-first ordering
    // leaves those lists as written. The second entries are owned but not worn.
    Character::character_weapon = "wpn_1";
    Character::character_back_item = "back_1";
    Character::character_accessory = "accessory_1";
    Character::character_set = "set_1_0";
    Character::character_hair = "hair_1_0";
    Character::character_face = "face_1_0";
    Character::character_color_hair = "100|200";
    Character::character_color_skin = "300|400";
    // Owned lists are comma-separated "id:amount" entries, while hairs and favourites are bare ids
    // without an amount.
    Character::character_weapons = "wpn_1:1,wpn_2:1";
    Character::character_back_items = "back_1:1,back_2:1";
    Character::character_accessories = "accessory_1:1,accessory_2:1";
    Character::character_sets = "set_1_0:1,set_2_0:1";
    Character::character_hairs = "hair_1_0,hair_2_0";
    Character::character_materials = "material_1:5";
    Character::character_essentials = "";
    Character::character_consumables = "item_1:3";
    Character::character_item_favorites = "";
    catalogue({});
    // Movies are written for wpn_3 as well, which is not owned here, so a test can add it to a
    // list or a preset without writing a file. Other weapons need their own writeItem call, or
    // they count as missing.
    for (const char* id : { "wpn_1", "wpn_2", "wpn_3", "back_1", "back_2", "accessory_1", "accessory_2", "set_1_0",
                            "set_2_0", "hair_1_0", "hair_2_0", "face_1_0" })
      writeItem(id);
    writeItem("material_1");
    writeItem("item_1");
  }
  void TearDown() override {
    // The screen goes first, while the shell, the gateway and the loaders it may use still exist.
    // It is null in tests that never open it.
    if (gear) gear->destroy();
    gear.reset();
    amfConnect::useGateway({});
    amfConnect::resetAll();
    AssetLoaders::use(nullptr);
    Tolvenhart::reset();
    OutfitManager::clearStaticMc();
    AppManager::reset();
    Library::reset();
    stop();
  }

  // Catalogue rows: every test item at level 1 unless the rows say otherwise.
  void catalogue(std::vector<Value> extra) {
    // Rows are built afresh and the library is reset before they go in, so a second call in a test
    // replaces the rows from SetUp.
    Value rows = Value::array();
    auto row = [&](const std::string& id, const std::string& type, const std::string& name) {
      rows.push_back({ { "id", id }, { "type", type }, { "name", name }, { "level", 1 }, { "description", "" } });
    };
    for (int i = 1; i <= 40; ++i) row("wpn_" + std::to_string(i), "weapon", "Blade " + std::to_string(i));
    for (int i = 1; i <= 3; ++i) row("back_" + std::to_string(i), "back", "Cloak " + std::to_string(i));
    for (int i = 1; i <= 3; ++i) row("accessory_" + std::to_string(i), "accessory", "Charm " + std::to_string(i));
    for (int i = 1; i <= 3; ++i) row("set_" + std::to_string(i) + "_0", "set", "Garb " + std::to_string(i));
    for (int i = 1; i <= 3; ++i) row("hair_" + std::to_string(i) + "_0", "hair", "Knot " + std::to_string(i));
    row("material_1", "material", "Shard");
    row("item_1", "item", "Pill");
    // Extra rows are merged by id and change just the keys they carry: { id: wpn_2, level: 21 }
    // keeps the name "Blade 2" and the type, and raises the level from 1 to 21. An id that matches
    // no row is ignored.
    for (Value& e : extra)
      for (Value& r : rows)
        if (r["id"] == e["id"]) r.update(e);
    Library::reset();
    Library::constructData(rows);
  }

  // An item movie in its folder: the icon (tagged with the id) and the parts of its kind.
  void writeItem(const std::string& id, ItemArt art = {}) {
    MovieFile m;
    std::vector<std::pair<std::string, int>> root;
    if (art.icon) root.push_back({ "icon", m.clip({ { "tag_" + id, m.shape(0x336699, 100, 100) } }) });
    // The kind is the text before the first underscore, so "wpn_12" gives "wpn".
    const std::string prefix = id.substr(0, id.find('_'));
    // Takes the children by value, so the same hook list can serve both "hair" and "back_hair"
    // while each part gets its own tag.
    auto tagged = [&](const std::string& part, std::vector<std::pair<std::string, int>> kids = {}) {
      kids.push_back({ "tag_" + id, m.shape(0x999999) });
      root.push_back({ part, m.clip(kids) });
    };
    if (prefix == "wpn") tagged("weapon");
    if (!art.icon) root.push_back({ "extra", m.clip({}) });  // not a lone part, which would stand in for the icon
    if (prefix == "back") tagged("back_item");
    if (prefix == "face") tagged("face", { { "skin_color", m.shape(0xffffff) } });
    if (prefix == "hair") {
      std::vector<std::pair<std::string, int>> hooks;
      if (art.hairColour) hooks = { { "hair_color_1", m.shape(0x111111) }, { "hair_color_2", m.shape(0x222222) } };
      tagged("hair", hooks);
      if (art.backHair) tagged("back_hair", hooks);
    }
    if (prefix == "set") {
      for (std::string_view body : OutfitManager::BODY_PARTS)
        tagged(std::string(body), { { "skin_color", m.shape(0xffffff) } });
      if (art.skirt) tagged("skirt");
    }
    // The screen's own mapping picks the folder, so the file lies where the screen will look:
    // material_1 goes to materials/material_1.dwm.
    const std::string folderName = UI_Gear::getAssetPath(id);
    writeFile(folderName + "/" + id + ".dwm", m.json(m.clip(root)));
  }
  void writeFile(const std::string& path, const std::string& bytes) {
    auto file = folder.path() / path;
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary and closes at the end of the statement, so the bytes are written
    // before a load can start. Writing the same path again replaces the file.
    std::ofstream(file, std::ios::binary) << bytes;
  }

  // A failed ASSERT in this helper, as in settle() and click(), ends the helper and not the test
  // that called it.
  void open() {
    gear = std::dynamic_pointer_cast<UI_Gear>(shell->loadPanel(std::string(UI_Gear::NAME), true));
    ASSERT_TRUE(gear);
    settle();
  }
  // Runs until the page's icons, the previews and the doll's dressing have all arrived or failed.
  void settle() {
    auto done = [&] {
      return gear && !gear->isLoading && gear->pendingItemLoads() == 0 &&
             (!gear->gearOutfit() || gear->gearOutfit()->pendingLoads() == 0);
    };
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Two clocks run here: advance() moves the runtime by 20 ms, and the short sleep gives real
    // time to work outside it. The ten-second limit is wall time and is reached when something
    // never finishes.
    while (!done() && std::chrono::steady_clock::now() < giveUp) {
      runtime.advance(20);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(done()) << "the gear screen did not settle";
    runtime.advance(20);
    stage->tick();
  }

  std::shared_ptr<DisplayObject> at(const std::string& path) const { return gear->art()->getChildByPath(path); }
  void click(const std::string& path) {
    auto target = at(path);
    ASSERT_TRUE(target) << path;
    EXPECT_TRUE(dw::test::clickOnStage(*target));
    settle();
  }
  std::string text(const std::string& path) const {
    auto t = std::dynamic_pointer_cast<TextField>(at(path));
    return t ? t->text() : "<none>";
  }
  // A path that finds nothing counts as not visible.
  bool visible(const std::string& path) const {
    auto object = at(path);
    return object && object->visible();
  }
  void tab(const char* name) { click(name); }
  // The ids the visible slots show, by the tag of their icon ("" for a slot drawn without one).
  std::vector<std::string> shownIds() const {
    std::vector<std::string> out;
    // Hidden slots are skipped without a placeholder, so the size of the result is the number of
    // visible slots.
    for (int i = 0; i < UI_Gear::PAGE_SIZE; ++i) {
      auto slot = gear->slot(i);
      if (!slot->visible()) continue;
      auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(slot->getChildByPath("iconMc.iconHolder"));
      std::string id;
      if (holder && holder->numChildren() == 1)
        if (auto icon = std::dynamic_pointer_cast<DisplayObjectContainer>(holder->getChildAt(0)))
          for (const auto& c : icon->children())
            if (c->name().rfind("tag_", 0) == 0) id = c->name().substr(4);
      // A holder must carry one icon at most. A second child means an earlier load was left
      // behind, and the marker then fails a comparison with real ids.
      if (holder && holder->numChildren() > 1) id = "<stale>";
      out.push_back(id);
    }
    return out;
  }
  // The id whose tagged part a doll holder shows, "" when it is empty.
  std::string dollShows(const std::string& holder) const {
    auto h = std::dynamic_pointer_cast<DisplayObjectContainer>(gear->doll()->getChildByPath(holder));
    if (!h) return "<none>";
    // Looks two levels down, holder to part to tag, and returns the first tag it meets:
    // "tag_wpn_2" gives "wpn_2".
    for (const auto& part : h->children())
      if (auto c = std::dynamic_pointer_cast<DisplayObjectContainer>(part))
        for (const auto& k : c->children())
          if (k->name().rfind("tag_", 0) == 0) return k->name().substr(4);
    return "";
  }
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    feedback_test::collectNotices(*shell, out);
    return out;
  }
  // Answers the newest unanswered call of the command.
  std::shared_ptr<platform::amf::ScriptedGateway::Call> pending(const std::string& command) const {
    // Looks the call up without answering it: the first match in the order of unanswered(), or
    // null. The test sends the reply itself with gateway.reply().
    for (const auto& call : gateway.unanswered())
      if (call->command == command) return call;
    return nullptr;
  }

  // Members are destroyed in reverse order, so the folder outlives the screen, the shell and the
  // gateway.
  TempFolder folder { "dw_gear" };
  platform::amf::ScriptedGateway gateway { runtime };
  std::shared_ptr<main> shell;
  std::shared_ptr<UI_Gear> gear;
};

}  // namespace dw::test

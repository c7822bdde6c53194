#pragma once
// The Shadow War preset screen against the local server, after a real login as Kaito: the preset movie comes from
// the content host (swfpanels/ArenaPreset), the presets and pets from the server's fixtures (presets.json,
// pets.json), so every call a test makes reaches the server and changes what it keeps for the run.
#include <gtest/gtest.h>

#include "Managers/OutfitManager.h"
#include "Storage/Library.h"
#include "Storage/PetInfo.h"
#include "account/CharacterSelect.h"
#include "account/LoginManager.h"
#include "gear/ArenaPreset.h"
#include "gear/PetInventory.h"
#include "gear/PresetData.h"
#include "gear/Wardrobe.h"
#include "net/AssetLoaders.h"
#include "platform/display/TextField.h"
#include "support/LoginFixture.h"

namespace dw::test {

class PresetServerTest : public LoginRoadTest {
 protected:
  void SetUp() override {
    LoginRoadTest::SetUp();
    // The outfit manager's movies come from the same content host as the screens' own.
    AssetLoaders::use(assets.get());
    PresetData::reset();
    // The login screens are clicked where the player sees them.
    stage->addChild(shell);
    toCharacterSelect<LoginManager, CharacterSelect>("kaito", "shadowleaf");
    ASSERT_EQ(platform::toString(Character::char_id), "70001");
    // Kaito as the server has him (devserver/fixtures/accounts.json, character_data.json): the character select
    // does not load the whole record.
    Character::character_lvl = "42";
    Character::character_name = "Kaito";
    Character::character_gender = 0;
    Character::character_face = "face_01_0";
    Character::character_color_hair = "3355443|0";
    Character::character_color_skin = "16764057|null";
    Character::character_weapons = "wpn_01:1,wpn_02:1,wpn_05:1,wpn_1:1,wpn_2:1";
    Character::character_back_items = "back_01:1";
    Character::character_accessories = "accessory_01:1";
    Character::character_sets = "set_01_0:1";
    Character::character_hairs = "hair_01_0:1,hair_03_0:1";
    Character::character_gold = "210000";
    Character::account_tokens = 250;
    catalogues();
  }
  void TearDown() override {
    if (presets) presets->destroy();
    presets.reset();
    PresetData::reset();
    Library::reset();
    PetInfo::reset();
    OutfitManager::clearStaticMc();
    AssetLoaders::use(nullptr);
    LoginRoadTest::TearDown();
  }

  // Catalogue rows of Kaito's items (devserver/fixtures/character_data.json) and of the server's pets, whose six
  // skills are reached at the levels 1, 2, 4, 8, 40 and 60.
  static void catalogues() {
    platform::Value items = platform::Value::array();
    auto item = [&](const std::string& id, const std::string& type, const std::string& name, int level) {
      items.push_back({ { "id", id },
                        { "type", type },
                        { "name", name },
                        { "level", level },
                        { "description", name + " of the test" },
                        { "damage", 12 } });
    };
    item("wpn_01", "weapon", "Ash Blade", 1);
    item("wpn_02", "weapon", "Tide Blade", 1);
    item("wpn_03", "weapon", "Stone Blade", 1);
    item("wpn_04", "weapon", "Storm Blade", 30);
    item("wpn_05", "weapon", "Ember Blade", 1);
    item("wpn_1", "weapon", "Training Blade", 1);
    item("wpn_2", "weapon", "Heavy Blade", 25);
    item("back_01", "back", "Night Cloak", 1);
    item("accessory_01", "accessory", "Jade Charm", 1);
    item("set_01_0", "set", "Leaf Garb", 1);
    item("hair_01_0", "hair", "Short Knot", 1);
    item("hair_03_0", "hair", "Long Knot", 1);
    Library::reset();
    Library::constructData(items);
    platform::Value pets = platform::Value::array();
    const int levels[] = { 1, 2, 4, 8, 40, 60 };
    for (int n = 1; n <= 4; ++n) {
      platform::Value attacks = platform::Value::array();
      for (int s = 0; s < 6; ++s)
        attacks.push_back({ { "name", s == 0 ? std::string("Bite") : "Skill " + std::to_string(s + 1) },
                            { "level", levels[s] },
                            { "description", "Hits hard." },
                            { "cooldown", s } });
      pets.push_back({ { "id", "pet_" + std::to_string(n) },
                       { "name", "Spirit " + std::to_string(n) },
                       { "level", 1 },
                       { "attacks", attacks } });
    }
    PetInfo::reset();
    PetInfo::constructData(pets);
  }

  // Opens the preset screen as the Shadow War home does and waits for its list.
  void openPresets() {
    shell->loadExternalSwfPanel("ArenaPreset", "ArenaPreset");
    ASSERT_TRUE(runtime.runUntil([&] { return shell->extClassLoaded != nullptr; }, 30000));
    presets = std::dynamic_pointer_cast<ArenaPreset>(std::static_pointer_cast<Destroyable>(shell->extClassLoaded));
    ASSERT_TRUE(presets);
    ASSERT_TRUE(presets->missingParts().empty());
    ASSERT_TRUE(runtime.runUntil([&] { return !overlayUp(); }, 30000));
  }
  std::string text(const std::string& path) const {
    auto field = std::dynamic_pointer_cast<platform::display::TextField>(presets->art()->getChildByPath(path));
    return field ? field->text() : "<none>";
  }
  platform::display::DisplayObjectPtr row(int index, const std::string& child) const {
    return presets->art()->getChildByPath("panelMC.preset_" + std::to_string(index) + "." + child);
  }
  // The server's presets as it keeps them now.
  platform::Value serverPresets() {
    return send("ShadowWar.executeService",
                platform::Value::array(
                    { "getPresets", platform::Value::array({ Character::char_id, Character::sessionkey }) }));
  }

  // Edits a preset row and waits for the wardrobe's first page and body.
  std::shared_ptr<Wardrobe> editRow(int index) {
    click(row(index, "btn_edit"));
    auto wardrobe = std::dynamic_pointer_cast<Wardrobe>(presets->wardrobeMC);
    EXPECT_TRUE(wardrobe);
    if (wardrobe) {
      EXPECT_TRUE(wardrobe->missingParts().empty());
      settle(wardrobe);
    }
    return wardrobe;
  }
  // Leaves the wardrobe as the player does: its page covers the list, and its close button saves the preset first.
  void closeWardrobe() {
    auto w = std::dynamic_pointer_cast<Wardrobe>(presets->wardrobeMC);
    ASSERT_TRUE(w);
    settle(w);
    click(at(*w, "btn_close"));
    ASSERT_TRUE(waitForReply());
    ASSERT_TRUE(w->destroyed());
    ASSERT_FALSE(presets->tempWardrobeMC->visible());
  }
  void settle(const std::shared_ptr<Wardrobe>& w) {
    EXPECT_TRUE(runtime.runUntil(
        [&] { return !w->isLoading && w->pendingLoads() == 0 && (!w->outfits() || w->outfits()->pendingLoads() == 0); },
        30000));
  }
  // The ids the visible cells show, in cell order.
  static std::vector<std::string> shown(const Wardrobe& w) {
    std::vector<std::string> out;
    for (int i = 0; i < Wardrobe::PAGE_SIZE; ++i)
      if (auto id = w.cellId(i); !id.empty()) out.push_back(id);
    return out;
  }
  platform::display::DisplayObjectPtr at(const Screen& s, const std::string& path) const {
    return s.art()->getChildByPath(path);
  }
  // The pet page the wardrobe's pet tab opens, with its list in.
  std::shared_ptr<PetInventory> openPets(const std::shared_ptr<Wardrobe>& w) {
    click(at(*w, "mcPet"));
    auto page = std::dynamic_pointer_cast<PetInventory>(w->pet_inventoryMC);
    EXPECT_TRUE(page);
    if (page) {
      EXPECT_TRUE(page->missingParts().empty());
      EXPECT_TRUE(waitForReply());
      settle(page);
    }
    return page;
  }
  void settle(const std::shared_ptr<PetInventory>& page) {
    EXPECT_TRUE(runtime.runUntil([&] { return page->pendingLoads() == 0; }, 30000));
  }
  // The preset with the id as the server keeps it.
  platform::Value serverPreset(int id) {
    const platform::Value list = serverPresets()["presets"];
    for (const platform::Value& p : list)
      if (platform::getInt(p, "id") == id) return p;
    return nullptr;
  }

  std::shared_ptr<ArenaPreset> presets;
};

}  // namespace dw::test

// The pet page against the local server, in both modes: the list and its paging and search, the skill buttons of
// the selected pet (tooltip state lines, switches, learning and its costs), equip and unequip of the loadout's pet,
// release, rename and the rename-badge purchase; in room mode the switches stay in the room gear, which the room
// wardrobe sends over the "/pvp" socket as "Room.gear.set" when it closes.
#include "support/PresetFixture.h"

#include "platform/net/socketio/SocketIo.h"
#include "pvp/PvPWardrobe.h"
#include "shell/Confirmation.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::DisplayObjectContainer;
using platform::display::MovieClip;
using platform::display::TextField;
using Action = PetInventory::Action;

class PetPageTest : public PresetServerTest {
 protected:
  std::shared_ptr<PetInventory> presetPage(int row = 0) {
    openPresets();
    wardrobe = editRow(row);
    if (!wardrobe) return nullptr;
    return openPets(wardrobe);
  }
  void press(const std::shared_ptr<PetInventory>& page, const std::string& path) {
    click(page->art()->getChildByPath(path));
    settle(page);
  }
  std::string textOf(const std::shared_ptr<PetInventory>& page, const std::string& path) {
    auto field = std::dynamic_pointer_cast<TextField>(page->art()->getChildByPath(path));
    return field ? field->text() : "<none>";
  }
  bool shows(const std::shared_ptr<PetInventory>& page, const std::string& path) {
    auto part = page->art()->getChildByPath(path);
    return part && part->visible();
  }
  static bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
  }
  // Clicks a switch in preset mode and waits for the reply.
  void toggle(const std::shared_ptr<PetInventory>& page, int position) {
    click(page->art()->getChildByPath("skill_" + std::to_string(position)));
    ASSERT_TRUE(waitForReply());
  }

  std::shared_ptr<Wardrobe> wardrobe;
};

TEST_F(PetPageTest, TheListPagesAndSearchesAndTheSelectedPetsButtonsFollowItsSkills) {
  auto page = presetPage();
  ASSERT_TRUE(page);
  EXPECT_FALSE(page->roomMode());
  EXPECT_TRUE(presets->petMC->visible());
  EXPECT_EQ(textOf(page, "txt_page"), "1/2") << "five pets make two pages";
  EXPECT_EQ(textOf(page, "slot_0.nameTxt"), "Ember Fox");
  EXPECT_TRUE(shows(page, "slot_0.iconActive")) << "the preset's pet is marked";
  EXPECT_FALSE(shows(page, "slot_1.iconActive"));
  EXPECT_EQ(textOf(page, "nameTxt"), "Ember Fox");
  EXPECT_EQ(textOf(page, "hpTxt"), "1260");
  EXPECT_EQ(textOf(page, "damageTxt"), "90");
  EXPECT_EQ(textOf(page, "agilityTxt"), "41");
  EXPECT_TRUE(shows(page, "btn_unequip"));
  EXPECT_FALSE(shows(page, "btn_equip"));
  EXPECT_EQ(page->part<DisplayObjectContainer>("pet_mc")->numChildren(), 1) << "the figure";

  // Ember Fox, level 30, knows skills 1 to 3; the preset has skill 3 off.
  struct Button {
    int position;
    Action action;
    int frame;
    std::string level, tooltipEnd;
  } buttons[] = {
    { 1, Action::None, 3, "Lv. 1", "Basic attack - always on</font>" },
    { 2, Action::Switch, 3, "Lv. 2", "<font color=\"#00aa00\">ON in Shadow War</font> - click to turn off" },
    { 3, Action::Switch, 3, "OFF", "<font color=\"#ff4040\">OFF in Shadow War</font> - click to turn on" },
    { 4, Action::Learn, 2, "Lv. 8", "Hits hard." },  // not learned: no state line
    { 5, Action::None, 2, "Lv. 40", "Hits hard." },  // above the pet's level
  };
  for (const Button& b : buttons) {
    SCOPED_TRACE(b.position);
    auto clip = page->part<MovieClip>("skill_" + std::to_string(b.position));
    EXPECT_EQ(page->skillAction(b.position), b.action);
    EXPECT_EQ(clip->currentFrame(), b.frame);
    EXPECT_EQ(textOf(page, "skill_" + std::to_string(b.position) + ".skill_" + std::to_string(b.position) + "_lvTxt"),
              b.level);
    EXPECT_TRUE(endsWith(page->skillTooltipText(b.position), b.tooltipEnd)) << page->skillTooltipText(b.position);
  }
  EXPECT_DOUBLE_EQ(page->part("skill_3")->alpha(), PetInventory::OFF_ALPHA);
  click(page->art()->getChildByPath("skill_5"));
  EXPECT_FALSE(shows(page, "confMC")) << "a skill above the pet's level opens no dialog";

  // Another pet (Storm Owl, level 5, the basic attack only) repaints every button: no action of the first survives.
  press(page, "slot_3");
  EXPECT_EQ(platform::getInt(page->selectedPet(), "pet_id"), 9004);
  const Action owl[] = { Action::None, Action::Learn, Action::Learn, Action::None, Action::None, Action::None };
  for (int p = 1; p <= 6; ++p) EXPECT_EQ(page->skillAction(p), owl[p - 1]) << p;
  EXPECT_EQ(page->part<MovieClip>("skill_3")->currentFrame(), 2);
  EXPECT_TRUE(shows(page, "btn_equip"));

  struct Step {
    const char* control;
    std::string field, expectedPage;
    int shown;
  } steps[] = {
    { "btn_prev", "", "1/2", 4 },     { "btn_next", "", "2/2", 1 },     { "btn_next", "", "2/2", 1 },
    { "btn_to_page", "0", "2/2", 1 }, { "btn_to_page", "3", "2/2", 1 }, { "btn_to_page", "1", "1/2", 4 },
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.control) + " " + s.field);
    page->part<TextField>("txt_goToPage")->setText(s.field);
    press(page, s.control);
    EXPECT_EQ(textOf(page, "txt_page"), s.expectedPage);
    int visible = 0;
    for (int i = 0; i < 4; ++i) visible += shows(page, "slot_" + std::to_string(i));
    EXPECT_EQ(visible, s.shown);
  }
  page->part<TextField>("txt_search")->setText("FOX");
  press(page, "btn_search");
  EXPECT_EQ(page->pets.size(), 2u) << "any case, any part of the name";
  page->part<TextField>("txt_search")->setText("crane");
  press(page, "btn_search");
  EXPECT_EQ(page->pets.size(), 1u) << "a second search runs over the whole list";
  page->part<TextField>("txt_search")->setText("nobody");
  press(page, "btn_search");
  EXPECT_EQ(textOf(page, "txt_page"), "1/0");
  press(page, "btn_clearSearch");
  EXPECT_EQ(page->pets.size(), 5u);
}

TEST_F(PetPageTest, PresetSwitchesGoToTheServerAndANewPetSwitchesOnlyAfterTheSave) {
  auto page = presetPage();
  ASSERT_TRUE(page);
  struct Click {
    int position;
    std::string flags;  // as the server keeps them after the click
    bool off;
  } clicks[] = {
    { 2, "0,1,1,0,0,0", true },  // on before: sent with 0
    { 2, "0,0,1,0,0,0", false },  // off before: sent with 1
    { 3, "0,0,0,0,0,0", false },
  };
  for (const Click& c : clicks) {
    SCOPED_TRACE(c.position);
    toggle(page, c.position);
    EXPECT_EQ(PresetData::preset_pet_skills_off, c.flags);
    EXPECT_EQ(platform::getString(serverPreset(1)["pet"], "skills_off"), c.flags);
    EXPECT_EQ(page->part("skill_" + std::to_string(c.position))->alpha(), c.off ? PetInventory::OFF_ALPHA : 1.0);
  }

  // Equip another pet: chosen at once, marked, drawn on the wardrobe's pet tab; no call.
  press(page, "slot_2");
  ASSERT_EQ(platform::getInt(page->selectedPet(), "pet_id"), 9003);
  press(page, "btn_equip");
  EXPECT_EQ(PresetData::preset_pet_id, 9003);
  EXPECT_FALSE(overlayUp());
  EXPECT_TRUE(shows(page, "slot_2.iconActive"));
  EXPECT_FALSE(shows(page, "slot_0.iconActive"));
  EXPECT_EQ(page->skillAction(2), Action::None);
  EXPECT_TRUE(
      endsWith(page->skillTooltipText(2), "Save this preset with this pet to switch its skills in Shadow War</font>"));
  ASSERT_TRUE(
      runtime.runUntil([&] { return wardrobe->part<DisplayObjectContainer>("pet_mc")->numChildren() > 0; }, 5000));

  // The pet page covers the wardrobe: the player closes it to reach the save button, and opens it again after.
  press(page, "btn_close");
  EXPECT_FALSE(page->isOpen());
  click(wardrobe->art()->getChildByPath("btn_save"));
  ASSERT_TRUE(waitForReply());
  EXPECT_EQ(PresetData::preset_pet_saved_id, 9003);
  page = openPets(wardrobe);
  ASSERT_TRUE(page);
  press(page, "slot_2");
  ASSERT_EQ(platform::getInt(page->selectedPet(), "pet_id"), 9003);
  for (int p = 2; p <= 4; ++p) {
    EXPECT_EQ(page->skillAction(p), Action::Switch) << p;
    EXPECT_DOUBLE_EQ(page->part("skill_" + std::to_string(p))->alpha(), 1.0) << "all on after the change" << p;
  }

  // Unequip empties the preset's pet and the wardrobe's pet tab.
  press(page, "btn_unequip");
  EXPECT_EQ(PresetData::preset_pet_id, 0);
  EXPECT_EQ(PresetData::preset_pet, "");
  EXPECT_FALSE(shows(page, "slot_2.iconActive"));
  EXPECT_EQ(wardrobe->part<DisplayObjectContainer>("pet_mc")->numChildren(), 0);
  EXPECT_EQ(wardrobe->part<DisplayObjectContainer>("mcPet.rewardIcon.iconHolder")->numChildren(), 0);
}

TEST_F(PetPageTest, LearningPaysInGoldAndMaterialsOrInTokens) {
  auto page = presetPage();
  ASSERT_TRUE(page);
  struct Case {
    int slot;
    const char* button;
    double gold;
    int m1, m2, m3, tokens;
  } cases[] = {
    { 0, "confMC.btn_learn_1", -30000, -6, -4, -2, 0 },  // Ember Fox, position 4, gold and materials
    { 1, "confMC.btn_learn_2", 0, 0, 0, 0, -120 },  // Tide Crane, position 4, tokens
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    Character::character_gold = "100000";
    Character::character_materials = "material_01:10,material_02:10,material_03:10";
    Character::account_tokens = 500;
    press(page, "slot_" + std::to_string(c.slot));
    ASSERT_EQ(page->skillAction(4), Action::Learn);
    click(page->art()->getChildByPath("skill_4"));
    ASSERT_TRUE(shows(page, "confMC"));
    EXPECT_EQ(textOf(page, "confMC.level_1"), "10");
    EXPECT_EQ(textOf(page, "confMC.mc1.level_1"), "6");
    EXPECT_EQ(textOf(page, "confMC.mc1.goldTxt"), "30000");
    EXPECT_EQ(textOf(page, "confMC.mc2.tokenTxt"), "120");
    click(page->art()->getChildByPath(c.button));
    ASSERT_TRUE(waitForReply());
    EXPECT_EQ(platform::parseNumber(Character::character_gold.get()), 100000 + c.gold);
    EXPECT_EQ(Character::getMaterialAmount("material_01"), 10 + c.m1);
    EXPECT_EQ(Character::getMaterialAmount("material_02"), 10 + c.m2);
    EXPECT_EQ(Character::getMaterialAmount("material_03"), 10 + c.m3);
    EXPECT_EQ(Character::account_tokens.get(), 500 + c.tokens);
    EXPECT_FALSE(shows(page, "confMC"));
    // The page starts over with the list as the server has it now.
    ASSERT_TRUE(runtime.runUntil([&] { return !overlayUp(); }, 5000));
    settle(page);
    EXPECT_EQ(textOf(page, "txt_page"), "1/2");
    press(page, "slot_" + std::to_string(c.slot));
    EXPECT_EQ(platform::getString(page->selectedPet(), "pet_skills").substr(6, 1), "1") << "position 4 learned";
  }
}

TEST_F(PetPageTest, ReleaseRenameAndBadges) {
  auto page = presetPage();
  ASSERT_TRUE(page);
  // Closing the confirmation sends nothing.
  press(page, "btn_delete");
  auto confirm = std::dynamic_pointer_cast<Confirmation>(shell->confirmation);
  ASSERT_TRUE(confirm);
  click(confirm->btn_close());
  EXPECT_FALSE(overlayUp());
  // Releasing the preset's own pet lets it go from the preset too.
  press(page, "btn_delete");
  confirm = std::dynamic_pointer_cast<Confirmation>(shell->confirmation);
  ASSERT_TRUE(confirm);
  click(confirm->btn_confirm());
  ASSERT_TRUE(waitForReply());
  EXPECT_EQ(LAST_OF(shell->messages), "Ember Fox Successfully Deleted!");
  ASSERT_TRUE(runtime.runUntil([&] { return !overlayUp(); }, 5000));
  EXPECT_EQ(page->pets.size(), 4u);
  EXPECT_EQ(PresetData::preset_pet_id, 0);
  EXPECT_EQ(PresetData::preset_pet, "");

  // Badges: the amount stops at 0; a purchase is mirrored in the record.
  press(page, "btn_rename");
  EXPECT_TRUE(shows(page, "renameMc"));
  EXPECT_FALSE(shows(page, "renameMc.buyItemMC"));
  press(page, "renameMc.btn_getBadge");
  struct Step {
    const char* control;
    std::string amount, cost;
  } steps[] = { { "renameMc.buyItemMC.btnPrev", "0", "0" },
                { "renameMc.buyItemMC.btnPrev", "0", "0" },
                { "renameMc.buyItemMC.btnNext", "1", "200" } };
  for (const Step& s : steps) {
    press(page, s.control);
    EXPECT_EQ(textOf(page, "renameMc.buyItemMC.numTxt"), s.amount);
    EXPECT_EQ(textOf(page, "renameMc.buyItemMC.tokenCost.txt_token"), s.cost);
  }
  Character::account_tokens = 250;
  const int badges = Character::getEssentialAmount("essential_01");
  click(page->art()->getChildByPath("renameMc.buyItemMC.buyBtn"));
  ASSERT_TRUE(waitForReply());
  EXPECT_EQ(LAST_OF(shell->messages), "1 Rename Badge Succesfully Bought!");
  EXPECT_EQ(Character::account_tokens.get(), 50);
  EXPECT_EQ(Character::getEssentialAmount("essential_01"), badges + 1);
  EXPECT_EQ(textOf(page, "renameMc.txt_badges"), std::to_string(badges + 1));
  click(page->art()->getChildByPath("renameMc.buyItemMC.buyBtn"));
  ASSERT_TRUE(waitForReply());
  EXPECT_EQ(LAST_OF(shell->messages), "You Don't Have Enough Token");
  // The purchase box lies over the rename button, and its close closes the whole page: the player opens it again.
  press(page, "renameMc.buyItemMC.btnClose");
  EXPECT_FALSE(page->isOpen());
  page = openPets(wardrobe);
  ASSERT_TRUE(page);
  press(page, "btn_rename");
  EXPECT_FALSE(shows(page, "renameMc.buyItemMC"));

  // Renaming: an empty name is refused here; a new one reaches the login screen.
  page->part<TextField>("renameMc.txt_name")->setText("");
  press(page, "renameMc.btn_rename");
  EXPECT_EQ(LAST_OF(shell->messages), "Name cannot be empty!");
  page->part<TextField>("renameMc.txt_name")->setText("Tide Queen");
  click(page->art()->getChildByPath("renameMc.btn_rename"));
  ASSERT_TRUE(waitForReply());
  EXPECT_EQ(LAST_OF(shell->messages), "Your Pet Name Has Been Changed!");
  EXPECT_FALSE(page->isOpen());
  EXPECT_TRUE(screen<LoginManager>()) << "the shell went back to the login screen";
  page->refreshSkillToggles();  // a page that gave the shell back does nothing
}

TEST_F(PetPageTest, RoomModeSwitchesInTheRoomGearAndTheCloseSendsItOverThePvpSocket) {
  auto socket = platform::SocketIo::socket(runtime, server.httpUrl("/pvp"));
  Value echoed;
  socket->on("Room.gear.set", [&](const platform::SocketIoEvent& e) { echoed = e.arg(0); });
  socket->onConnect = [&] {
    socket->emit(
        "System.auth",
        { { { "character_id", Character::char_id }, { "session_key", Character::sessionkey }, { "ver", "1" } } });
  };
  socket->connect();
  auto gear = std::make_shared<Value>(Value { { "weapon", "wpn_05" }, { "pet", "9003" }, { "pet_swf", "pet_3" } });
  auto room = std::make_shared<PvPWardrobe>(*shell, [socket](const std::string& event, Value payload) {
    socket->emit(event, Value::array({ std::move(payload) }));
  });
  shell->loader()->addChild(room);
  room->setEquippedGear(gear);
  // The tabs wait for the first page of the grid.
  ASSERT_TRUE(runtime.runUntil([&] { return !room->isLoading; }, 10000));
  ASSERT_TRUE(room->missingParts().empty());
  click(room->part("mcPet"));
  ASSERT_TRUE(runtime.runUntil([&] { return room->petInventory() != nullptr; }, 10000));
  auto page = std::dynamic_pointer_cast<PetInventory>(room->petInventory());
  ASSERT_TRUE(page);
  ASSERT_TRUE(runtime.runUntil([&] { return page->pets.size() == 5; }, 10000));
  settle(page);
  EXPECT_TRUE(page->roomMode());
  EXPECT_TRUE(shows(page, "slot_2.iconActive")) << "the room gear's pet, held as text";
  EXPECT_FALSE(shows(page, "btn_unequip"));

  press(page, "slot_0");
  press(page, "btn_equip");
  EXPECT_EQ(platform::getInt(*gear, "pet"), 9001);
  EXPECT_EQ(platform::getString(*gear, "pet_swf"), "pet_1");
  EXPECT_EQ(platform::getString(*gear, "pet_skills_off"), "") << "another pet empties the switches";
  EXPECT_FALSE(shows(page, "btn_unequip")) << "never in a room";
  ASSERT_EQ(page->skillAction(2), Action::Switch) << "switchable at once";
  EXPECT_TRUE(endsWith(page->skillTooltipText(2), "ON in this room</font> - click to turn off"));
  press(page, "skill_2");
  EXPECT_FALSE(overlayUp()) << "nothing is sent from the page";
  EXPECT_EQ(platform::getString(*gear, "pet_skills_off"), "0,1,0,0,0,0");
  EXPECT_TRUE(endsWith(page->skillTooltipText(2), "OFF in this room</font> - click to turn on"));
  // The equip button hides for the pet already chosen; the host's own call gives it the same pet again.
  room->setRoomPet(page->selectedPet());
  EXPECT_FALSE(shows(page, "btn_equip"));
  EXPECT_EQ(platform::getString(*gear, "pet_skills_off"), "0,1,0,0,0,0");

  // Switching slot 0 or one out of range still writes six flags.
  struct Toggle {
    int index;
    std::string before, after;
  } toggles[] = { { 0, "", "0,0,0,0,0,0" },
                  { 0, "1,1", "0,1,0,0,0,0" },
                  { 5, "0,0,1", "0,0,1,0,0,1" },
                  { 6, "0,1,0,0,0,1", "0,1,0,0,0,1" } };
  const Value kept = (*gear)["pet_skills_off"];
  for (const Toggle& t : toggles) {
    (*gear)["pet_skills_off"] = t.before;
    room->toggleRoomPetSkill(t.index);
    EXPECT_EQ(platform::getString(*gear, "pet_skills_off"), t.after) << t.index << " " << t.before;
  }
  (*gear)["pet_skills_off"] = kept;

  // The pet page covers the wardrobe's close button: the player closes the page first.
  press(page, "btn_close");
  EXPECT_FALSE(page->isOpen());
  click(room->part("btn_close"));
  EXPECT_TRUE(room->destroyed());
  ASSERT_TRUE(runtime.runUntil([&] { return !echoed.is_null(); }, 5000));
  EXPECT_EQ(platform::getInt(echoed, "pet"), 9001);
  EXPECT_EQ(platform::getString(echoed, "pet_skills_off"), "0,1,0,0,0,0");
  EXPECT_EQ(platform::getString(echoed, "weapon"), "wpn_05");
  socket->disconnect();
}

}  // namespace
}  // namespace dw::test

// The encyclopedia as the player meets it: the input script (fixtures/scripts/encyclopedia.txt) opens it from the
// village, browses the enemies with a preview, sets the practice options to HARD, fights a practice battle against
// three straw dummies to its end and claims its result back into the village, then shows the NPC browser and the
// status-effect page.
#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "RoadScript.h"
#include "Storage/Character.h"
#include "Storage/Library.h"
#include "app/ScriptPlayer.h"
#include "encyclopedia/Encyclopedia_Items.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/ToolTip.h"
#include "shell/main.h"

namespace dw::test {
namespace {

using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::MovieClip;
using platform::display::Rectangle;
using platform::display::TextField;

// What a cell of the art shows at a picture: its frame, whether its picture holder holds anything, its text.
struct CellSeen {
  int frame { 0 };
  bool picture { false };
  std::string text;
};

CellSeen cellSeen(RoadRun& run, const std::string& cell, const std::string& holder, const std::string& text) {
  CellSeen seen;
  auto clip = std::dynamic_pointer_cast<MovieClip>(app::ScriptPlayer::findPart(run.app->stage(), cell));
  if (!clip) return seen;
  seen.frame = clip->currentFrame();
  auto held = std::dynamic_pointer_cast<DisplayObjectContainer>(clip->getChildByPath(holder));
  seen.picture = held && held->numChildren() > 0;
  if (auto field = std::dynamic_pointer_cast<TextField>(clip->getChildByPath(text))) seen.text = field->text();
  return seen;
}

TEST(ScriptedEncyclopedia, ThePracticeBattleAtHardIsWonWithNothingGainedAndTheOptionsStay) {
  std::map<std::string, CellSeen> seen;
  bool petSkillShown = false;
  auto run = playRoad("encyclopedia.txt",
                      { "encyclopedia-menu.png",
                        "encyclopedia-enemies.png",
                        "encyclopedia-enemy-hover.png",
                        "encyclopedia-enemy-left.png",
                        "encyclopedia-enemy-preview.png",
                        "encyclopedia-enemy-attack.png",
                        "encyclopedia-enemies-page2.png",
                        "encyclopedia-options.png",
                        "encyclopedia-options-background.png",
                        "encyclopedia-line-up.png",
                        "encyclopedia-practice-battle.png",
                        "encyclopedia-practice-cast.png",
                        "encyclopedia-practice-won.png",
                        "village-after-practice.png",
                        "encyclopedia-npcs.png",
                        "encyclopedia-npc-preview.png",
                        "encyclopedia-pets.png",
                        "encyclopedia-pet-preview.png",
                        "encyclopedia-effects.png",
                        "encyclopedia-effects-control.png",
                        "village-after-encyclopedia.png" },
                      [&](const std::string& picture, RoadRun& run) {
                        if (picture.starts_with("encyclopedia-enem"))
                          seen[picture] = cellSeen(run, "panelMC.item_3", "iconHolder", "lvlTxt");
                        if (picture == "encyclopedia-options-background.png")
                          seen[picture] = cellSeen(run, "optionMC.stage1", "bgHolder", "");
                        if (picture == "encyclopedia-pet-preview.png") {
                          auto skill = app::ScriptPlayer::findPart(run.app->stage(), "preview.attack_01");
                          petSkillShown = skill && skill->visible();
                        }
                        if (picture == "encyclopedia-effects-control.png")
                          for (int i = 0; i < 5; ++i)
                            seen["btn_" + std::to_string(i)] =
                                cellSeen(run, "panelMC.btn_" + std::to_string(i), "", "txt");
                      });
  ASSERT_TRUE(run);
  const platform::Value& options = Character::encyclopedia_battle;
  EXPECT_EQ(platform::getString(options, "difficulty"), "HARD");
  EXPECT_DOUBLE_EQ(platform::getNumber(options, "multiplier"), 1.2);
  EXPECT_FALSE(platform::toBoolean(platform::at(options, "battle"))) << "the battle's end turns it off";
  EXPECT_FALSE(Character::teammate_controllable);
  // A frame change keeps what the browser put into the cell: once the pointer has passed over it (frame 2 and back)
  // and after it left, the fourth enemy's cell shows the picture and the level it showed before.
  const CellSeen& first = seen["encyclopedia-enemies.png"];
  ASSERT_TRUE(first.picture);
  ASSERT_FALSE(first.text.empty());
  for (const char* picture : { "encyclopedia-enemy-hover.png", "encyclopedia-enemy-left.png" }) {
    EXPECT_TRUE(seen[picture].picture) << picture;
    EXPECT_EQ(seen[picture].text, first.text) << picture;
  }
  // The click lit the cell on its way in, and the selection it made put the grid back on its idle frame.
  EXPECT_EQ(seen["encyclopedia-enemy-hover.png"].frame, 1);
  // The chosen background is marked and keeps its thumbnail.
  EXPECT_EQ(seen["encyclopedia-options-background.png"].frame, 2);
  EXPECT_TRUE(seen["encyclopedia-options-background.png"].picture);
  // The pet's body plays its unit's labels, so its preview offers its attacks.
  EXPECT_TRUE(petSkillShown);
  // The chosen category of the debuff tab is marked and keeps its label, as the others do.
  EXPECT_EQ(seen["btn_3"].frame, 3);
  EXPECT_EQ(seen["btn_3"].text, "Control");
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(seen["btn_" + std::to_string(i)].text.empty()) << "btn_" << i;
}

// The item browser's screen and the figure's mount on the stage of a run, or null.
std::shared_ptr<Encyclopedia_Items> itemBrowser(RoadRun& run) {
  auto host = std::dynamic_pointer_cast<DisplayObjectContainer>(run.app->document()->loader());
  return host ? std::dynamic_pointer_cast<Encyclopedia_Items>(host->getChildByName(Encyclopedia_Items::NAME)) : nullptr;
}

DisplayObject* worn(const Encyclopedia_Items& screen, std::string_view mount) {
  auto figure = std::dynamic_pointer_cast<DisplayObjectContainer>(screen.part("char_mc"));
  auto holder =
      figure ? std::dynamic_pointer_cast<DisplayObjectContainer>(figure->getChildByPath(std::string(mount))) : nullptr;
  return holder && holder->numChildren() > 0 ? holder->getChildAt(0).get() : nullptr;
}

// Pixels of the box that differ between two pictures of the stage.
size_t changedPixels(const std::string& folder, const std::string& a, const std::string& b, const Rectangle& box) {
  auto first = platform::readPng(folder + "/" + a), second = platform::readPng(folder + "/" + b);
  if (!first || !second) return 0;
  size_t changed = 0;
  for (int y = static_cast<int>(box.y); y < static_cast<int>(box.bottom()); ++y)
    for (int x = static_cast<int>(box.x); x < static_cast<int>(box.right()); ++x)
      if (first->getPixel32(x, y) != second->getPixel32(x, y)) ++changed;
  return changed;
}

// The item browser as the player meets it (fixtures/scripts/encyclopedia-items.txt): a weapon and a set tried on
// the figure by clicks on their cells, where the pointer then rests and shows the cell's tooltip; a search on the
// clothing tab, then the skill browser's talent tab, a skill's detail and its preview. The figure wears what was
// tried, on the picture too, and the character's own equipment stays as the server gave it.
TEST(ScriptedEncyclopedia, ItemsTriedOnInTheItemBrowserAreWornByTheFigureAndLeaveTheCharactersEquipment) {
  struct Seen {
    DisplayObject* weapon { nullptr };
    DisplayObject* upperBody { nullptr };
    std::string selected, cellId, tooltip;
    bool tooltipShown { false };
    std::vector<std::string> shown;
  };
  std::map<std::string, Seen> seen;
  Rectangle figure;
  auto run = playRoad("encyclopedia-items.txt",
                      { "encyclopedia-items.png", "encyclopedia-items-weapon-on.png", "encyclopedia-items-set-on.png",
                        "encyclopedia-items-search.png", "encyclopedia-skills.png", "encyclopedia-skills-detail.png",
                        "encyclopedia-skills-preview.png", "village-after-items.png" },
                      [&](const std::string& picture, RoadRun& run) {
                        auto screen = itemBrowser(run);
                        if (!screen) return;
                        Seen& s = seen[picture];
                        s.weapon = worn(*screen, "weapon");
                        s.upperBody = worn(*screen, "upper_body");
                        s.selected = screen->encyTagId();
                        s.cellId = screen->cellId(picture == "encyclopedia-items-weapon-on.png" ? 1
                                                  : picture == "encyclopedia-items-set-on.png"  ? 2
                                                                                                : 0);
                        s.shown = screen->shownList();
                        // The shared tooltip on the stage (asking for the instance would hide it).
                        for (const auto& child : run.app->stage().children())
                          if (auto tip = std::dynamic_pointer_cast<ToolTip>(child)) {
                            s.tooltipShown = tip->visible();
                            s.tooltip = tip->label();
                          }
                        if (auto body = screen->part("char_mc")) figure = body->getBounds(&run.app->stage());
                      });
  ASSERT_TRUE(run);
  ASSERT_TRUE(seen.count("encyclopedia-items.png") && seen.count("encyclopedia-items-weapon-on.png") &&
              seen.count("encyclopedia-items-set-on.png") && seen.count("encyclopedia-items-search.png"));
  const Seen& before = seen["encyclopedia-items.png"];
  const Seen& weaponOn = seen["encyclopedia-items-weapon-on.png"];
  const Seen& setOn = seen["encyclopedia-items-set-on.png"];
  EXPECT_EQ(before.selected, "");
  ASSERT_NE(before.weapon, nullptr) << "the figure wears the character's own weapon at opening";
  // The click on the second weapon's cell selected it and put its weapon into the figure's hand.
  EXPECT_NE(weaponOn.cellId, "");
  EXPECT_EQ(weaponOn.selected, weaponOn.cellId);
  EXPECT_NE(weaponOn.weapon, nullptr);
  EXPECT_NE(weaponOn.weapon, before.weapon) << "the weapon tried on replaced the one worn";
  // The pointer rests on the clicked cell: its tooltip names the item.
  EXPECT_TRUE(weaponOn.tooltipShown);
  const std::string weaponName = platform::getString(Library::getItemInfo(weaponOn.cellId)->toValue(), "item_name");
  ASSERT_FALSE(weaponName.empty()) << weaponOn.cellId;
  EXPECT_NE(weaponOn.tooltip.find(weaponName), std::string::npos) << weaponOn.tooltip;
  // The third set of the clothing tab clothes the figure beside the weapon tried before.
  EXPECT_EQ(setOn.selected, setOn.cellId);
  EXPECT_NE(setOn.upperBody, nullptr);
  EXPECT_NE(setOn.upperBody, before.upperBody) << "the set tried on replaced the worn upper body";
  EXPECT_EQ(setOn.weapon, weaponOn.weapon) << "a try of another kind leaves the weapon tried before";
  // The name search narrows the clothing tab to the sets whose names hold "robe", in any case.
  const std::vector<std::string>& found = seen["encyclopedia-items-search.png"].shown;
  EXPECT_FALSE(found.empty()) << "the search on the clothing tab finds a set";
  EXPECT_LT(found.size(), setOn.shown.size()) << "the search leaves out the sets without the word";
  for (const std::string& entry : found) {
    const std::string id = entry.substr(0, entry.find(':'));
    std::string name = platform::getString(Library::getItemInfo(id)->toValue(), "item_name");
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_NE(name.find("robe"), std::string::npos) << id << " \"" << name << "\"";
  }
  // And the pictures show it: the figure's box changed from the first picture to each try.
  ASSERT_GT(figure.width, 0);
  const std::string folder = std::string(DW_SNAPSHOTS_DIR) + "/encyclopedia-items";
  EXPECT_GT(changedPixels(folder, "encyclopedia-items.png", "encyclopedia-items-weapon-on.png", figure), 200u);
  EXPECT_GT(changedPixels(folder, "encyclopedia-items-weapon-on.png", "encyclopedia-items-set-on.png", figure), 200u);
  // The local server's equipment of the account.
  EXPECT_EQ(Character::character_weapon, "wpn_05");
  EXPECT_EQ(Character::character_set, "set_01_%s");
}

}  // namespace
}  // namespace dw::test

// The preset skill page against the local server and its content: the page built by name on the preset movie's
// page clip, the owned skills by type and page, equipping up to eight and what closing writes to the preset, removing
// and switching slots, the search, a skill whose movie is missing, the preview's frame actions on the virtual clock,
// and the defence setup link with the auto-battle setup screen.
#include <gtest/gtest.h>

#include "Storage/DefenseSetupRequest.h"
#include "Storage/SkillLibrary.h"
#include "gear/LoadoutPages.h"
#include "gear/PresetData.h"
#include "gear/SkillInventory.h"
#include "platform/display/TextField.h"
#include "shell/PreviewManager.h"
#include "shell/Tolvenhart.h"
#include "skills/AutoBattlePanel.h"
#include "support/ListReads.h"
#include "support/SkillScreensFixture.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::DisplayObjectContainer;
using platform::display::MovieClip;
using platform::display::TextField;

class SkillPageTest : public SkillScreensTest {
 protected:
  void SetUp() override {
    SkillScreensTest::SetUp();
    if (HasFatalFailure()) return;
    auto movie = platform::movie::Movie::loadFile(std::string(DW_BINARY_DIR) + "/content/swfpanels/ArenaPreset.dwm");
    ASSERT_TRUE(movie) << "build the dw_content target";
    presetArt = std::dynamic_pointer_cast<DisplayObjectContainer>(movie.movie->makeRoot());
    ASSERT_TRUE(presetArt);
    shell->loader()->addChild(presetArt);
    page = presetArt->getChild<MovieClip>("SkillInventory");
    ASSERT_TRUE(page);
    // The movie's pages hidden as the preset screen hides them at building: the others would lie over this one.
    for (const char* name : { "SkillInventory", "Wardrobe", "PetInventory" })
      presetArt->getChildByName(name)->setVisible(false);
    PresetData::reset();
    Character::character_lvl = "60";
  }
  void TearDown() override {
    PresetData::reset();
    Character::defense_setup_request = nullptr;
    DefenseSetupRequest::onSaved = nullptr;
    DefenseSetupRequest::onClose = nullptr;
    SkillScreensTest::TearDown();
  }

  // The page as the wardrobe opens it: built by name, its clip shown, its first page drawn.
  std::shared_ptr<SkillInventory> open() {
    page->setVisible(true);
    auto made = LoadoutPages::make("SkillInventory", *shell, page, presetArt);
    auto s = std::dynamic_pointer_cast<SkillInventory>(made);
    EXPECT_TRUE(s);
    if (!s) return nullptr;
    EXPECT_TRUE(s->missingParts().empty()) << FIRST_OF(s->missingParts());
    EXPECT_EQ(page->parent(), presetArt.get()) << "the clip stays in the preset movie";
    EXPECT_TRUE(until([&] { return !s->isLoading(); }));
    settle();
    return s;
  }
  std::vector<std::string> shownCells(const SkillInventory& s) {
    std::vector<std::string> out;
    for (int c = 0; c < SkillInventory::CELLS; ++c)
      if (s.cell(c)->visible()) out.push_back(s.cellSkill(c));
    return out;
  }
  bool settled(const SkillInventory& s) {
    return until([&] { return !s.isLoading(); });
  }
  static std::string owned(const std::vector<std::string>& ids, size_t count) {
    std::string out;
    for (size_t i = 0; i < count; ++i) out += (out.empty() ? "" : ",") + ids[i % ids.size()];
    return out;
  }
  // Wind skills with movies on the content host, levels 8 to 87.
  const std::vector<std::string> wind { "skill_19", "skill_41", "skill_47", "skill_48",
                                        "skill_49", "skill_52", "skill_60" };

  std::shared_ptr<DisplayObjectContainer> presetArt;
  std::shared_ptr<MovieClip> page;
};

TEST_F(SkillPageTest, PagesOfTwelveWithNoWrapAndGoToPage) {
  Character::character_element_1 = "1";
  struct Case {
    size_t owned;
    const char* pages;
  } cases[] = { { 0, "1/1" }, { 12, "1/1" }, { 13, "1/2" }, { 24, "1/2" }, { 25, "1/3" } };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.owned);
    Character::character_skills = owned(wind, c.owned);
    auto s = open();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->currentElement(), "wind");
    EXPECT_EQ(s->part<TextField>("txt_page")->text(), c.pages);
    EXPECT_EQ(shownCells(*s).size(), std::min<size_t>(c.owned, 12));
    s->destroy();
  }
  // 13 skills: page 2 holds one; no page before the first or after the last; bad page numbers do nothing.
  Character::character_skills = owned(wind, 13);
  auto s = open();
  ASSERT_TRUE(s);
  click(s->part("btn_prev"));
  EXPECT_EQ(s->currentPage(), 1);
  for (const char* typed : { "0", "3", "" }) {
    s->part<TextField>("txt_goToPage")->setText(typed);
    click(s->part("btn_to_page"));
    EXPECT_EQ(s->currentPage(), 1) << "'" << typed << "'";
  }
  click(s->part("btn_next"));
  ASSERT_TRUE(settled(*s));
  EXPECT_EQ(s->part<TextField>("txt_page")->text(), "2/2");
  EXPECT_EQ(shownCells(*s), std::vector<std::string> { wind[12 % wind.size()] });
  click(s->part("btn_next"));
  EXPECT_EQ(s->currentPage(), 2);
}

TEST_F(SkillPageTest, EquippingUpToEightAndClosingWritesThePresetText) {
  Character::character_element_1 = "1";
  Character::character_skills = owned(wind, 7) + ",skill_1,skill_14";
  Character::character_lvl = "50";
  PresetData::preset_skill = "";
  auto s = open();
  ASSERT_TRUE(s);
  auto equip = [&](int c) { return childOf(s->cell(c), "btn_equip_skill"); };
  // skill_41 (level 87), skill_47 (55) and skill_60 (67) are above level 50: neither button nor label.
  for (int c : { 1, 2, 6 }) {
    EXPECT_FALSE(equip(c)->visible()) << c;
    EXPECT_FALSE(childOf(s->cell(c), "txt_equipped")->visible()) << c;
  }
  // An empty list does not close.
  click(s->part("btn_close"));
  EXPECT_EQ(notices(), std::vector<std::string> { "Equipped skill cannot empty" });
  EXPECT_FALSE(s->destroyed());
  dismissNotices();

  // Three equipped one after another and closing: their ids in that order, nothing else; the preset movie's other
  // hover texts stay.
  auto beneath = std::make_shared<platform::display::Sprite>();
  presetArt->addChild(beneath);
  Tolvenhart::showDynamicTooltip(beneath, "Beneath");
  for (int c : { 4, 0, 3 }) click(equip(c));
  EXPECT_EQ(textOf(s->cell(4), "txt_equipped"), "Equipped");
  EXPECT_EQ(s->selectedSkill(), "skill_48") << "the equip click shows the detail too";
  click(s->part("btn_close"));
  EXPECT_TRUE(s->destroyed());
  EXPECT_EQ(PresetData::preset_skill, "skill_49,skill_19,skill_48");
  EXPECT_FALSE(page->visible());
  EXPECT_TRUE(beneath->hasProperty("metaData"));

  // Opened again, the page starts from what it wrote; eight equipped refuse a ninth.
  PresetData::preset_skill = "skill_47,skill_19,skill_48,skill_49,skill_52,skill_1,skill_14,skill_12";
  s = open();
  ASSERT_TRUE(s);
  Character::character_lvl = "90";
  click(childOf(s->part("element_mc0"), "element"));
  ASSERT_TRUE(settled(*s));
  ASSERT_TRUE(equip(1)->visible());
  click(equip(1));
  EXPECT_EQ(s->equippedSkill().size(), 8u);
  EXPECT_TRUE(equip(1)->visible()) << "a ninth is refused: the cell keeps its button";
}

TEST_F(SkillPageTest, RemovingSwitchingSearchingAndAMissingMovie) {
  Character::character_element_1 = "1";
  Character::character_skills = owned(wind, 7);
  PresetData::preset_skill = "skill_19,skill_41,skill_47,skill_48,skill_49";
  auto s = open();
  ASSERT_TRUE(s);
  ASSERT_TRUE(until([&] { return !s->slotSkill(4).empty(); }));
  // Removing slot 2 of five: slots 3 and 4 move up, slot 4 empties, the skill's cell offers its button again.
  click(s->part("btn_close_slot2"));
  EXPECT_EQ(s->equippedSkill(), (std::vector<std::string> { "skill_19", "skill_41", "skill_48", "skill_49" }));
  ASSERT_TRUE(settled(*s));
  ASSERT_TRUE(until([&] { return s->slotSkill(3) == "skill_49"; }));
  EXPECT_EQ(s->slotSkill(4), "");
  EXPECT_TRUE(childOf(s->cell(2), "btn_equip_skill")->visible());
  // Slot 1 twice: no switch, no mark; slot 1 then slot 3: the two trade places and no slot stays marked.
  click(s->slot(1));
  click(s->slot(1));
  EXPECT_TRUE(s->slot(1)->filters().empty());
  click(s->slot(1));
  click(s->slot(3));
  EXPECT_EQ(s->equippedSkill(), (std::vector<std::string> { "skill_19", "skill_49", "skill_48", "skill_41" }));
  for (int i = 0; i < SkillInventory::SLOTS; ++i) EXPECT_TRUE(s->slot(i)->filters().empty()) << i;
  ASSERT_TRUE(until([&] { return s->slotSkill(3) == "skill_41"; }));
  // A slot's tooltip names the skill's id after its name.
  click(s->slot(3));
  platform::display::MouseEvent over { std::string(platform::display::MouseEvent::MOUSE_OVER) };
  s->slot(3)->dispatchEvent(over);
  EXPECT_EQ(
      s->slotTooltip(3).rfind("Lotus Cleaver Burst <font color=\"#aaaaaa\">[skill_41]</font>\n(Skill)\n\nLevel 87", 0),
      0u);

  // Searches start from the whole list each time, by name or by description.
  struct Case {
    const char* query;
    bool description;
    std::vector<std::string> found;
  } cases[] = {
    { "CRANE", false, { "skill_52" } },
    { "dance", false, { "skill_47" } },
    { "zzz", false, {} },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    if (s->isDescription() != c.description) click(s->part("btn_filter"));
    s->part<TextField>("txt_search")->setText(c.query);
    click(s->part("btn_search"));
    EXPECT_EQ(s->selectedCategory(), c.found);
    ASSERT_TRUE(settled(*s));
    EXPECT_EQ(shownCells(*s), c.found);
  }
  s->part<TextField>("txt_goToPage")->setText("1");
  click(s->part("btn_clearSearch"));
  EXPECT_EQ(s->selectedCategory(), s->typeList(1));
  EXPECT_EQ(s->part<TextField>("txt_search")->text(), "");
  EXPECT_EQ(s->part<TextField>("txt_goToPage")->text(), "");

  // Taijutsu: thirteen skills, the last of which has no movie: it leaves the lists and page 2 with it.
  ASSERT_TRUE(settled(*s));
  s->destroy();
  std::vector<std::string> taijutsu { "skill_2",  "skill_7",  "skill_9",  "skill_12", "skill_25", "skill_28",
                                      "skill_31", "skill_38", "skill_40", "skill_2",  "skill_7",  "skill_9" };
  Character::character_skills = owned(taijutsu, taijutsu.size()) + ",skill_4004";
  s = open();
  ASSERT_TRUE(s);
  click(s->part("element_mc3"));
  ASSERT_TRUE(settled(*s));
  EXPECT_EQ(s->totalPage(), 2);
  click(s->part("btn_next"));
  ASSERT_TRUE(settled(*s));
  EXPECT_EQ(s->totalPage(), 1);
  EXPECT_EQ(s->currentPage(), 1);
  EXPECT_EQ(s->part<TextField>("txt_page")->text(), "1/1");
  EXPECT_EQ(std::count(s->typeList(6).begin(), s->typeList(6).end(), "skill_4004"), 0);
}

// The skill whose movie holds its icon and no clip of its id (fixtures/art/SkillPages.cpp, CLIPLESS_SKILL).
constexpr const char* CLIP_LESS = "skill_63";

// Three skills of the preview's own movies: skills/skill_61 and skill_62 (40 frames, a full-screen wash, two
// clones) and CLIP_LESS.
void addPreviewSkills() {
  SkillLibrary::mergeData(Value::parse(R"([
    { "id": "skill_61", "type": 1, "name": "Twin Gale", "level": 1, "damage": 10, "cp_cost": 5, "cooldown": 2,
      "description": "", "anims": { "fullscreen": { "add": 10, "remove": 30, "scale": 2.5 }, "bunshin": [12, 20] } },
    { "id": "skill_62", "type": 1, "name": "Last Gale", "level": 1, "damage": 10, "cp_cost": 5, "cooldown": 2,
      "description": "", "anims": { "fullscreen": { "add": 10, "remove": 39 } } },
    { "id": "skill_63", "type": 1, "name": "Still Gale", "level": 1, "damage": 10, "cp_cost": 5, "cooldown": 2,
      "description": "" }
  ])"));
}

TEST_F(SkillPageTest, ThePreviewRunsItsFrameActionsFrameByFrame) {
  // The last preview is of a movie without its skill's clip: the fixture's movie must be one.
  auto clipLess =
      platform::movie::Movie::loadFile(std::string(DW_BINARY_DIR) + "/content/skills/" + CLIP_LESS + ".dwm");
  ASSERT_TRUE(clipLess.movie) << clipLess.error;
  ASSERT_FALSE(clipLess.movie->hasClass(CLIP_LESS)) << "the fixture's skill without a clip has one";
  addPreviewSkills();
  Character::character_element_1 = "1";
  Character::character_skills = std::string("skill_61,skill_62,") + CLIP_LESS;
  Character::is_stickman = false;
  auto s = open();
  ASSERT_TRUE(s);
  EXPECT_FALSE(s->part("btn_preview")->visible()) << "no detail, no preview";
  auto play = [&](int c) {
    click(s->cell(c));
    click(s->part("btn_preview"));
    EXPECT_TRUE(overlayUp());
    return until([&] { return s->previewClip() != nullptr && !overlayUp(); });
  };
  ASSERT_TRUE(play(0));
  auto clip = s->previewClip();
  auto player = s->previewPlayer();
  EXPECT_TRUE(s->part("preview")->visible());
  EXPECT_LT(clip->scaleX(), 0) << "mirrored, as the player's side stands";
  EXPECT_EQ(clip->scaleX(), -clip->scaleY());
  // One frame a tick of the stage.
  auto reach = [&](int frame) {
    for (int ticks = 0; ticks < 200 && clip->currentFrame() != frame; ++ticks) stage->tick();
    return clip->currentFrame() == frame;
  };
  auto onHost = [&] {
    return player->fullScreenLayer() && player->fullScreenLayer()->parent() == shell->loader().get();
  };
  const size_t dressed = player->outfitBuilders().size();
  EXPECT_EQ(dressed, 1u) << "the figure wears the character's outfit";
  // Frames counted from 1: the effect at 11 (add 10) at a whole scale, the clones at 13 and 21, off at 31.
  ASSERT_TRUE(reach(10));
  EXPECT_FALSE(onHost());
  ASSERT_TRUE(reach(11));
  ASSERT_TRUE(onHost());
  EXPECT_EQ(player->fullScreenLayer()->scaleX(), 2) << "2.5 is cut to 2";
  ASSERT_TRUE(reach(12));
  EXPECT_EQ(player->outfitBuilders().size(), dressed);
  ASSERT_TRUE(reach(13));
  EXPECT_EQ(player->outfitBuilders().size(), dressed + 1) << "the first clone is dressed";
  ASSERT_TRUE(reach(21));
  EXPECT_EQ(player->outfitBuilders().size(), dressed + 2);
  ASSERT_TRUE(reach(31));
  EXPECT_FALSE(onHost());
  // After the last frame it waits at frame 1; replay plays from frame 2.
  ASSERT_TRUE(reach(1));
  stage->tick();
  EXPECT_EQ(clip->currentFrame(), 1);
  EXPECT_FALSE(clip->isPlaying());
  click(s->part("preview.replayBtn"));
  EXPECT_EQ(clip->currentFrame(), 2);
  // Leaving while the effect covers the screens takes it off the host.
  ASSERT_TRUE(reach(15));
  ASSERT_TRUE(onHost());
  auto layer = player->fullScreenLayer();
  click(s->part("preview.exitBtn"));
  EXPECT_EQ(layer->parent(), nullptr);
  EXPECT_FALSE(s->part("preview")->visible());
  EXPECT_EQ(s->previewClip(), nullptr);

  // A removal on the last frame takes that frame's action: the effect leaves there.
  ASSERT_TRUE(play(1));
  clip = s->previewClip();
  player = s->previewPlayer();
  ASSERT_TRUE(reach(11));
  EXPECT_TRUE(onHost());
  EXPECT_EQ(player->fullScreenLayer()->scaleX(), 2) << "no scale: 2";
  ASSERT_TRUE(reach(40));
  EXPECT_FALSE(onHost());

  // A movie without the skill's clip: the overlay comes down, the page says so once and goes on.
  click(s->part("preview.exitBtn"));
  const size_t told = shell->messages.size();
  click(s->cell(2));
  click(s->part("btn_preview"));
  ASSERT_TRUE(until([&] { return !overlayUp(); }));
  ASSERT_EQ(shell->messages.size(), told + 1) << "the preview of " << CLIP_LESS << " says it is unavailable";
  EXPECT_EQ(LAST_OF(shell->messages), SkillInventory::PREVIEW_UNAVAILABLE);
  EXPECT_EQ(s->previewClip(), nullptr);
}

TEST_F(SkillPageTest, TheDefenseSetupEditsTheStoredPresetAndGivesTheShellItsRecordBack) {
  Character::localStore = store;
  Character::character_element_1 = "1";
  Character::character_skills = owned(wind, 7);
  // Two entries of one id: the first counts; its id is a text.
  PresetData::presetCallback = Value::parse(R"({ "status": 1, "active": 3, "presets": [
    { "id": "3", "name": "Wall", "skills": "skill_19,skill_47" }, { "id": 3, "name": "Echo", "skills": "skill_48" } ]})");
  PresetData::preset_id_edit = 3;
  PresetData::preset_skill = "skill_19,skill_47";
  // The preset screen is the shell's external screen.
  struct PresetScreen : Destroyable {
    void destroy() override {}
  };
  std::shared_ptr<void> presetController = std::static_pointer_cast<Destroyable>(std::make_shared<PresetScreen>());
  shell->extContent = presetArt;
  shell->extClassLoaded = presetController;
  auto s = open();
  ASSERT_TRUE(s);
  auto button = s->defenseButton();
  ASSERT_TRUE(button);
  const auto previewBox = s->part("btn_preview")->getBounds(page.get());
  EXPECT_EQ(button->x(), previewBox.x + previewBox.width + 14);
  EXPECT_EQ(button->width() >= 160, true);

  // The page's unsaved list is not what the setup edits.
  click(childOf(s->cell(4), "btn_equip_skill"));
  auto controller = [&] {
    return std::dynamic_pointer_cast<AutoBattlePanel>(std::static_pointer_cast<Destroyable>(shell->extClassLoaded));
  };
  click(button);
  ASSERT_TRUE(until([&] { return controller() != nullptr; }));
  auto panel = controller();
  EXPECT_TRUE(panel->defense());
  EXPECT_EQ(panel->order(), (std::vector<std::string> { "skill_19", "skill_47" }));
  EXPECT_TRUE(Character::defense_setup_request.is_null()) << "the setup screen took the request";
  EXPECT_TRUE(s->holdsShellRecord());

  // Two saves: the second replaces the first in the preset's `ai`, on the first entry of the id only.
  click(panel->part("skill_0"));
  click(panel->part("skill_1"));
  click(panel->part("btn_save"));
  EXPECT_EQ(ITEM_OF(PresetData::presetCallback["presets"], 0)["ai"]["order"], Value::array({ "skill_47", "skill_19" }));
  click(panel->part("btn_fallback"));
  click(panel->part("btn_save"));
  const Value& ai = ITEM_OF(PresetData::presetCallback["presets"], 0)["ai"];
  EXPECT_EQ(ai["fallback"], Value(2));
  EXPECT_EQ(ai["order"], Value::array({ "skill_47", "skill_19" }));
  EXPECT_EQ(platform::toString(ai["skills"]), "skill_19,skill_47");
  EXPECT_FALSE(platform::has(ITEM_OF(PresetData::presetCallback["presets"], 1), "ai"));
  EXPECT_TRUE(Character::auto_cfg.is_null()) << "the player's own set is not touched";

  // Closing gives the shell back its record of the preset screen.
  click(panel->part("btn_close"));
  EXPECT_EQ(shell->extContent, presetArt);
  EXPECT_EQ(shell->extClassLoaded, presetController);
  EXPECT_FALSE(s->holdsShellRecord());

  // The next preset fetch knows nothing of the setup; the setup screen kept it.
  ITEM_OF(PresetData::presetCallback["presets"], 0).erase("ai");
  click(button);
  ASSERT_TRUE(until([&] { return controller() != panel && controller() != nullptr; }));
  EXPECT_EQ(controller()->order(), (std::vector<std::string> { "skill_47", "skill_19" }));
  EXPECT_EQ(controller()->fallback(), 2);
  // A close after the page has gone changes nothing of the shell's record.
  s->destroy();
  s = nullptr;
  click(controller()->part("btn_close"));
  EXPECT_EQ(shell->extContent, nullptr);

  // Opened again, the page has one button.
  s = open();
  ASSERT_TRUE(s);
  int buttons = 0;
  for (const auto& child : page->children()) buttons += child->name() == "btn_defense_setup";
  EXPECT_EQ(buttons, 1);
  Character::localStore = nullptr;
}

}  // namespace
}  // namespace dw::test

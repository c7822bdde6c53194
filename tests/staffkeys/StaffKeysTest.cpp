// The staff keys in the client as the program builds it, for a staff account (type 99) in the village. A staff
// build (DW_DEBUG_TOOLS; test_staffkeys_staff is this test built with the staff program's parts) opens the QARV
// mission test on F1, the triple-boss battle test on F11 and a tutorial dialogue test panel on F9, and refuses the
// skill position lab on F8 outside a battle. Any other build has none of it: not even a switch turned on by hand
// reaches a staff tool.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "../road/RoadScript.h"
#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleVars.h"
#include "Combat/Combatant.h"
#include "Combat/HealthManager.h"
#include "Storage/Character.h"
#include "Storage/SkillLibrary.h"
#include "platform/display/Event.h"
#include "shell/main.h"
#include "support/FeedbackFixture.h"
#if DW_DEBUG_TOOLS
#include "events/SlotMachineEvent.h"
#include "platform/display/TextField.h"
#include "staff/BattlePerf.h"
#include "staff/CombatInspector.h"
#include "staff/EncyTagger.h"
#include "staff/FpsOverlay.h"
#include "staff/PositionLab.h"
#include "staff/TalentLab.h"
#include "staff/TalentLogoLabTool.h"
#include "tools/TalentLogoLab.h"
#endif

namespace dw::test {
namespace {

using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;

size_t countNamed(const DisplayObjectContainer& root, std::string_view name) {
  size_t n = 0;
  for (const auto& child : root.children()) {
    if (child->name() == name) ++n;
    if (auto* inner = dynamic_cast<DisplayObjectContainer*>(child.get())) n += countNamed(*inner, name);
  }
  return n;
}

const std::string REFUSED = "[PosLab] Enter a battle first (Encyclopedia \u2192 Enemy \u2192 Battle)";

TEST(StaffKeys, OpenTheStaffToolsOnlyInAStaffBuild) {
  auto run = playRoad("staff-keys.txt", { "village.png", "qarv-mission-test.png", "triple-boss-test.png",
                                          "tutorial-dialogue-test.png", "position-lab-refused.png" });
  ASSERT_TRUE(run);
  auto shell = run->app->document();
  ASSERT_TRUE(shell);
  EXPECT_EQ(Character::account_type, 99) << "the staff account is signed in";
  auto& stage = run->app->stage();
  std::vector<std::string> notices;
  feedback_test::collectNotices(stage, notices);
  const bool refused = std::find(notices.begin(), notices.end(), REFUSED) != notices.end();
#if DW_DEBUG_TOOLS
  EXPECT_TRUE(Character::DEBUG_TOOLS) << "a staff build turns the switch on";
  EXPECT_EQ(countNamed(stage, "debugQarvOverlay"), 1u);
  EXPECT_EQ(countNamed(stage, "tripleBossTest"), 1u);
  EXPECT_EQ(countNamed(stage, "tutorialDebugPanel"), 1u);
  EXPECT_TRUE(refused);
  EXPECT_EQ(countNamed(stage, "skillPositionLab"), 0u);
#else
  EXPECT_FALSE(Character::DEBUG_TOOLS) << "nothing turns the switch on";
  // Even with the switch on by hand, the keys reach no staff tool.
  Character::DEBUG_TOOLS = true;
  for (uint32_t key = 112; key <= 123; ++key) {
    platform::display::KeyboardEvent down(std::string(platform::display::KeyboardEvent::KEY_DOWN), key);
    stage.dispatchEvent(down);
  }
  Character::DEBUG_TOOLS = false;
  EXPECT_FALSE(refused);
  notices.clear();
  feedback_test::collectNotices(stage, notices);
  for (const char* tool : { "debugQarvOverlay", "tripleBossTest", "tutorialDebugPanel", "skillPositionLab" })
    EXPECT_EQ(countNamed(stage, tool), 0u) << tool;
  EXPECT_EQ(std::find(notices.begin(), notices.end(), REFUSED), notices.end());
#endif
}

#if DW_DEBUG_TOOLS
// The skill test lab of a staff build over a practice battle (fixtures/scripts/skill-test-lab.txt): opened by F8, the
// art of a skill replayed and nudged, the first catalogue skill cast, closed by F8 again; then the frame-rate overlay
// (F12), the battle performance bisector (F3) and the combat display inspector (F4) over the same battle.
TEST(StaffKeys, TheSkillTestLabOpensOverAPracticeBattleAndClosesOnItsKey) {
  // The staff tools' overlays are one each per program: none left open by an earlier road of this program.
  staff::TalentLab::hide();
  staff::FpsOverlay::hide();
  staff::BattlePerf::reset();
  staff::CombatInspector::hide();
  const std::string talentsBefore = "";  // the staff account has no talents of its own
  auto run =
      playRoad("skill-test-lab.txt", { "skill-test-lab.png", "skill-test-lab-effects.png", "skill-test-lab-closed.png",
                                       "battle-fps-overlay.png", "battle-perf-restored.png", "combat-inspector.png",
                                       "talent-lab.png", "talent-logo-lab.png" });
  ASSERT_TRUE(run);
  EXPECT_EQ(countNamed(run->app->stage(), "skillPositionLab"), 0u);
  EXPECT_FALSE(BattleVars::DEBUG_BUFF_DEBUFF_DISPLAY) << "the effect pills' setting from before the lab";
  // The cast of "+1" was real: the practice enemy took its damage.
  auto battle = BattleManager::getBattle();
  ASSERT_TRUE(battle) << "the lab leaves the battle running";
  auto foe = battle->getUnit("enemy", 0);
  ASSERT_TRUE(foe && foe->health_manager);
  EXPECT_LT(foe->health_manager->getCurrentHP(), foe->health_manager->max_hp);
  // The effect editor had the server's catalogue: the row added to the cast skill took its first effect, 3 turns,
  // and APPLY LIVE wrote it into the live game data.
  const auto ids = SkillLibrary::getAllIds();
  ASSERT_FALSE(ids.empty());
  const auto source = staff::PositionLab::resolveEffectSource(ids.front());
  ASSERT_TRUE(source.effects.is_array()) << source.source;
  ASSERT_FALSE(source.effects.empty()) << source.source;
  const platform::Value& added = source.effects.back();
  EXPECT_EQ(platform::getString(added, "effect"), "damage_increase") << ids.front() << " " << source.source;
  EXPECT_EQ(platform::getString(added, "effect_name"), "Damage");
  EXPECT_EQ(platform::toInt(platform::at(added, "duration")), 3);
  // F12 showed the frame-rate overlay and hid it; seven F3 presses came back to the bisector's mode 0.
  EXPECT_FALSE(staff::FpsOverlay::isVisible());
  EXPECT_EQ(staff::BattlePerf::mode(), 0);
  ASSERT_TRUE(staff::BattlePerf::label());
  EXPECT_EQ(staff::BattlePerf::label()->text(), "PERF F3 [0/6]  OFF (all restored)\n(read F12 max-ms / slow)");
  // F4 showed the combat display inspector over the battle and hid it; its reports stayed in its log.
  EXPECT_FALSE(staff::CombatInspector::isVisible());
  const std::string log = readFileBytes(run->start.storage() / staff::CombatInspector::LOG_FILE);
  EXPECT_EQ(log.rfind("COMBAT INSPECTOR (F4)   mem ", 0), 0u) << log;
  const size_t participants = log.find("\nPARTICIPANTS  (play/f/label = idle-anim state; cache=Y+anim>0 = thrash)\n");
  EXPECT_NE(participants, std::string::npos) << log;
  EXPECT_NE(log.find("\n  charMc_0      vis=Y play=", participants), std::string::npos) << "the player's unit holder\n"
                                                                                        << log;
  EXPECT_TRUE(log.ends_with("\n\n\n")) << "each report ends with its line break and two empty lines";
  // The talent lab closed again, the character's own talents given back.
  EXPECT_FALSE(staff::TalentLab::isVisible());
  EXPECT_EQ(Character::character_talent_skills, talentsBefore);
  // The action bar drew the bloodline logo of the family the talent lab put on ("steel", the last of the three
  // talents with a logo); the talent logo lab took it and "]" stepped it round to the first, where "=" added 0.01 to
  // both scales of the fitted 0.5667 and Down moved it a pixel (20 twentieths) down.
  ASSERT_EQ(TalentLogoLab::attached().size(), 1u);
  EXPECT_EQ(TalentLogoLab::table(), "COMBAT");
  EXPECT_EQ(TalentLogoLab::currentId(), "ember");
  auto band = staff::TalentLogoLabTool::band();
  ASSERT_TRUE(band);
  EXPECT_EQ(band->stage(), &run->app->stage());
  EXPECT_EQ(staff::TalentLogoLabTool::readout()->text(),
            "TALENT LOGO LAB [COMBAT]  slot 1/1   talent 1/3  id=ember\n"
            "[ ]=prev/next TALENT  TAB=slot  arrows=move  +/-=scale  Q/E=rotate  R=reset  P=print  A=auto(OFF)  "
            "F=pixelfit(ON)\n"
            "PANEL.COMBAT   \"ember\":[0.5767,0,0,0.5767,0,20],");
}
#endif

#if DW_DEBUG_TOOLS
// The texts shown below the object, each once, in drawing order.
void shownTexts(const DisplayObject& object, std::vector<std::string>& out) {
  if (!object.visible()) return;
  if (auto* field = dynamic_cast<const platform::display::TextField*>(&object)) out.push_back(field->text());
  if (auto* container = dynamic_cast<const DisplayObjectContainer*>(&object))
    for (const auto& child : container->children()) shownTexts(*child, out);
}

bool anyStartsWith(const std::vector<std::string>& texts, std::string_view start) {
  return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.rfind(start, 0) == 0; });
}

// The two tools with a switch of their own, switched on by a staff account's keys in the staff build
// (fixtures/scripts/staff-switches.txt): the icon lab on the slot screen's help sheet, an icon picked, sized and
// moved; the tagger on the item browser, a clicked item named in it and marked on the server by T.
TEST(StaffKeys, TheTaggerAndTheIconLabAreSwitchedOnByTheirKeys) {
  SlotMachineEvent::ICON_LAB = false;
  staff::EncyTagger::ENABLED = false;
  std::map<std::string, std::vector<std::string>> texts;
  auto run = playRoad("staff-switches.txt",
                      { "icon-lab-on.png", "icon-lab-help.png", "icon-lab-moved.png", "tagger-on.png",
                        "tagger-item.png", "tagger-marked.png" },
                      [&](const std::string& picture, RoadRun& run) { shownTexts(run.app->stage(), texts[picture]); });
  ASSERT_TRUE(run);
  EXPECT_TRUE(SlotMachineEvent::ICON_LAB);
  EXPECT_TRUE(staff::EncyTagger::ENABLED);
  EXPECT_TRUE(anyStartsWith(texts["icon-lab-help.png"], "ICON LAB  -  click an icon")) << "the sheet carries the lab";
  // The picked icon's line: its id, its size and its offset.
  bool picked = false;
  for (const std::string& t : texts["icon-lab-moved.png"])
    if (t.rfind("ICON LAB  ", 0) == 0 && t.find(" size x") != std::string::npos &&
        t.find(" move [") != std::string::npos)
      picked = true;
  EXPECT_TRUE(picked);
  // The item browser carries the tagger: the clicked item's id, then its mark.
  const auto& item = texts["tagger-item.png"];
  EXPECT_TRUE(anyStartsWith(item, "items:  wpn_")) << "the tagger names the clicked weapon";
  bool marked = false;
  for (const std::string& t : texts["tagger-marked.png"])
    if (t.rfind("items:  wpn_", 0) == 0 && t.find("[TAGGED]") != std::string::npos) marked = true;
  EXPECT_TRUE(marked) << "T marked the item on the server";
  SlotMachineEvent::ICON_LAB = false;
  staff::EncyTagger::ENABLED = false;
}
#endif

// The program itself: a staff build's carries the tools' code, any other build's none of it (their types' mangled
// names are in the program exactly when their code is).
TEST(StaffKeys, TheProgramCarriesTheStaffToolsOnlyInAStaffBuild) {
  std::ifstream in(DW_CLIENT_PROGRAM, std::ios::binary);
  ASSERT_TRUE(in) << "build the duskwarden target";
  const std::string program((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const char* text : { "5staff15QarvMissionTest", "5staff14TripleBossTest", "5staff18TutorialDebugPanel",
                            "5staff11PositionLab", "5staff15CombatInspector" }) {
#if DW_DEBUG_TOOLS
    EXPECT_NE(program.find(text), std::string::npos) << text;
#else
    EXPECT_EQ(program.find(text), std::string::npos) << text;
#endif
  }
}

}  // namespace
}  // namespace dw::test

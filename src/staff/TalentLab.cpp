/*
 * Steps through talent families and puts the chosen one on the lead unit of the running battle,
 * with a text overlay that shows the choice. Showing the lab creates one state object, reads the
 * family lists and listens for keys on the stage. A key changes the mode, index or level, applies
 * the family at once and redraws the text. The first apply remembers the real talents, and
 * restoring writes them back through the same function that applied the test ones. Hiding restores
 * first and then drops the state.
 */
#include "staff/TalentLab.h"

#include <exception>

#include "Combat/ActionsManager.h"
#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/CharacterManager.h"
#include "Combat/Combatant.h"
#include "Storage/Character.h"
#include "Storage/GameData.h"
#include "Storage/SkillLevelTables.h"
#include "Storage/SkillTreeTexts.h"
#include "com/utils/DisplayNames.h"
#include "platform/display/Stage.h"
#include "shell/main.h"
#include "staff/LabKit.h"

namespace dw::staff {

using platform::display::KeyboardEvent;

namespace {

constexpr uint32_t KEY_TAB = 9, KEY_LEFT = 37, KEY_UP = 38, KEY_RIGHT = 39, KEY_DOWN = 40, KEY_R = 82;

// The lab's whole state, which lives from show to hide: a null g_lab means that the lab is closed.
// The two lists are indexed by mode, 0 for extreme and 1 for secret.
struct Lab {
  std::shared_ptr<TextField> text;
  std::weak_ptr<platform::display::Stage> stage;
  platform::display::EventListenerId keyListener { 0 };
  std::array<std::vector<TalentLab::Family>, 2> lists;
  int mode { 0 }, index { 0 }, level { TalentLab::MAX_LEVEL };
  std::string note;
  // Both are empty while the real talents are in place. The first apply fills them and restore
  // empties them again.
  std::optional<std::string> rememberedSkills;
  std::optional<std::array<std::string, 3>> rememberedFamilies;
};
std::unique_ptr<Lab> g_lab;

// Reads both kinds of family from the shop data. A missing shop gives two empty lists, and a kind
// that is no array leaves its own list empty. Skill numbers start at 1: a family "x" with a count
// of 2 looks up "talent_x_skill_1" and "talent_x_skill_2".
std::array<std::vector<TalentLab::Family>, 2> readLists() {
  std::array<std::vector<TalentLab::Family>, 2> lists;
  auto shop = GameData::get("talent_shop");
  if (!shop) return lists;
  const char* kinds[] = { "extreme", "secret" };
  for (size_t k = 0; k < 2; ++k) {
    const Value& families = platform::at(*shop, kinds[k]);
    if (!families.is_array()) continue;
    for (const Value& row : families) {
      TalentLab::Family family { platform::getString(row, "id"), {}, {} };
      const int count = platform::getInt(row, "skill");
      for (int n = 1; n <= count; ++n) {
        auto entry =
            TalentSkillDescriptions::getTalentSkillDescriptions("talent_" + family.id + "_skill_" + std::to_string(n));
        // A skill without a description or id is left out of both vectors, so skills[i] and
        // names[i] stay a pair.
        if (!entry || !platform::has(*entry, "talent_skill_id")) continue;
        family.skills.push_back(platform::getString(*entry, "talent_skill_id"));
        family.names.push_back(platform::getString(*entry, "talent_skill_name"));
      }
      lists[k].push_back(std::move(family));
    }
  }
  return lists;
}

struct Lead {
  std::shared_ptr<Combatant> unit;
  CharacterManager* manager { nullptr };
};
// Looks the unit up afresh for each use, because the battle may have ended since the last key.
// Without a battle, a first player or that player's two managers, or when the lookup throws, the
// result is empty. The raw manager pointer belongs to the unit, which the returned Lead holds.
Lead leadUnit() {
  try {
    auto battle = BattleManager::getBattle();
    if (!battle || battle->character_team_players.empty()) return {};
    auto unit = battle->character_team_players.front();
    if (!unit || !unit->actions_manager || !unit->character_manager) return {};
    return { unit, unit->character_manager.get() };
  } catch (const std::exception&) { return {}; }
}

// The one way talents are written, for testing and for restoring. The record's string is set even
// without a unit. With a unit, its loadout and talent map are set before the actions manager
// reloads, so that the reload comes after the new data.
void write(const Lead& lead, const std::string& skills, const std::array<std::string, 3>& families) {
  Character::character_talent_skills = skills;
  if (!lead.unit) return;
  lead.manager->setTalentLoadout(skills, families);
  lead.manager->refillTalentMap(skills);
  lead.unit->actions_manager->reloadTalentsOnly();
}

void restore() {
  if (!g_lab || !g_lab->rememberedSkills) return;
  const Lead lead = leadUnit();
  // The player record's string comes back in every case; the unit's loadout when there is one.
  write(lead, *g_lab->rememberedSkills, g_lab->rememberedFamilies.value_or(std::array<std::string, 3> {}));
  g_lab->rememberedSkills.reset();
  g_lab->rememberedFamilies.reset();
}

void apply() {
  Lab& lab = *g_lab;
  const Lead lead = leadUnit();
  if (!lead.unit) {
    lab.note = "not in a battle";
    return;
  }
  const auto& list = lab.lists[static_cast<size_t>(lab.mode)];
  if (list.empty()) return;
  // Taken only before the first change. A snapshot on a later key would remember the lab's own
  // test talents as the real ones.
  if (!lab.rememberedSkills) {
    lab.rememberedSkills = Character::character_talent_skills;
    lab.rememberedFamilies =
        std::array<std::string, 3> { lead.manager->getTalentType(1), lead.manager->getTalentType(2),
                                     lead.manager->getTalentType(3) };
  }
  const TalentLab::Family& family = list[static_cast<size_t>(lab.index)];
  std::string skills;
  int lacking = 0;
  for (const std::string& id : family.skills) {
    // A skill goes on at the highest level it has data for: with the lab at 10 and data up to 5,
    // it is written as "id:5". Skills without data are left out and counted for the note.
    const int cap = TalentLab::levelCap(id, lab.level);
    if (cap <= 0) {
      ++lacking;
      continue;
    }
    skills += (skills.empty() ? "" : ",") + id + ":" + std::to_string(cap);
  }
  std::array<std::string, 3> families {};
  // The family takes the first place for extreme and the second for secret. The other two stay
  // empty, so the unit carries one family at a time during a test.
  families[lab.mode == 0 ? 0 : 1] = family.id;
  write(lead, skills, families);
  lab.note = "applied " + family.id;
  if (lacking) lab.note += "  (" + std::to_string(lacking) + " skill(s) have no level data)";
}

void redraw() {
  if (!g_lab || !g_lab->text) return;
  g_lab->text->setText(TalentLab::readout());
  // On top of what the key's swap put on the stage (the logo-fitting lab's band, when the bloodline logo was drawn).
  if (auto* stage = g_lab->text->stage()) stage->addChild(g_lab->text);
}

}  // namespace

int TalentLab::levelCap(const std::string& skillId, int level) {
  // Counts down from the wanted level, so gaps in the table do no harm: with data for 1, 2 and 4,
  // level 3 gives 2. A level below 1 gives 0 without a lookup.
  for (int l = level; l >= 1; --l)
    if (TalentSkillLevel::hasLevel(skillId, Field(l))) return l;
  return 0;
}

std::string TalentLab::readout() {
  if (!g_lab) return "";
  const Lab& lab = *g_lab;
  const auto& list = lab.lists[static_cast<size_t>(lab.mode)];
  std::string text = std::string("TALENT LAB   [ ") + (lab.mode == 0 ? "EXTREME" : "SECRET") + " ]   " +
                     std::to_string(lab.index + 1) + "/" + std::to_string(list.size()) + "   level " +
                     std::to_string(lab.level);
  if (list.empty()) return text + "\nno families in talent_shop";
  const Family& family = list[static_cast<size_t>(lab.index)];
  text += "\nfamily " + family.id;
  for (size_t i = 0; i < family.skills.size(); ++i) {
    const int cap = levelCap(family.skills[i], lab.level);
    // For a lab level of 10, a cap of 0 reads "NO LEVEL DATA", 5 reads "L5 (capped)" and 10 reads
    // "L10".
    text += "\n  " + family.skills[i] + "  " + family.names[i] + "  " +
            (cap == 0          ? std::string("NO LEVEL DATA")
             : cap < lab.level ? "L" + std::to_string(cap) + " (capped)"
                               : "L" + std::to_string(cap));
  }
  if (!lab.note.empty()) text += "\n> " + lab.note;
  return text +
         "\n<- -> family   TAB extreme/secret   up/dn level   R restore   F9 close\nswap between turns, not mid-animation";
}

bool TalentLab::onKey(uint32_t keyCode) {
  if (!g_lab) return false;
  Lab& lab = *g_lab;
  const int size = static_cast<int>(lab.lists[static_cast<size_t>(lab.mode)].size());
  switch (keyCode) {
    case KEY_LEFT:
    case KEY_RIGHT:
      if (size > 0) {
        // Adding the size before the remainder keeps the index from going negative: Left from 0 in
        // a list of 4 gives (0 - 1 + 4) % 4 = 3. The check above keeps out a division by zero.
        lab.index = (lab.index + (keyCode == KEY_LEFT ? -1 : 1) + size) % size;
        apply();
      }
      break;
    case KEY_UP:
      lab.level = std::min(lab.level + 1, MAX_LEVEL);
      apply();
      break;
    case KEY_DOWN:
      lab.level = std::max(lab.level - 1, 1);
      apply();
      break;
    case KEY_TAB:
      lab.mode = 1 - lab.mode;
      // The two lists can differ in length, so an index from one might lie past the end of the
      // other.
      lab.index = 0;
      apply();
      break;
    case KEY_R:
      restore();
      lab.note = "restored real loadout";
      break;
    // An unknown key returns before the redraw, and the stage listener then lets the event go on
    // to other handlers.
    default: return false;
  }
  redraw();
  return true;
}

void TalentLab::toggle(main& shell) {
  if (isVisible())
    hide();
  else
    show(shell);
}

void TalentLab::show(main& shell) {
  auto stage = shell.stage();
  if (g_lab || !stage) return;
  g_lab = std::make_unique<Lab>();
  g_lab->stage = stage;
  g_lab->lists = readLists();
  g_lab->text = labkit::overlayText("talentLab", 6, 6, 13);
  stage->addChild(g_lab->text);
  g_lab->keyListener = stage->addEventListener(
      KeyboardEvent::KEY_DOWN,
      [](Event& e) {
        auto* key = dynamic_cast<KeyboardEvent*>(&e);
        if (!key || !onKey(key->keyCode)) return;
        // A key the lab used goes no further. With the listener's high priority, this keeps
        // handlers of lower priority from acting on the same key.
        e.stopImmediatePropagation();
        e.preventDefault();
      },
      false, KEY_PRIORITY);
  redraw();
}

void TalentLab::hide() {
  if (!g_lab) return;
  // Must run while g_lab is still set, since restore reads the remembered talents from it. After
  // the move below, the lab already counts as closed while its listener and text are removed.
  restore();
  std::unique_ptr<Lab> lab = std::move(g_lab);
  if (auto stage = lab->stage.lock(); stage && lab->keyListener) stage->removeEventListener(lab->keyListener);
  if (lab->text) lab->text->removeFromParent();
}

bool TalentLab::isVisible() { return g_lab != nullptr; }

std::shared_ptr<TextField> TalentLab::field() { return g_lab ? g_lab->text : nullptr; }

}  // namespace dw::staff

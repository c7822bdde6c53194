// The six skill buttons of the pet page: the fill from the selected pet's movie and catalogue row, the tooltips,
// the on/off switches of the loadout and learning a skill.
#include <string>

#include "Storage/Character.h"
#include "Storage/OwnedList.h"
#include "Storage/PetInfo.h"
#include "Storage/SkillTreeTexts.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "components/LoadoutKit.h"
#include "gear/PetInventory.h"
#include "gear/PresetData.h"
#include "platform/display/Event.h"
#include "platform/display/Filters.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/movie/ClassSpace.h"
#include "shell/ToolTip.h"
#include "shell/main.h"

namespace dw {

using namespace platform::display;
using loadout::brightness;

namespace {

constexpr std::string_view OVER = MouseEvent::MOUSE_OVER;
constexpr std::string_view OUT = MouseEvent::MOUSE_OUT;
// The order ties three things together: entry i is a key of the cost record, a material of the
// character and the text field level_(i + 1) of the learn dialog.
constexpr const char* MATERIALS[] = { "material_01", "material_02", "material_03", "material_04", "material_05" };

// The resulting list is indexed from 0, while buttons and positions count from 1, so the flag of
// position 3 is entry 2.
std::vector<std::string> flagsOf(const std::string& text) { return OwnedList::split(text); }

std::string levelTextName(int position) { return "skill_" + std::to_string(position) + "_lvTxt"; }

}  // namespace

// Gives null outside 1 to SKILLS. The callers below use the result without a check, so they have
// to pass a position in that range.
std::shared_ptr<MovieClip> PetInventory::skillButton(int position) const {
  return position >= 1 && position <= SKILLS ? part<MovieClip>("skill_" + std::to_string(position)) : nullptr;
}

// The handlers capture only the position and look up m_skills when they fire, so showing another
// pet needs no new wiring.
void PetInventory::wireSkillButtons() {
  for (int p = 1; p <= SKILLS; ++p) {
    auto button = skillButton(p);
    // The level text and the added icon lie inside the button; with mouse children off, the button
    // itself stays the target of events over them.
    button->setMouseChildren(false);
    wire(button, [this, p] { clickSkill(p); });
    wire(
        button, [this, p] { showSkillTooltip(p); }, OVER);
    wire(
        button,
        [this] {
          if (m_tooltip) m_tooltip->hide();
        },
        OUT);
  }
  wire("confMC.btn_learn_1", [this] { learnSkill("mc1"); });
  wire("confMC.btn_learn_2", [this] { learnSkill("mc2"); });
  wire("confMC.btn_close", [this] { closeLearnDialog(); });
}

// fillSkills neither removes an earlier icon nor touches buttons past the end of the flags, so
// this has to run before another pet is filled in.
void PetInventory::resetSkills() {
  for (int p = 1; p <= SKILLS; ++p) {
    auto button = skillButton(p);
    SkillButton& state = m_skills[static_cast<size_t>(p - 1)];
    button->gotoAndStop(1);
    if (auto level = button->getChild<TextField>(levelTextName(p))) level->setText("");
    // The state holds the handle to the icon, so the icon must leave the button before the state
    // is overwritten below.
    if (state.icon) state.icon->removeFromParent();
    // Dark is the starting look; fillSkills lifts it to 0 for a learned skill only.
    brightness(*button, DARK);
    button->setFilters({});
    button->setAlpha(1);
    state = SkillButton {};
  }
  m_learnedFlags.clear();
}

// Joins three sources by skill index: the learned flags, the catalogue row's attacks and the
// movie's art. The flags set the length: with 1, 1, 0 the buttons 1 to 3 are considered and the
// others stay as resetSkills left them.
void PetInventory::fillSkills(const std::shared_ptr<MovieClip>& root,
                              const std::shared_ptr<platform::movie::ClassSpace>& classes, const std::string& kind,
                              const std::string& learned, int level) {
  const PetInfo::Ptr row = PetInfo::getPetStats(kind);
  const Value attacks = row ? row->attacks.toValue() : Value();
  const std::vector<std::string> flags = flagsOf(learned);
  // Kept because the tooltips and refreshSkillToggles need the learned flags long after this call.
  m_learnedFlags = learned;
  const bool switchable = selectedIsSwitchable();
  for (size_t s = 0; s < flags.size() && s < static_cast<size_t>(SKILLS); ++s) {
    const int p = static_cast<int>(s) + 1;
    auto button = skillButton(p);
    SkillButton& state = m_skills[s];
    auto icon = GF::getContentChild(root.get(), "Skill_" + std::to_string(s), classes.get());
    if (icon) GF::freezeArt(icon.get());
    const Value& attack = attacks.is_array() && s < attacks.size() ? attacks[s] : platform::nullValue();
    // Without both a catalogue record and art the button gets no data, and skillTooltipText then
    // yields an empty text, so no tooltip appears.
    if (!attack.is_object() || !icon) continue;
    state.data = SkillData { platform::getString(attack, "name"), platform::getString(attack, "level"),
                             platform::getString(attack, "description"), platform::getString(attack, "cooldown") };
    if (auto text = button->getChild<TextField>(levelTextName(p))) text->setText("Lv. " + state.data->level);
    // A learned skill stays on frame 3; the branch for an unlearned one moves the button on to
    // frame 2.
    button->gotoAndStop(3);
    button->addChild(icon);
    state.icon = icon;
    if (flags[s] == "1") {
      brightness(*button, 0);
      // Index 0 is the basic attack, which has no switch even when the pet is switchable.
      if (s >= 1 && switchable) {
        state.action = Action::Switch;
        // Has to follow the level text set above, since an off skill replaces that text with OFF.
        paintSwitch(p, skillOff(static_cast<int>(s)));
      }
    } else {
      button->gotoAndStop(2);
      // The bound is inclusive: an attack of level 10 can be learned when the level passed in is
      // 10, but not at 9.
      if (level >= platform::getInt(attack, "level")) state.action = Action::Learn;
    }
  }
}

// A flag that isn't there counts as on. With the flags 0, 1 index 1 is off, while index 2 lies
// past the end and is on.
bool PetInventory::skillOff(int index) const {
  if (index <= 0) return false;
  const std::vector<std::string> flags = flagsOf(offFlags());
  return static_cast<size_t>(index) < flags.size() && flags[static_cast<size_t>(index)] == "1";
}

// Both branches set the same three things, filters, alpha and level text, so painting one state
// fully undoes the other.
void PetInventory::paintSwitch(int position, bool off) {
  auto button = skillButton(position);
  const SkillButton& state = m_skills[static_cast<size_t>(position - 1)];
  auto text = button->getChild<TextField>(levelTextName(position));
  if (off) {
    ColorMatrixFilter grey;
    // Red, green and blue each become 0.3 R + 0.59 G + 0.11 B. The weights add up to 1, so white
    // stays white, while pure red of 255 turns into about 77 in all three channels. The last row
    // passes alpha through.
    grey.matrix = { 0.3, 0.59, 0.11, 0, 0, 0.3, 0.59, 0.11, 0, 0, 0.3, 0.59, 0.11, 0, 0, 0, 0, 0, 1, 0 };
    button->setFilters({ grey });
    button->setAlpha(OFF_ALPHA);
    if (text) text->setHtmlText("<font color=\"#ff4040\">OFF</font>");
    return;
  }
  button->setFilters({});
  button->setAlpha(1);
  if (text) text->setText("Lv. " + (state.data ? state.data->level : std::string()));
}

// An empty result means there is nothing to show. The switch line at the end is added only for a
// learned skill of a selected pet; others get the plain description.
std::string PetInventory::skillTooltipText(int position) const {
  if (position < 1 || position > SKILLS) return "";
  const SkillButton& state = m_skills[static_cast<size_t>(position - 1)];
  if (!state.data) return "";
  const SkillData& d = *state.data;
  std::string text = d.name + "<br>(Skill)<br><br>Level: " + d.level +
                     "<br><font color=\"#ffcc00\">Cooldown: " + d.cooldown + "</font><br><br>" + d.description;
  const int index = position - 1;
  const std::vector<std::string> flags = flagsOf(m_learnedFlags);
  const bool learned = static_cast<size_t>(index) < flags.size() && flags[static_cast<size_t>(index)] == "1";
  if (!learned || !m_selected.is_object()) return text;
  const std::string where = m_room ? "in this room" : "in Shadow War";
  text += "<br><br>";
  if (index == 0) return text + "<font color=\"#888888\">Basic attack - always on</font>";
  // Without a switch the text names the step that would enable it, and the off flags aren't
  // consulted.
  if (!selectedIsSwitchable())
    return text + "<font color=\"#888888\">" +
           (m_room ? "Equip this pet for the room to switch its skills"
                   : "Save this preset with this pet to switch its skills in Shadow War") +
           "</font>";
  if (skillOff(index)) return text + "<font color=\"#ff4040\">OFF " + where + "</font> - click to turn on";
  return text + "<font color=\"#00aa00\">ON " + where + "</font> - click to turn off";
}

// The text is built at each hover, so it reflects a switch made since the last one.
void PetInventory::showSkillTooltip(int position) {
  const std::string text = skillTooltipText(position);
  if (text.empty() || !m_tooltip) return;
  auto stage = shell().stage();
  if (!stage) return;
  m_tooltip->showFollowing(stage.get(), 350, text);
}

// The stored action alone decides what a click does; fillSkills and refreshSkillToggles keep it in
// step with the pet.
void PetInventory::clickSkill(int position) {
  if (position < 1 || position > SKILLS) return;
  switch (m_skills[static_cast<size_t>(position - 1)].action) {
    case Action::Switch: return switchSkill(position);
    case Action::Learn: return openLearnDialog(position);
    case Action::None: return;
  }
}

// In a room the host flips the skill and the button is repainted at once. For a preset the server
// is asked first and the repaint waits for onToggled. Position 1, the basic attack, is turned
// away.
void PetInventory::switchSkill(int position) {
  if (position < 2 || position > SKILLS) return;
  // The open tooltip still describes the state before the click.
  if (m_tooltip) m_tooltip->hide();
  if (m_room) {
    // The host takes the index from 0, whereas the server call below takes the position from 1.
    if (auto* host = dynamic_cast<RoomPetHost*>(m_host.lock().get())) host->toggleRoomPetSkill(position - 1);
    paintSwitch(position, skillOff(position - 1));
    return;
  }
  // The reply handler gets only the reply, so the position is remembered here for its repaint.
  m_switching = position;
  const bool wasOff = skillOff(position - 1);
  // The last value is the wanted on state, the reverse of the stored flags: a skill that was off
  // sends 1.
  send(SHADOW_WAR,
       Value::array({ PresetData::preset_id_edit, PresetData::preset_pet_saved_id, position, wasOff ? 1 : 0 }),
       &PetInventory::onToggled, "togglePetSkill");
}

void PetInventory::onToggled(const Value& raw) {
  const Reply reply(raw);
  if (reply.ok()) {
    // The whole list from the server replaces the local one, and the paint below reads it rather
    // than assuming the click took effect.
    PresetData::preset_pet_skills_off = reply.text("skills_off");
    // Another pet may have been selected while the call was under way, so the button is painted
    // only if the present one is switchable.
    if (m_switching >= 2 && selectedIsSwitchable()) paintSwitch(m_switching, skillOff(m_switching - 1));
    return;
  }
  // A status above 1 carries a message for the player; any other failure, a missing status
  // included, is shown as an error.
  if (reply.status().value_or(0) > 1) return shell().getNotice(reply.message());
  shell().getError(reply.error());
}

// Recomputes actions and looks without loading art again. Unlearned skills are passed over, so a
// Learn action survives.
void PetInventory::refreshSkillToggles() {
  if (destroyed() || !m_selected.is_object()) return;
  const std::vector<std::string> flags = flagsOf(m_learnedFlags);
  const bool switchable = selectedIsSwitchable();
  for (size_t s = 1; s < static_cast<size_t>(SKILLS) && s < flags.size(); ++s) {
    SkillButton& state = m_skills[s];
    if (flags[s] != "1" || !state.data) continue;
    state.action = switchable ? Action::Switch : Action::None;
    // When the pet can't be switched, the skill is painted as on whatever its flag says.
    paintSwitch(static_cast<int>(s) + 1, switchable && skillOff(static_cast<int>(s)));
  }
}

// --- learning ------------------------------------------------------------------------------------------------------

void PetInventory::openLearnDialog(int position) {
  // A position without a cost entry opens no dialog.
  auto cost = PetLearnRequirements::getSkillRequirements(position);
  if (!cost) return;
  m_learnPosition = position;
  // The same record that fills the dialog is charged in onLearned.
  m_learnCost = *cost;
  auto dialog = part<DisplayObjectContainer>("confMC");
  dialog->setVisible(true);
  auto mc1 = part<DisplayObjectContainer>("confMC.mc1");
  for (int i = 0; i < 5; ++i) {
    // The field names occur twice: directly in the dialog they show what the character owns,
    // inside mc1 what the skill costs.
    const std::string name = "level_" + std::to_string(i + 1);
    if (auto owned = dialog->getChild<TextField>(name))
      owned->setText(std::to_string(Character::getMaterialAmount(MATERIALS[i])));
    if (auto needed = mc1->getChild<TextField>(name)) needed->setText(platform::getString(m_learnCost, MATERIALS[i]));
  }
  if (auto gold = mc1->getChild<TextField>("goldTxt")) gold->setText(platform::getString(m_learnCost, "golds"));
  if (auto tokens = part<DisplayObjectContainer>("confMC.mc2")->getChild<TextField>("tokenTxt"))
    tokens->setText(platform::getString(m_learnCost, "tokens"));
}

void PetInventory::closeLearnDialog() { part("confMC")->setVisible(false); }

// The method mc1 pays with gold and materials, mc2 with tokens. Nothing is deducted here;
// onLearned does that once the server has agreed, using the method remembered below.
void PetInventory::learnSkill(std::string_view method) {
  if (!m_selected.is_object() || m_learnPosition < 2) return;
  m_learnMethod = std::string(method);
  send(PET_SERVICE, Value::array({ m_selected["pet_id"], m_learnPosition, std::string(method) }),
       &PetInventory::onLearned, "learnSkill");
}

void PetInventory::onLearned(const Value& raw) {
  const Reply reply(raw);
  if (reply.ok()) {
    if (m_learnMethod == "mc1") {
      // Gold is stored as text, so it is parsed, reduced and written back: "1500" less a cost of
      // 400 becomes "1100".
      const double gold =
          platform::parseNumber(Character::character_gold.get()) - platform::getNumber(m_learnCost, "golds");
      Character::character_gold = platform::numberToString(gold);
      for (const char* material : MATERIALS)
        if (const int n = platform::getInt(m_learnCost, material); n > 0) Character::removeMaterials(material, n);
    } else {
      Character::account_tokens = Character::account_tokens.get() - platform::getInt(m_learnCost, "tokens");
    }
    closeLearnDialog();
    // The selected record still has the old learned flags, so the selection is dropped before
    // getPets runs.
    m_selected = nullptr;
    selectedSlot = -1;
    getPets();
    return;
  }
  if (reply.status().value_or(0) > 1) return shell().getNotice(reply.message());
  shell().getError(reply.error());
}

}  // namespace dw

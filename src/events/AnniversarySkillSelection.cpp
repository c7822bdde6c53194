#include "events/AnniversarySkillSelection.h"

#include <algorithm>

#include "Storage/Character.h"
#include "Storage/SkillLibrary.h"
#include "com/amf/Reply.h"
#include "com/utils/CreateFilter.h"
#include "com/utils/DisplayNames.h"
#include "components/SkillScreenKit.h"
#include "events/BossEvent.h"
#include "platform/display/TextField.h"
#include "shell/Tolvenhart.h"
#include "shell/ToolTip.h"
#include "shell/main.h"

namespace dw {

using namespace platform::display;

DW_REGISTER_FEATURE(AnniversarySkillSelection::NAME, AnniversarySkillSelection);

namespace {

constexpr std::string_view ROOT = "panelMC";

// Cells hold iconMC.iconHolder, txt_name, txt_dmg, txt_cp, txt_cd, btn_equip_skill and txt_equipped; slots hold
// iconMC.iconHolder and btn_close_slot; the detail card holds iconMC.iconHolder and its six texts.
const PartsTable PARTS = TypedSkillList::pickerParts().add({ { "btn_help" } });
DW_REGISTER_PARTS_UNDER(AnniversarySkillSelection::NAME, ROOT, PARTS);

using skillkit::join;
using skillkit::split;

}  // namespace

// --- opening -------------------------------------------------------------------------------------------------------

AnniversarySkillSelection::AnniversarySkillSelection(main& host, const std::shared_ptr<DisplayObject>& movie)
    : TypedSkillList(host, NAME, Options { .parts = PARTS, .movie = movie, .root = ROOT, .external = true },
                     pickerLayout("anniversarySkills")) {
  part("skillInfoMC")->setVisible(false);
  for (int c = 0; c < CELLS; ++c) cell(c)->setVisible(false);
  // A refused or failed list closes the screen with the server's text.
  call("AnniversaryEvent2026.getJutsus", Value::array(), [this](const Reply& reply) { jutsusReply(reply); },
       { .refused = [this](const Reply& reply) { failed(bossevent::refusalText(reply)); },
         .faulted = [this](const Value&) { failed(UNKNOWN_ERROR); } });
}

AnniversarySkillSelection::~AnniversarySkillSelection() = default;

void AnniversarySkillSelection::failed(std::string_view message) {
  shell().showMessage(message);
  destroy();
}

void AnniversarySkillSelection::jutsusReply(const Reply& reply) {
  m_opened = true;
  showRecords(reply["skills"]);
  wireButtons();
  std::string time;
  const Value& features = platform::at(Character::event_data, "features");
  if (features.is_array())
    for (const Value& entry : features)
      if (platform::getString(entry, "panel") == NAME) {
        time = platform::getString(entry, "time");
        break;
      }
  text("txt_timer", time);
  Tolvenhart::showDynamicTooltip(part("btn_help"), HELP_TEXT);
  setEquipped(split(Character::character_skill_set));
  showList(wholeList());
}

void AnniversarySkillSelection::wireButtons() {
  wire("btn_close", [this] { closePanel(); });
  wireButton(
      part("btn_clear"), [this] { removeAllEquippedSkill(); }, "Reset");
  wireListButtons();
  wireTypeTabs();
}

// --- the shown list, tabs and pages --------------------------------------------------------------------------------

std::string AnniversarySkillSelection::skillTooltip(std::string_view id) { return skillkit::skillTooltip(id, false); }

void AnniversarySkillSelection::removeAllEquippedSkill() {
  if (!m_opened) return;
  // Back to the character-select set; the record follows only once the server has taken a set.
  setEquipped(split(Character::character_skill_set_original));
}

// --- closing -------------------------------------------------------------------------------------------------------

void AnniversarySkillSelection::closePanel() {
  if (!m_opened || covered()) return;
  if (equippedSkill().empty()) return shell().getNotice(EMPTY_SET);
  // A refused or failed save keeps the screen open with the set as it was.
  const std::string list = join(equippedSkill());
  call(
      "CharacterService.equipSkillSet", Value::array({ list }), [this, list](const Reply&) { equipResponse(list); },
      bossevent::toldShort(shell(), { .faulted = [this](const Value&) { shell().showMessage(UNKNOWN_ERROR); } }));
}

void AnniversarySkillSelection::equipResponse(const std::string& list) {
  Character::character_equipped_skills = list;
  Character::character_skill_set = list;
  // The auto-battle preset in force follows the set.
  Character::syncAutoCfg();
  destroy();
}

void AnniversarySkillSelection::teardown() {
  // Only this screen's icon requests and hover texts: the screens beneath keep theirs. The kit has released the art.
  Tolvenhart::clearDynamicTooltip(part("btn_help"));
  resetSkillDetail();
  clearList(m_opened);
  dropRecords();
  m_opened = false;
}

}  // namespace dw

#include "events/AnniversarySkillSelection.h"

#include <algorithm>

#include "Managers/Tolvenhart.h"
#include "Storage/Character.h"
#include "Storage/SkillLibrary.h"
#include "amf/Reply.h"
#include "com/utils/CreateFilter.h"
#include "com/utils/GF.h"
#include "components/SkillScreenKit.h"
#include "events/BossEvent.h"
#include "events/PanelParts.h"
#include "platform/display/TextField.h"
#include "shell/ToolTip.h"
#include "shell/main.h"

namespace dw {

using namespace platform::display;
using platform::Value;

DW_REGISTER_FEATURE(AnniversarySkillSelection::NAME, AnniversarySkillSelection);

namespace {

constexpr std::string_view PANEL = "panelMC.";

std::string inPanel(std::string_view name) { return std::string(PANEL) + std::string(name); }

// Cells hold iconMC.iconHolder, txt_name, txt_dmg, txt_cp, txt_cd, btn_equip_skill and txt_equipped; slots hold
// iconMC.iconHolder and btn_close_slot; the detail card holds iconMC.iconHolder and its six texts.
const PartsTable PARTS =
    PartsTable {}.add(PartsTable {}
                          .rows("item_", AnniversarySkillSelection::CELLS, eventparts::NONE, Screen::Clip)
                          .rows("skill_", AnniversarySkillSelection::SLOTS, eventparts::NONE, Screen::Clip)
                          .add({ { "btn_buff", Screen::Clip },
                                 { "btn_debuff", Screen::Clip },
                                 { "btn_offense", Screen::Clip },
                                 { "btn_defense", Screen::Clip },
                                 { "txt_search", Screen::Text },
                                 { "txt_page", Screen::Text },
                                 { "txt_timer", Screen::Text },
                                 { "skillInfoMC", Screen::Holder },
                                 { "btn_clear", Screen::Holder },
                                 { "btn_close" },
                                 { "btn_help" },
                                 { "btn_search" },
                                 { "btn_clearSearch" },
                                 { "btn_prev" },
                                 { "btn_next" } }),
                      "panelMC");
DW_REGISTER_PARTS(AnniversarySkillSelection::NAME, PARTS);

using skillkit::join;
using skillkit::split;

}  // namespace

// --- opening -------------------------------------------------------------------------------------------------------

AnniversarySkillSelection::AnniversarySkillSelection(main& host, const std::shared_ptr<DisplayObject>& movie)
    : TypedSkillList(&host, NAME, skillkit::containerOf(movie), PARTS, pickerLayout(PANEL, "anniversarySkills")) {
  part(inPanel("skillInfoMC"))->setVisible(false);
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
  text(inPanel("txt_timer"), time);
  Tolvenhart::showDynamicTooltip(part(inPanel("btn_help")), HELP_TEXT);
  setEquipped(split(Character::character_skill_set));
  showList(wholeList());
}

void AnniversarySkillSelection::wireButtons() {
  wire(inPanel("btn_close"), [this] { closePanel(); });
  wireButton(
      part(inPanel("btn_clear")), [this] { removeAllEquippedSkill(); }, "Reset");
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
  // Only this screen's icon requests and hover texts, while its art still holds its holders: the screens beneath
  // keep theirs. The shell hosts the art itself, outside this controller.
  Tolvenhart::clearDynamicTooltip(part(inPanel("btn_help")));
  resetSkillDetail();
  clearList(m_opened);
  dropRecords();
  m_opened = false;
  if (shell().extContent == art()) shell().removeExternalSwfPanel();
  if (auto panel = part<DisplayObjectContainer>(inPanel("skillInfoMC")); panel && panel->parent())
    GF::removeAllChild(panel->parent());
}

}  // namespace dw

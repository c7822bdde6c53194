/*
 * Lets the player pick a preset's skills from those the character owns. The owned ids are first
 * sorted into one list per type, because the tabs, the opening list and the search all draw on
 * these lists. Paging, selection and the equipped slots come from the SkillList base. Changes stay
 * in the page until teardown writes the joined ids to PresetData. A button drawn in code opens the
 * defence setup panel, whose result goes straight into the cached preset record, and the shell's
 * previous external content is put back when that panel closes.
 */
#include "gear/SkillInventory.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "Storage/Character.h"
#include "Storage/DefenseSetupRequest.h"
#include "Storage/SkillLibrary.h"
#include "com/utils/CreateFilter.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/Log.h"
#include "components/SkillPreviewPane.h"
#include "components/SkillScreenKit.h"
#include "gear/PresetData.h"
#include "platform/display/Shape.h"
#include "platform/display/TextField.h"
#include "platform/movie/Movie.h"
#include "shell/PartsTable.h"
#include "shell/PreviewManager.h"
#include "shell/Tolvenhart.h"
#include "shell/ToolTip.h"

namespace dw {

using namespace platform::display;

DW_REGISTER_LOADOUT_PAGE(SkillInventory::NAME, SkillInventory);

namespace {

const PartsTable PARTS =
    PartsTable {
      { "txt_page", Screen::Text },
      { "txt_goToPage", Screen::Text },
      { "txt_search", Screen::Text },
      { "btn_filter", Screen::Holder },
      { "skillInfoMC", Screen::Holder },
      { "preview", Screen::Holder },
      { "preview.skillMc", Screen::Holder },
      { "btn_prev" },
      { "btn_next" },
      { "btn_to_page" },
      { "btn_search" },
      { "btn_clearSearch" },
      { "btn_clear" },
      { "btn_ResetSkill" },
      { "btn_preview" },
      { "btn_close" },
      { "preview.exitBtn" },
      { "preview.replayBtn" },
    }
        .numbered("item_", SkillInventory::CELLS, Screen::Clip)
        .numbered("skill_", SkillInventory::SLOTS, Screen::Clip)
        .numbered("btn_close_slot", SkillInventory::SLOTS, Screen::Object)
        .numbered("element_mc", SkillInventory::TABS, Screen::Clip);
DW_REGISTER_PARTS(SkillInventory::ART, PARTS);

using skillkit::join;
using skillkit::split;

// Returns a reference to the character's own field for tabs 0 to 2; a k other than 0 or 1 gives
// the third.
std::string& elementField(int k) {
  return k == 0   ? Character::character_element_1
         : k == 1 ? Character::character_element_2
                  : Character::character_element_3;
}

// Elements count from 1 and the table from 0, so 2 reads entry 1, "Fire". Numbers outside 1 to 5
// never reach the table.
std::string_view elementName(int element) {
  constexpr std::string_view NAMES[] = { "Wind", "Fire", "Lightning", "Earth", "Water" };
  return element >= 1 && element <= 5 ? NAMES[element - 1] : "No Element";
}

}  // namespace

// --- opening -------------------------------------------------------------------------------------------------------

SkillInventory::SkillInventory(main& host, const std::shared_ptr<MovieClip>& page,
                               const std::shared_ptr<DisplayObject>&)
    : LoadoutPlace(page), SkillList(&host, NAME, page, PARTS, ownedSkills(CELLS, ICON_CONNECTIONS, "presetSkills")) {
  restorePlace(page);
  m_preview = std::make_unique<SkillPreviewPane>(host, events(), part<DisplayObjectContainer>("preview"));
  setOwnedSkillsArray();
  setElementCategory();
  initButton();
  initUI();
  addDefenseSetupButton();
}

SkillInventory::~SkillInventory() = default;

// The library is asked for types "1" upward, stored from index 0. Sets make the membership test
// cheap, as each owned id is tested against every type. An id listed under two types lands in both
// lists.
void SkillInventory::setOwnedSkillsArray() {
  std::array<std::unordered_set<std::string>, TYPES> members;
  for (int t = 0; t < TYPES; ++t)
    for (auto& id : SkillLibrary::getSkillIds(std::to_string(t + 1))) members[t].insert(id);
  for (auto& list : m_lists) list.clear();
  // The owned text's order, a skill owned twice listed twice; a skill of no listed type is left out.
  for (const std::string& id : split(Character::character_skills))
    for (int t = 0; t < TYPES; ++t)
      if (members[t].count(id)) m_lists[t].push_back(id);
}

// Takes the type from 1. The empty list is static so that the returned reference stays valid for a
// type out of range.
const std::vector<std::string>& SkillInventory::typeList(int type) const {
  static const std::vector<std::string> none;
  return type >= 1 && type <= TYPES ? m_lists[type - 1] : none;
}

// The first three tabs follow the character's elements, the others are fixed. On an element tab
// the outer clip's frame shows which element it is, while its inner "element" child takes the
// clicks, the tooltip and the marked look.
void SkillInventory::setElementCategory() {
  for (int t = 0; t < TABS; ++t) {
    auto tab = part<MovieClip>("element_mc" + std::to_string(t));
    tab->gotoAndStop(1);
    DisplayObjectPtr target = tab;
    if (t < 3) {
      tab->setVisible(false);
      const int element = platform::parseInt(elementField(t));
      // An element of 0 or less leaves its tab hidden and unwired.
      if (element <= 0) continue;
      tab->setVisible(true);
      // The frame is set before the child is looked up, since a frame change can replace the
      // children of a clip.
      tab->gotoAndStop(element);
      target = tab->getChildByName("element");
      if (!target) continue;
      if (auto* c = skillkit::clip(target)) c->gotoAndStop(1);
      Tolvenhart::showDynamicTooltip(target, elementName(element));
    }
    wireTab(target, [this, t] { changeCategory(t); });
  }
}

void SkillInventory::initButton() {
  wireListButtons();
  wire("btn_clear", [this] { removeAllEquippedSkill(); });
  wire("btn_preview", [this] { loadSkillAndPreview(); });
  wire("btn_ResetSkill", [this] { openExternalPanel(); });
  wire("btn_close", [this] { closePanel(); });
}

void SkillInventory::initUI() {
  part("preview")->setVisible(false);
  part("skillInfoMC")->setVisible(false);
  part("btn_preview")->setVisible(false);
  // The first element's list, no tab marked; searches start again from it until a tab is chosen.
  const int element = platform::parseInt(Character::character_element_1);
  std::vector<std::string> first;
  // An element of 3 opens m_lists[2]. Outside the range no type is remembered and the page opens
  // with an empty list.
  if (element >= 1 && element <= TYPES) {
    m_currentElement = std::string(TYPE_WORDS[element - 1]);
    first = m_lists[element - 1];
  }
  setEquipped(split(PresetData::preset_skill));
  showList(std::move(first));
}

// --- tabs, pages and search ----------------------------------------------------------------------------------------

void SkillInventory::resetAllElementsTab() {
  for (int t = 0; t < TABS; ++t) {
    auto tab = part<MovieClip>("element_mc" + std::to_string(t));
    // An element tab's own frame tells the element, so only its inner clip goes back to frame 1; a
    // fixed tab is reset itself.
    if (t < 3) {
      if (auto* c = skillkit::clip(tab->getChildByName("element"))) c->gotoAndStop(1);
    } else {
      tab->gotoAndStop(1);
    }
  }
}

// Clicks are ignored while the list is loading. All marks are cleared first, so just the chosen
// tab ends up on frame 3.
void SkillInventory::changeCategory(int t) {
  if (isLoading() || t < 0 || t >= TABS) return;
  resetAllElementsTab();
  auto tab = part<MovieClip>("element_mc" + std::to_string(t));
  int type = 0;
  if (t < 3) {
    if (auto* c = skillkit::clip(tab->getChildByName("element"))) c->gotoAndStop(3);
    type = platform::parseInt(elementField(t));
  } else {
    tab->gotoAndStop(3);
    // The element types come first, so the fixed tabs continue after them: tab 3 gives type 6 and
    // the next one type 7.
    type = t == 3 ? 6 : 7;
  }
  if (type >= 1 && type <= TYPES) {
    m_currentElement = std::string(TYPE_WORDS[type - 1]);
    showList(m_lists[type - 1]);
  } else {
    showList({});
  }
}

// Reads the full list of the remembered type rather than what is on display, so a new search isn't
// limited to the results of the last. Before a type is remembered, the base's category is used.
std::vector<std::string> SkillInventory::wholeList() const {
  if (!m_currentElement) return selectedCategory();
  for (int t = 0; t < TYPES; ++t)
    if (TYPE_WORDS[t] == *m_currentElement) return m_lists[t];
  return selectedCategory();
}

// Removes every copy, since an id can be owned twice and can stand in more than one list.
void SkillInventory::removeUnavailableSkill(const std::string& id) {
  for (auto& list : m_lists) list.erase(std::remove(list.begin(), list.end(), id), list.end());
}

void SkillInventory::detailChanged() { part("btn_preview")->setVisible(selectedSkill().has_value()); }

// --- the reset screen and closing ----------------------------------------------------------------------------------

void SkillInventory::openExternalPanel() { shell().loadExternalSwfPanel("ResetSkill", "ResetSkill"); }

void SkillInventory::closePanel() {
  // An empty set keeps the page open with a notice, so closing by this button never stores an
  // empty skill list.
  if (equippedSkill().empty()) return shell().getNotice(EMPTY_SET);
  destroy();
}

// The equipped set is written to the preset before the page's lists are cleared. The tooltips are
// taken off the same inner clips that setElementCategory put them on.
void SkillInventory::teardown() {
  PresetData::preset_skill = join(equippedSkill());
  for (int t = 0; t < 3; ++t)
    Tolvenhart::clearDynamicTooltip(part<MovieClip>("element_mc" + std::to_string(t))->getChildByName("element"));
  resetPreviewHolder();
  resetSkillDetail();
  clearList();
  for (auto& list : m_lists) list.clear();
  // onDefenseSetupClosed checks this flag and leaves the shell's content alone once the page has
  // closed.
  m_open = false;
  art()->setVisible(false);
}

// --- the preview ---------------------------------------------------------------------------------------------------

void SkillInventory::loadSkillAndPreview() {
  if (selectedSkill()) m_preview->play(*selectedSkill());
}

void SkillInventory::handleReplay() { m_preview->replay(); }

void SkillInventory::closePreview() { m_preview->close(); }

void SkillInventory::resetPreviewHolder() { m_preview->reset(); }

// --- the defence setup ---------------------------------------------------------------------------------------------

Value* SkillInventory::editedPreset() { return PresetData::findPreset(PresetData::preset_id_edit); }

void SkillInventory::addDefenseSetupButton() {
  auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(art());
  // teardown only hides the art, so a page opened again may still carry the button of the last
  // time.
  if (auto old = holder->getChildByName("btn_defense_setup")) old->removeFromParent();
  auto preview = part("btn_preview"), clear = part("btn_clear");
  // Both bounds are measured in the holder's coordinates, so they can be compared and used to
  // place the new button.
  const Rectangle p = preview->getBounds(holder.get()), c = clear->getBounds(holder.get());
  // Every size below scales with h, so a height of zero would leave nothing to see.
  const double h = p.height > 0 ? p.height : 50;
  const double left = p.x + p.width + 14;
  // Fills the space up to btn_clear with a gap of 14 on either side, but is at least 160 wide.
  // With left at 204 and btn_clear at 420 the width is 202; with btn_clear at 350 the space is 132
  // and 160 is used.
  const double w = std::max(160.0, c.x - 14 - left);
  auto button = std::make_shared<Sprite>();
  button->setName("btn_defense_setup");
  auto body = std::make_shared<Shape>();
  Graphics& g = body->graphics();
  g.beginFill(0x3a2410);
  g.drawRoundRect(0, 0, w, h, h * 0.4, h * 0.4);
  g.endFill();
  g.beginFill(0x8a5a2a);
  g.drawRoundRect(2, 2, w - 4, h - 4, h * 0.36, h * 0.36);
  g.endFill();
  g.beginFill(0xc8925a, 0.6);
  g.drawRoundRect(4, 3, w - 8, h * 0.38, h * 0.3, h * 0.3);
  g.endFill();
  // The gear mark: 32 points alternating two by two between the outer and inner radius, a hole in the body colour.
  const double cx = h * 0.55, cy = h / 2;
  g.beginFill(0xffffff);
  for (int i = 0; i < 32; ++i) {
    // One step is 11.25 degrees. The integer division puts i = 0 and 1 on the outer radius, 2 and
    // 3 on the inner, 4 and 5 outside again, which makes eight teeth.
    const double angle = i * M_PI / 16, radius = (i / 2) % 2 == 0 ? h * 0.3 : h * 0.2;
    const double x = cx + std::cos(angle) * radius, y = cy + std::sin(angle) * radius;
    if (i == 0)
      g.moveTo(x, y);
    else
      g.lineTo(x, y);
  }
  g.endFill();
  g.beginFill(0x8a5a2a);
  g.drawCircle(cx, cy, h * 0.1);
  g.endFill();
  button->addChild(body);
  auto label = std::make_shared<TextField>();
  TextFormat format;
  format.font = "_sans";
  format.bold = true;
  // With h = 50 the font size is 21 and the label 29.4 high, so it sits 10.3 from the top to be
  // centred.
  const double fontSize = std::round(h * 0.42);
  format.size = fontSize;
  format.color = 0xffffff;
  format.align = TextAlign::Center;
  label->setDefaultTextFormat(format);
  label->setText(DEFENSE_LABEL);
  // Starts to the right of the gear, whose teeth reach h * 0.85: 42.5 against 47.5 when h is 50.
  label->setX(h * 0.95);
  label->setWidth(std::max(0.0, w - h * 0.95));
  label->setHeight(fontSize * 1.4);
  label->setY((h - fontSize * 1.4) / 2);
  label->setSelectable(false);
  label->setMouseEnabled(false);
  label->setFilters({ CreateFilter::getGlowFilter(
      Value { { "color", 0x000000 }, { "blurX", 2 }, { "blurY", 2 }, { "strength", 2 } }) });
  button->addChild(label);
  button->setX(left);
  button->setY(p.y + p.height / 2 - h / 2);
  button->setMouseChildren(false);
  // Takes the child index of btn_preview and so lies just beneath it in drawing order; a negative
  // index is raised to 0.
  holder->addChildAt(button, std::max(0, holder->getChildIndex(preview.get())));
  m_defenseButton = button;
  // The handlers hold the button weakly, so they don't keep it alive and do nothing after it is
  // gone.
  std::weak_ptr<Sprite> weak = button;
  auto look = [weak](double scale, bool glow) {
    return [weak, scale, glow] {
      auto b = weak.lock();
      if (!b) return;
      b->setScale(scale);
      b->setFilters(glow ? FilterList { CreateFilter::getGlowFilter(Value { { "color", 0xFFEE00 } }) } : FilterList {});
    };
  };
  wire(button, [this] { openDefenseSetup(); });
  wire(button, look(1.05, true), MouseEvent::MOUSE_OVER);
  // After a release the pointer is still over the button, so it returns to the hover look, not the
  // resting one.
  wire(button, look(1.05, true), MouseEvent::MOUSE_UP);
  wire(button, look(1, false), MouseEvent::MOUSE_OUT);
  wire(button, look(0.94, false), MouseEvent::MOUSE_DOWN);
}

// Does nothing unless the edited preset is in the cached list. The request and both callbacks are
// in place before the panel is loaded, so it can use them from its start.
void SkillInventory::openDefenseSetup() {
  const Value* preset = editedPreset();
  if (!preset) return;
  ToolTip::getInstance()->hide();
  // Loading the panel takes over the shell's external content, so the present one is kept for
  // onDefenseSetupClosed to put back.
  m_defenseExtContent = shell().extContent;
  m_defenseExtClass = shell().extClassLoaded;
  // The preset as the last fetch holds it, not the page's unsaved list.
  Value request = { { "preset_id", platform::getInt(*preset, "id") },
                    { "name", platform::getString(*preset, "name") },
                    { "skills", platform::getString(*preset, "skills") } };
  // A preset without a setup sends no cfg key at all, rather than an empty one.
  if (platform::has(*preset, "ai")) request["cfg"] = platform::at(*preset, "ai");
  Character::defense_setup_request = request;
  // A setup saved after the page has gone still reaches the preset.
  DefenseSetupRequest::onSaved = [](const Value& setup) { onDefenseSetupSaved(setup); };
  // Unlike onSaved, which captures nothing, this callback uses the page's members and is therefore
  // wrapped in guard.
  DefenseSetupRequest::onClose = guard([this] { onDefenseSetupClosed(); });
  shell().loadExternalSwfPanel("AutoBattlePanel", "AutoBattlePanel");
}

// The preset is looked up afresh, since the list may have been replaced while the panel was open.
// The stored setup is what the next openDefenseSetup passes as cfg.
void SkillInventory::onDefenseSetupSaved(const Value& setup) {
  if (Value* preset = editedPreset()) (*preset)["ai"] = setup;
}

void SkillInventory::onDefenseSetupClosed() {
  if (m_open && m_defenseExtContent) {
    shell().extContent = m_defenseExtContent;
    shell().extClassLoaded = m_defenseExtClass;
  }
  // Dropped even when nothing was put back, so the page doesn't hold on to old content.
  m_defenseExtContent = nullptr;
  m_defenseExtClass = nullptr;
}

}  // namespace dw

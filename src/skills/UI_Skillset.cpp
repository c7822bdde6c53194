/*
 * Fills the skill screen from the stored character and the server's presets, and writes edits back
 * to both. The constructor requests the presets, sorts the owned skills into category lists, then
 * wires the buttons and shows the first element's list with the equipped set. A tab press copies
 * one category list into the page, while a preset press loads its stored skills into the slots.
 * The slots' current content, read through joined(), is what presets are compared with and what
 * saving or closing sends. Server replies replace the whole preset list, and the Character fields
 * are updated along with them so that other screens can read the new set.
 */
#include "skills/UI_Skillset.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "Managers/AmfManager.h"
#include "Managers/OutfitManager.h"
#include "Storage/Character.h"
#include "Storage/SkillLibrary.h"
#include "com/amf/Reply.h"
#include "com/utils/CreateFilter.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "components/SkillScreenKit.h"
#include "platform/display/Shape.h"
#include "platform/display/TextField.h"
#include "platform/log/Log.h"
#include "shell/PartsTable.h"
#include "shell/Tolvenhart.h"
#include "shell/ToolTip.h"
#include "shell/main.h"

namespace dw {

using namespace platform::display;

DW_REGISTER_SCREEN(UI_Skillset::NAME, UI_Skillset);

namespace {

// Rows hold iconMC.iconHolder, txt_name, txt_level, btn_equip_skill and txt_equipped; slots hold iconHolder; the
// detail card holds iconMC.iconHolder, iconType and its six texts; btn_filter holds filter_on and filter_off.
const PartsTable PARTS =
    PartsTable {
      { "txt_search", Screen::Text },
      { "txt_page", Screen::Text },
      { "txt_goToPage", Screen::Text },
      { "btn_filter", Screen::Holder },
      { "skillInfoMC", Screen::Holder },
      { "btn_close" },
      { "btn_clear" },
      { "btn_search" },
      { "btn_clearSearch" },
      { "btn_to_page" },
      { "btn_prev" },
      { "btn_next" },
      { "btn_ResetSkill" },
      { "btn_add_preset" },
      { "btn_save" },
      { "btn_help" },
      { "preview", Screen::Holder },
      { "preview.skillMc", Screen::Holder },
      { "btn_preview" },
      { "preview.exitBtn" },
      { "preview.replayBtn" },
    }
        .numbered("item_", UI_Skillset::ROWS, Screen::Clip)
        .numbered("skill_", UI_Skillset::SLOTS, Screen::Clip)
        .numbered("btn_close_slot", UI_Skillset::SLOTS, Screen::Object)
        .numbered("element_mc", UI_Skillset::TABS, Screen::Clip)
        .numbered("btn_preset_", UI_Skillset::PRESETS, Screen::Object, 1);
DW_REGISTER_PARTS(UI_Skillset::NAME, PARTS);

std::string str(const Field& f) { return skillkit::text(f); }

using skillkit::join;
std::vector<std::string> skillsToArray(std::string_view text) { return skillkit::split(text); }

// The list index of an element number ("1" wind .. "5" water), -1 for any other.
int elementIndex(std::string_view element) {
  // For example "3" gives 2, the third entry of both ELEMENT_NAMES and CATEGORY_NAMES, while "0"
  // and "6" give -1. Callers test for -1 before they index a table with the result.
  int n = platform::parseInt(element);
  return n >= 1 && n <= 5 ? n - 1 : -1;
}

// Tooltip wording in the order of the first five CATEGORY_NAMES. Entry 2 reads "Lightning" here
// but its category key is "thunder", so these words cannot be passed to categoryList.
constexpr std::string_view ELEMENT_NAMES[] = { "Wind", "Fire", "Lightning", "Earth", "Water" };
// Covers the tabs after the three element tabs: tab t reads entry t - 3, so tab 3 shows "Taijutsu"
// and tab 10 shows "Crew".
constexpr std::string_view TAB_TOOLTIPS[] = { "Taijutsu", "Genjutsu",    "Clan",     "Shadow War",
                                              "Package",  "Leaderboard", "Spending", "Crew" };

// k is an element tab's number, 0 to 2; any value but 0 or 1 yields the third element. The
// reference is to the Character field itself, so each use sees its present value.
std::string& elementField(int k) {
  return k == 0   ? Character::character_element_1
         : k == 1 ? Character::character_element_2
                  : Character::character_element_3;
}

MovieClip* asClip(const DisplayObjectPtr& object) { return skillkit::clip(object); }

GlowFilter highlight() {
  return CreateFilter::getGlowFilter(
      Value { { "color", 0xFFFF00 }, { "strength", 1000 }, { "blurX", 8 }, { "blurY", 8 } });
}

}  // namespace

// --- opening -------------------------------------------------------------------------------------------------------

UI_Skillset::UI_Skillset(main& host, const Value&)
    : SkillList(host, NAME, PARTS, ownedSkills(ROWS, ICON_CONNECTIONS, "skillset")) {
  // The presets come without an overlay; a refusal shows none of them.
  shell().loading(false);
  // Both outcomes share one handler, because a reply without a "skillsets" array just leaves the
  // preset list empty.
  call(
      "CharacterService.getSkillSets", nullptr, [this](const Reply& reply) { getSkillSetsResponse(reply.raw()); },
      Call { .cover = false, .refused = [this](const Reply& reply) { getSkillSetsResponse(reply.raw()); } });
  m_preview = std::make_unique<SkillPreviewPane>(host, events(), part<DisplayObjectContainer>("preview"));
  // The lists must be filled before initUI, which copies the first element's list out of m_lists
  // to show it.
  setOwnedSkillsArray();
  setElementCategory();
  wireButtons();
  initUI();
}

UI_Skillset::~UI_Skillset() = default;

// Builds one id set per category and then walks the owned skills once, so each list keeps the
// order of Character::character_skills. A skill that belongs to two categories lands in both
// lists; one that belongs to none appears under no tab.
void UI_Skillset::setOwnedSkillsArray() {
  std::array<std::unordered_set<std::string>, CATEGORIES> members;
  // The first seven categories are looked up by number, "1" for wind to "7" for genjutsu; the rest
  // are looked up by their name.
  for (int i = 0; i < 7; ++i) {
    for (auto& id : SkillLibrary::getSkillIds(std::to_string(i + 1))) members[i].insert(id);
  }
  for (int i = 7; i < CATEGORIES; ++i)
    for (auto& id : SkillLibrary::getSkillByCategory(CATEGORY_NAMES[i])) members[i].insert(id);
  for (auto& list : m_lists) list.clear();
  for (const std::string& id : skillsToArray(Character::character_skills))
    for (int i = 0; i < CATEGORIES; ++i)
      if (members[i].count(id)) m_lists[i].push_back(id);
}

const std::vector<std::string>& UI_Skillset::categoryList(std::string_view name) const {
  // Gives an unknown name something lasting to refer to, since the method returns a reference.
  static const std::vector<std::string> none;
  for (int i = 0; i < CATEGORIES; ++i)
    if (CATEGORY_NAMES[i] == name) return m_lists[i];
  return none;
}

// An element tab uses two clips: the outer frame selects which element is drawn, and the inner
// "element" clip holds the normal or selected state. The other tabs have one clip that holds the
// state itself.
void UI_Skillset::setElementCategory() {
  for (int t = 0; t < TABS; ++t) {
    auto tabClip = tab(t);
    tabClip->gotoAndStop(1);
    DisplayObjectPtr target = tabClip;
    if (t < 3) {
      tabClip->setVisible(false);
      int element = elementIndex(elementField(t));
      // A character may have fewer than three elements; an unused tab stays hidden and gets
      // neither tooltip nor click handler.
      if (platform::parseInt(elementField(t)) <= 0) continue;
      tabClip->setVisible(true);
      tabClip->gotoAndStop(platform::parseInt(elementField(t)));
      auto child = tabClip->getChildByName("element");
      if (!child) continue;
      if (auto* c = asClip(child)) c->gotoAndStop(1);
      Tolvenhart::showDynamicTooltip(child, element >= 0 ? ELEMENT_NAMES[element] : "No Element");
      // Clicks are taken by the inner clip, the same object that carries the tooltip and the state
      // frames.
      target = child;
    } else {
      Tolvenhart::showDynamicTooltip(tabClip, TAB_TOOLTIPS[t - 3]);
    }
    wireTab(target, [this, t] { changeCategory(t); });
  }
}

void UI_Skillset::wireButtons() {
  wireListButtons();
  wire("btn_close", [this] { closePanel(); });
  wire("btn_clear", [this] { removeAllEquippedSkill(); });
  wire("btn_add_preset", [this] { buyConfirmation(); });
  wire("btn_help", [this] { showHelp(); });
  wire("btn_ResetSkill", [this] { openExternalPanel(); });
  wire("btn_preview", [this] { loadSkillAndPreview(); });
  // The slots' close buttons are wired with their slot's icon; until then they do nothing.
  addAutoButton();
}

void UI_Skillset::initUI() {
  part("preview")->setVisible(false);
  part("btn_preview")->setVisible(false);
  part("skillInfoMC")->setVisible(false);
  part("btn_save")->setVisible(false);
  int element = elementIndex(Character::character_element_1);
  std::vector<std::string> first;
  // Without a valid first element m_currentElement stays unset and the screen opens on an empty
  // list, with no tab's category in force.
  if (element >= 0) {
    m_currentElement = std::string(CATEGORY_NAMES[element]);
    first = m_lists[element];
  }
  setEquipped(skillsToArray(Character::character_skill_set));
  showList(std::move(first));
}

// --- the auto-battle button ------------------------------------------------------------------------------------------

void UI_Skillset::addAutoButton() {
  auto button = std::make_shared<Sprite>();
  button->setName("btn_autoBattle");
  auto disc = std::make_shared<Shape>();
  Graphics& g = disc->graphics();
  g.beginFill(0x000000);
  g.drawCircle(0, 0, 20);
  g.endFill();
  g.beginFill(0x2f6fd6);
  g.drawCircle(0, 0, 17);
  g.endFill();
  g.beginFill(0xffffff, 0.25);
  g.drawCircle(-4, -5, 9);
  g.endFill();
  // The cog: 32 corners, teeth where i mod 4 is 0 or 1.
  g.beginFill(0xffffff);
  for (int i = 0; i < 32; ++i) {
    // Corners lie 11.25 degrees apart. Corners 0 and 1 sit at radius 12.5 and form a tooth, 2 and
    // 3 sit at 8.5 and form the gap, which makes eight teeth in the full turn.
    double angle = i * M_PI / 16, radius = (i % 4 == 0 || i % 4 == 1) ? 12.5 : 8.5;
    double x = std::cos(angle) * radius, y = std::sin(angle) * radius;
    if (i == 0)
      g.moveTo(x, y);
    else
      g.lineTo(x, y);
  }
  g.endFill();
  g.beginFill(0x2f6fd6);
  g.drawCircle(0, 0, 4);
  g.endFill();
  button->addChild(disc);
  m_autoButton = button;
  auto help = part("btn_help");
  auto* holder = help->parent() ? help->parent() : art().get();
  // Taking the help button's index puts the new button directly beneath it in the drawing order
  // and moves the help button up by one.
  holder->addChildAt(button, std::max(0, holder->getChildIndex(help.get())));
  // The handlers are stored on the button itself, so a shared pointer captured in them would keep
  // the button alive through its own listeners.
  std::weak_ptr<Sprite> weak = button;
  auto glow = [weak](bool on) {
    if (auto b = weak.lock()) {
      // Every glow change also restores the full size, so releasing the mouse or leaving the
      // button undoes the 0.9 scale set on press.
      b->setScale(1);
      b->setFilters(on ? FilterList { CreateFilter::getGlowFilter(Value { { "color", 0xFFEE00 } }) } : FilterList {});
    }
  };
  wire(button, [this] { openAutoBattle(); });
  wire(
      button,
      [this, glow] {
        glow(true);
        auto tip = ToolTip::getInstance();
        tip->showFollowing(
            shell().stage().get(), 350,
            "Auto Battle Settings\n\nManage your Auto Battle skill sequence, and set which preset is used "
            "automatically in each content (PvE, Events, Clan War, Crew).");
      },
      MouseEvent::MOUSE_OVER);
  wire(
      button,
      [glow] {
        glow(false);
        ToolTip::getInstance()->hide();
      },
      MouseEvent::MOUSE_OUT);
  wire(
      button,
      [weak] {
        if (auto b = weak.lock()) b->setScale(0.9);
      },
      MouseEvent::MOUSE_DOWN);
  wire(
      button, [glow] { glow(true); }, MouseEvent::MOUSE_UP);
  placeAutoButton();
}

void UI_Skillset::placeAutoButton() {
  // Preset replies reach this method through showPresetButtons, so it tolerates being called
  // before addAutoButton has made the button.
  if (!m_autoButton) return;
  // The position depends on whether btn_add_preset is visible: x is 1634 beside it and 1686 once
  // it is hidden. Whoever changes that visibility has to call this afterwards.
  m_autoButton->setX(part("btn_add_preset")->visible() ? AUTO_BUTTON_X : AUTO_BUTTON_X_ALONE);
  m_autoButton->setY(AUTO_BUTTON_Y);
}

void UI_Skillset::openAutoBattle() {
  // The pointer is still over the button when it is clicked, so its following tooltip is hidden
  // here instead of waiting for a mouse-out.
  ToolTip::getInstance()->hide();
  shell().loadExternalSwfPanel("AutoBattlePanel", "AutoBattlePanel");
}

void UI_Skillset::openExternalPanel() { shell().loadExternalSwfPanel("ResetSkill", "ResetSkill"); }

void UI_Skillset::showHelp() { shell().getNotice(HELP_TEXT); }

// --- tabs ------------------------------------------------------------------------------------------------------------

std::shared_ptr<MovieClip> UI_Skillset::tab(int index) const {
  return index >= 0 && index < TABS ? part<MovieClip>("element_mc" + std::to_string(index)) : nullptr;
}

void UI_Skillset::resetAllElementsTab() {
  for (int t = 0; t < TABS; ++t) {
    auto clip = tab(t);
    // Only the inner clip of an element tab goes back to frame 1. The outer frame is the element
    // number, so resetting it would turn an earth tab (frame 4) into the wind one.
    if (t < 3) {
      if (auto* c = asClip(clip->getChildByName("element"))) c->gotoAndStop(1);
    } else {
      clip->gotoAndStop(1);
    }
  }
}

void UI_Skillset::changeCategory(int t) {
  // Tab presses are ignored while the list is loading.
  if (isLoading() || t < 0 || t >= TABS) return;
  resetAllElementsTab();
  auto clip = tab(t);
  if (t < 3) {
    if (auto* c = asClip(clip->getChildByName("element"))) c->gotoAndStop(3);
    int element = elementIndex(elementField(t));
    if (element < 0) return showList({});
    m_currentElement = std::string(CATEGORY_NAMES[element]);
    showList(m_lists[element]);
  } else {
    clip->gotoAndStop(3);
    // Five element lists stand behind three element tabs, hence the shift of 2: tab 3 maps to list
    // 5, "taijutsu", and tab 10 to list 12, "crew".
    m_currentElement = std::string(CATEGORY_NAMES[t + 2]);
    showList(m_lists[t + 2]);
  }
}

std::vector<std::string> UI_Skillset::wholeList() const {
  // Looks the category up again on each call, so skills dropped by removeUnavailableSkill are
  // already gone from the result.
  return m_currentElement ? categoryList(*m_currentElement) : std::vector<std::string> {};
}

void UI_Skillset::removeUnavailableSkill(const std::string& id) {
  // The skill is erased from every category, as setOwnedSkillsArray may have put it in more than
  // one. The equipped set is not touched here.
  for (auto& list : m_lists) list.erase(std::remove(list.begin(), list.end(), id), list.end());
}

std::string UI_Skillset::skillTooltip(std::string_view id) {
  auto info = SkillLibrary::getSkillInfo(id);
  return str(info->skill_name) + " <font color='#ff0000'>[" + std::string(id) + "]</font>\n(Skill)\n\nLevel " +
         str(info->skill_level) + "\nDamage: <font color='#ff0000'>" + str(info->skill_damage) +
         "</font>\nCP Cost: <font color='#0000ff'>" + str(info->skill_cp_cost) +
         "</font>\nCooldown: <font color='#ffcc00'>" + str(info->skill_cooldown) + "</font>\n\n" +
         str(info->skill_description);
}

// --- presets ---------------------------------------------------------------------------------------------------------

std::string UI_Skillset::joined() const { return join(equippedSkill()); }

bool UI_Skillset::presetSelected() const {
  // m_selectedPreset counts from 1 and starts at 1 even when nothing is chosen, so the flag
  // decides. The range test matters because a reply can replace the list with a shorter one.
  return m_presetChosen && m_selectedPreset >= 1 && m_selectedPreset <= static_cast<int>(m_presets.size());
}

// Compares the joined text, so the same skills in a different slot order count as a change.
bool UI_Skillset::presetDirty() const { return presetSelected() && m_presets[m_selectedPreset - 1].skills != joined(); }

int UI_Skillset::presetPrice() const {
  if (m_presets.empty()) return 0;
  return Character::account_type >= 1 ? PRESET_PRICE_PREMIUM : PRESET_PRICE_FREE;
}

void UI_Skillset::setPresets(const Value& list) {
  // The old list goes first, so anything but an array leaves no presets. The selection is kept and
  // is checked against the new size by presetSelected.
  m_presets.clear();
  if (!list.is_array()) return;
  for (size_t i = 0; i < list.size(); ++i) {
    const Value& entry = list[i];
    m_presets.push_back({ platform::at(entry, "id"), platform::toString(platform::at(entry, "skills")) });
    // A null skill list means an empty preset, whatever text toString made of the null.
    if (platform::at(entry, "skills").is_null()) m_presets.back().skills.clear();
  }
}

void UI_Skillset::showPresetButtons() {
  for (int k = 1; k <= PRESETS; ++k) {
    auto button = part("btn_preset_" + std::to_string(k));
    const bool shown = k <= static_cast<int>(m_presets.size());
    button->setVisible(shown);
    if (shown) wire(button, [this, k] { changePreset(k); });
  }
  // With all four presets owned there is nothing left to buy.
  if (m_presets.size() >= PRESETS) part("btn_add_preset")->setVisible(false);
  if (!m_presets.empty()) part("btn_help")->setVisible(true);
  // Comes last because the auto-battle button's place follows the visibility set just above.
  placeAutoButton();
}

void UI_Skillset::getSkillSetsResponse(const Value& raw) {
  Reply reply(raw);
  setPresets(reply["skillsets"]);
  for (int k = 1; k <= PRESETS; ++k) part("btn_preset_" + std::to_string(k))->setFilters({});
  for (int k = 1; k <= static_cast<int>(m_presets.size()) && k <= PRESETS; ++k) {
    // A preset is recognised by its stored text being equal to the character's current set. If
    // none matches at opening, no preset is chosen, and closing sends the plain equipped set
    // unless the player picks one.
    if (m_presets[k - 1].skills != Character::character_skill_set) continue;
    part("btn_preset_" + std::to_string(k))->setFilters({ highlight() });
    m_selectedPreset = k;
    m_presetChosen = true;
    part("btn_save")->setVisible(true);
    wire("btn_save", [this] { savePreset(); });
  }
  showPresetButtons();
  shell().loading(false);
}

void UI_Skillset::changePreset(int t) {
  if (t < 1 || t > static_cast<int>(m_presets.size())) return;
  // An edited preset is saved before another one is loaded. Pressing the button of the preset
  // already selected skips the save and loads its stored list again, which drops the edits.
  if (!presetDirty() || t == m_selectedPreset) return switchToPreset(t);
  savePresetThen(t);
}

void UI_Skillset::savePresetThen(int t) {
  call(
      "CharacterService.saveSkillSet", Value::array({ m_presets[m_selectedPreset - 1].id, joined() }),
      [this, t](const Reply& reply) {
        // The fresh list has to be in place before the switch, which reads preset t from it and
        // checks again that t exists.
        setPresets(reply["skillsets"]);
        showPresetButtons();
        switchToPreset(t);
      },
      Call { .refused = [this](const Reply& reply) {
        // After a refusal no switch takes place, so the edited slots and the old selection remain.
        std::string message = reply.message();
        shell().showMessage(message.empty() ? "Preset could not be saved" : message);
      } });
}

void UI_Skillset::switchToPreset(int t) {
  if (t < 1 || t > static_cast<int>(m_presets.size())) return;
  for (int k = 1; k <= PRESETS; ++k) part("btn_preset_" + std::to_string(k))->setFilters({});
  m_selectedPreset = t;
  m_presetChosen = true;
  part("btn_preset_" + std::to_string(t))->setFilters({ highlight() });
  part("btn_save")->setVisible(true);
  wire("btn_save", [this] { savePreset(); });
  // Takes effect locally without a server call; character_equipped_skills is written later, when
  // savePreset or equipResponse gets a success.
  Character::character_skill_set = m_presets[t - 1].skills;
  setEquipped(skillsToArray(m_presets[t - 1].skills));
}

void UI_Skillset::savePreset() {
  if (!presetSelected()) return;
  // The text is kept for the reply handler, so the Character fields receive exactly the list that
  // was sent.
  const std::string list = joined();
  call(
      "CharacterService.saveSkillSet", Value::array({ m_presets[m_selectedPreset - 1].id, list }),
      [this, list](const Reply& reply) {
        setPresets(reply["skillsets"]);
        showPresetButtons();
        Character::character_equipped_skills = list;
        Character::character_skill_set = list;
        Character::syncAutoCfg();
        shell().showMessage("Preset has been saved");
        redrawSetAndCells();
      },
      Call { .refused = [this](const Reply& reply) {
        // The server's words keep the screen; anything else closes it.
        if (!reply.has("result") || reply.message().empty()) {
          shell().getError(reply.error());
          return destroy();
        }
        shell().showMessage(reply.message());
        redrawSetAndCells();
      } });
}

void UI_Skillset::buyConfirmation() {
  // The price is fixed here and handed on, so the amount confirmed is the amount deducted. Asking
  // again after the reply would go wrong: the first preset costs 0, but once it is in the list
  // presetPrice returns 200 or 600.
  const int price = presetPrice();
  confirm("Are you sure want to unlock new preset for " + std::to_string(price) + " token?",
          [this, price] { createPreset(price); });
}

void UI_Skillset::createPreset(int price) {
  call(
      "CharacterService.createSkillSet", nullptr,
      [this, price](const Reply& reply) {
        shell().showMessage("Slot succesfully bought");
        setPresets(reply["skillsets"]);
        showPresetButtons();
        Character::account_tokens = Character::account_tokens.get() - price;
      },
      Call { .refused = [this](const Reply& reply) {
        if (!reply.message().empty()) shell().getNotice(reply.message());
      } });
}

// --- closing ---------------------------------------------------------------------------------------------------------

void UI_Skillset::closePanel() {
  if (isLoading()) return;
  if (equippedSkill().empty()) return shell().getNotice(EMPTY_SET);
  const std::string list = joined();
  auto handler = [this](const Reply& reply) { equipResponse(reply.raw()); };
  // Success and refusal go to the same handler, and equipResponse tells them apart.
  const Call how { .refused = handler };
  if (presetSelected())
    call("CharacterService.saveSkillSet", Value::array({ m_presets[m_selectedPreset - 1].id, list }), handler, how);
  else
    call("CharacterService.equipSkillSet", Value::array({ list }), handler, how);
}

void UI_Skillset::equipResponse(const Value& raw) {
  Reply reply(raw);
  if (reply.ok()) {
    Character::character_equipped_skills = joined();
    Character::character_skill_set = joined();
    // The auto-battle preset in force follows the set.
    Character::syncAutoCfg();
    return destroy();
  }
  // A status above 1 is a refusal the player can act on, so the screen stays open; status 2 with
  // no message shows the empty-set notice. Any other failure shows the error and closes the
  // screen.
  if (reply.status() && *reply.status() > 1) {
    std::string message = reply.message();
    return shell().getNotice(message.empty() ? EMPTY_SET : message);
  }
  shell().getError(reply.error());
  destroy();
}

// --- the preview ---------------------------------------------------------------------------------------------------

void UI_Skillset::detailChanged() { part("btn_preview")->setVisible(selectedSkill().has_value()); }

void UI_Skillset::loadSkillAndPreview() {
  // The button is hidden without a selected skill, and the test also covers direct calls, since
  // the optional must hold a value to be read.
  if (selectedSkill()) m_preview->play(*selectedSkill());
}

void UI_Skillset::teardown() {
  for (int t = 0; t < TABS; ++t) {
    auto clip = tab(t);
    // Tooltips are cleared from the objects they were set on in setElementCategory: the inner clip
    // for the element tabs, the tab itself for the others.
    Tolvenhart::clearDynamicTooltip(t < 3 ? clip->getChildByName("element") : clip);
  }
  m_preview->close();
  OutfitManager::clearStaticMc();
  clearList();
  for (auto& list : m_lists) list.clear();
  m_presets.clear();
  m_selectedPreset = 1;
  m_presetChosen = false;
  GF::removeAllChild(this);
}

}  // namespace dw

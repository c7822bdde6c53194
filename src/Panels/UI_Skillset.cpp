/*
 * Shows the owned skills by category in pages of rows, lets the player fill and reorder the slots,
 * and sends the set to the server on closing. The constructor sorts the owned skills into category
 * lists; tabs, search and paging choose from them and redraw through resetRecursiveProperty and
 * loadSwf, in that order. Rows and slots share one icon queue, whose keys carry a drawing number
 * so that results for a replaced drawing are dropped. Edits live in m_equipped and reach the
 * Character record through a preset switch or an accepted save.
 */
#include "Panels/UI_Skillset.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "Managers/AmfManager.h"
#include "Managers/SkillIconCache.h"
#include "Managers/Tolvenhart.h"
#include "Storage/Character.h"
#include "Storage/SkillLibrary.h"
#include "Panels/SkillIconQueue.h"
#include "Panels/SkillScreenKit.h"
#include "amf/Reply.h"
#include "com/utils/CreateFilter.h"
#include "com/utils/GF.h"
#include "platform/display/Shape.h"
#include "platform/display/TextField.h"
#include "platform/log/Log.h"
#include "shell/Confirmation.h"
#include "shell/ToolTip.h"
#include "shell/main.h"

namespace dw {

using namespace platform::display;
using platform::Value;

DW_REGISTER_SCREEN(UI_Skillset::NAME, UI_Skillset);

namespace {

// Rows hold iconMC.iconHolder, txt_name, txt_level, btn_equip_skill and txt_equipped; slots hold iconHolder; the
// detail card holds iconMC.iconHolder, iconType and its six texts; btn_filter holds filter_on and filter_off.
const std::vector<Screen::Part>& partsTable() {
  // Built once, on the first call. parts() makes its list on first use and ignores names added
  // later, so it is called on the finished static table and not on t.
  static skillkit::PartsTable table = [] {
    skillkit::PartsTable t;
    t.addNumbered("item_", UI_Skillset::ROWS, Screen::Clip);
    t.addNumbered("skill_", UI_Skillset::SLOTS, Screen::Clip);
    t.addNumbered("btn_close_slot", UI_Skillset::SLOTS, Screen::Object);
    t.addNumbered("element_mc", UI_Skillset::TABS, Screen::Clip);
    for (const char* text : { "txt_search", "txt_page", "txt_goToPage" }) t.add(text, Screen::Text);
    t.add("btn_filter", Screen::Holder);
    t.add("skillInfoMC", Screen::Holder);
    for (const char* button : { "btn_close", "btn_clear", "btn_search", "btn_clearSearch", "btn_to_page", "btn_prev",
                                "btn_next", "btn_ResetSkill", "btn_add_preset", "btn_save", "btn_help" })
      t.add(button, Screen::Object);
    // Presets count from 1, unlike the other numbered parts, so preset button k belongs to
    // m_presets[k - 1].
    t.addNumbered("btn_preset_", UI_Skillset::PRESETS, Screen::Object, 1);
    // The preview of a skill's animation is not offered: its pane and button stay hidden when the art has them.
    t.add("preview", Screen::Object, Screen::OPTIONAL);
    t.add("btn_preview", Screen::Object, Screen::OPTIONAL);
    return t;
  }();
  return table.parts();
}
DW_REGISTER_PARTS(UI_Skillset::NAME, partsTable());

std::string str(const Field& f) { return skillkit::text(f); }

using skillkit::join;
using skillkit::lower;
std::vector<std::string> skillsToArray(std::string_view text) { return skillkit::split(text); }

// The list index of an element number ("1" wind .. "5" water), -1 for any other.
int elementIndex(std::string_view element) {
  int n = platform::parseInt(element);
  // The result indexes ELEMENT_NAMES, CATEGORY_NAMES and m_lists alike: "3" gives 2, which is
  // "Lightning" in the names below, while "0" and "6" give -1.
  return n >= 1 && n <= 5 ? n - 1 : -1;
}

constexpr std::string_view ELEMENT_NAMES[] = { "Wind", "Fire", "Lightning", "Earth", "Water" };
// Read with t - 3, so it needs one text, in tab order, for each tab after the three element tabs.
constexpr std::string_view TAB_TOOLTIPS[] = { "Taijutsu", "Genjutsu", "Clan", "Shadow War",
                                              "Package",  "Leaderboard", "Spending", "Crew" };

// Returns the record's own field, so callers see the current element. A k other than 0 or 1 gives
// the third one.
std::string& elementField(int k) {
  return k == 0 ? Character::character_element_1 : k == 1 ? Character::character_element_2 : Character::character_element_3;
}

MovieClip* asClip(const DisplayObjectPtr& object) { return skillkit::clip(object); }
using skillkit::setText;

// A missing part on the way gives null, and the callers then skip the icon.
std::shared_ptr<DisplayObjectContainer> holderOf(const DisplayObjectPtr& owner, bool throughIconMC) {
  if (throughIconMC) return skillkit::iconHolder(owner);
  return std::dynamic_pointer_cast<DisplayObjectContainer>(skillkit::child(owner, "iconHolder"));
}

// Does nothing when the owner is not a container or has no such child, so optional art needs no
// check by the caller.
void showChild(const DisplayObjectPtr& owner, std::string_view name, bool on) {
  auto* c = dynamic_cast<DisplayObjectContainer*>(owner.get());
  if (auto child = c ? c->getChildByName(name) : nullptr) child->setVisible(on);
}

GlowFilter highlight() {
  return CreateFilter::getGlowFilter(Value { { "color", 0xFFFF00 }, { "strength", 1000 }, { "blurX", 8 }, { "blurY", 8 } });
}

DisplayObjectPtr iconOf(const std::string& bytes) { return SkillIconQueue::iconOf(bytes); }

// A cached copy of the icon when the cache takes it, else the icon itself.
DisplayObjectPtr cachedIcon(const std::string& id, const DisplayObjectPtr& icon) {
  SkillIconCache::put(id, icon.get());
  if (auto copy = SkillIconCache::get(id)) return copy;
  return icon;
}

}  // namespace

// --- opening -------------------------------------------------------------------------------------------------------

UI_Skillset::UI_Skillset(main& host, const Value&) : Screen(host, NAME, partsTable()) {
  ToolTip::getInstance();
  // Without an asset service m_queue stays null. The methods that use the queue test for that, and
  // icons then come from the cache alone.
  if (auto* assets = shell().platformServices().assets) {
    m_queue = assets->createUniqueQueue(ICON_CONNECTIONS, "skillset");
    m_queue->addListener(platform::LoaderEventKind::ItemComplete,
                         guard([this](const platform::LoaderEvent& e) { iconArrived(e); }));
    m_queue->addListener(platform::LoaderEventKind::Error,
                         guard([this](const platform::LoaderEvent& e) { iconFailed(e); }));
  }
  // The presets come without an overlay.
  shell().loading(false);
  shell().amf()->service("CharacterService.getSkillSets", Value::array({ Character::char_id, Character::sessionkey }),
                       guard([this](const Value& reply) { getSkillSetsResponse(reply); }));
  // The lists have to exist before initUI, which copies the first element's list into m_selected
  // and draws the first page from it.
  setOwnedSkillsArray();
  setElementCategory();
  wireButtons();
  initUI();
}

UI_Skillset::~UI_Skillset() {
  // teardown already clears and resets the queue, so this acts only when the object goes away
  // without it.
  if (m_queue) m_queue->clear();
}

// Collects the ids of each category into a set, then walks the owned skills once and appends each
// to the categories that contain it. The lists thus keep the order of character_skills, a skill
// may stand in several of them, and one that is in no category is not shown.
void UI_Skillset::setOwnedSkillsArray() {
  std::array<std::unordered_set<std::string>, CATEGORIES> members;
  // The first seven categories are asked for by number, "1" to "7"; those after them are asked for
  // by name.
  for (int i = 0; i < 7; ++i) {
    for (auto& id : SkillLibrary::getSkillIds(std::to_string(i + 1))) members[i].insert(id);
  }
  for (int i = 7; i < CATEGORIES; ++i)
    for (auto& id : SkillLibrary::getSkillByCategory(CATEGORY_NAMES[i])) members[i].insert(id);
  // Emptied first, because the loop below appends and a second call would list each skill twice.
  for (auto& list : m_lists) list.clear();
  for (const std::string& id : skillsToArray(Character::character_skills))
    for (int i = 0; i < CATEGORIES; ++i)
      if (members[i].count(id)) m_lists[i].push_back(id);
}

const std::vector<std::string>& UI_Skillset::categoryList(std::string_view name) const {
  // Static, so that the reference returned for an unknown name stays valid after the call.
  static const std::vector<std::string> none;
  for (int i = 0; i < CATEGORIES; ++i)
    if (CATEGORY_NAMES[i] == name) return m_lists[i];
  return none;
}

// Sets up the tabs. The first three stand for the character's own elements: the clip's frame shows
// which element it is, and its child "element" is what reacts to the mouse. The other tabs react
// as a whole.
void UI_Skillset::setElementCategory() {
  for (int t = 0; t < TABS; ++t) {
    auto tabClip = tab(t);
    tabClip->gotoAndStop(1);
    DisplayObjectPtr target = tabClip;
    if (t < 3) {
      tabClip->setVisible(false);
      int element = elementIndex(elementField(t));
      // A tab without an element stays hidden and is not wired.
      if (platform::parseInt(elementField(t)) <= 0) continue;
      tabClip->setVisible(true);
      tabClip->gotoAndStop(platform::parseInt(elementField(t)));
      auto child = tabClip->getChildByName("element");
      if (!child) continue;
      if (auto* c = asClip(child)) c->gotoAndStop(1);
      // A positive number above 5 still shows its tab, but has no index and gets the text "No
      // Element".
      Tolvenhart::showDynamicTooltip(child, element >= 0 ? ELEMENT_NAMES[element] : "No Element");
      target = child;
    } else {
      Tolvenhart::showDynamicTooltip(tabClip, TAB_TOOLTIPS[t - 3]);
    }
    wire(target, [this, t] { changeCategory(t); });
    wire(target, [this, target] { hover(target, true); }, MouseEvent::MOUSE_OVER);
    wire(target, [this, target] { hover(target, false); }, MouseEvent::MOUSE_OUT);
  }
}

// btn_save is not wired here; it gets its action when a preset becomes the chosen one, in
// getSkillSetsResponse or switchToPreset.
void UI_Skillset::wireButtons() {
  wire("btn_close", [this] { closePanel(); });
  wire("btn_clear", [this] { removeAllEquippedSkill(); });
  wire("btn_search", [this] { searchItem(); });
  wire("btn_clearSearch", [this] { onSearchClear(); });
  wire("btn_to_page", [this] { goToPage(); });
  wire("btn_prev", [this] { changePage(false); });
  wire("btn_next", [this] { changePage(true); });
  wire("btn_filter", [this] { handleSearchFilter(); });
  wire("btn_add_preset", [this] { buyConfirmation(); });
  wire("btn_help", [this] { showHelp(); });
  wire("btn_ResetSkill", [this] { openExternalPanel(); });
  // The slots' close buttons are wired with their slot's icon; until then they do nothing.
  addAutoButton();
  auto filter = part<DisplayObjectContainer>("btn_filter");
  Tolvenhart::showDynamicTooltip(filter->getChildByName("filter_on"), "Search by description");
  Tolvenhart::showDynamicTooltip(filter->getChildByName("filter_off"), "Search by name");
}

void UI_Skillset::initUI() {
  if (auto pane = part("preview")) pane->setVisible(false);
  if (auto button = part("btn_preview")) button->setVisible(false);
  part("skillInfoMC")->setVisible(false);
  // Stays hidden until a preset is chosen, since saving needs a preset to write to.
  part("btn_save")->setVisible(false);
  showChild(part("btn_filter"), "filter_on", false);
  part<TextField>("txt_goToPage")->setRestrict("0-9");
  int element = elementIndex(Character::character_element_1);
  m_selected.clear();
  // The screen opens on the character's first element. Without one, m_currentElement is not set
  // and the rows stay empty until a tab is pressed.
  if (element >= 0) {
    m_currentElement = std::string(CATEGORY_NAMES[element]);
    m_selected = m_lists[element];
  }
  m_equipped = skillsToArray(Character::character_skill_set);
  // Positions in m_equipped are also used as slot numbers, so a longer list has to be cut here.
  if (m_equipped.size() > SLOTS) m_equipped.resize(SLOTS);
  m_currentPage = 1;
  recountPages();
  // Clears the slots and sets m_equippedCount to 0, which makes the next call begin with the first
  // slot.
  resetEquippedIconHolder();
  loadEquippedSkills();
  updatePageNumber();
  resetRecursiveProperty();
  loadSwf();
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
    // 32 steps of pi/16 make the full circle, and the pattern repeats after four corners, which
    // gives 8 teeth: corners 0 and 1 lie at radius 12.5, 2 and 3 at 8.5, and 4 is out again.
    double angle = i * M_PI / 16, radius = (i % 4 == 0 || i % 4 == 1) ? 12.5 : 8.5;
    double x = std::cos(angle) * radius, y = std::sin(angle) * radius;
    if (i == 0) g.moveTo(x, y);
    else g.lineTo(x, y);
  }
  g.endFill();
  g.beginFill(0x2f6fd6);
  g.drawCircle(0, 0, 4);
  g.endFill();
  button->addChild(disc);
  m_autoButton = button;
  auto help = part("btn_help");
  auto* holder = help->parent() ? help->parent() : art().get();
  // Inserted at the help button's own index, which puts it directly beneath that button in the
  // drawing order; max keeps the index from going below 0.
  holder->addChildAt(button, std::max(0, holder->getChildIndex(help.get())));
  // The listeners sit on the button itself, so they hold it weakly; a strong reference would keep
  // it alive through its own listeners.
  std::weak_ptr<Sprite> weak = button;
  auto glow = [weak](bool on) {
    if (auto b = weak.lock()) {
      // Both states set the scale back to 1, so leaving the button while it is pressed also undoes
      // the 0.9 of the mouse-down handler.
      b->setScale(1);
      b->setFilters(on ? FilterList { CreateFilter::getGlowFilter(Value { { "color", 0xFFEE00 } }) } : FilterList {});
    }
  };
  wire(button, [this] { openAutoBattle(); });
  wire(button, [this, glow] {
    glow(true);
    auto tip = ToolTip::getInstance();
    shell().stage()->addChild(tip);
    tip->setFollowMouse(true);
    tip->fixedWidth(350);
    tip->multiLine(true);
    tip->show("Auto Battle Settings\n\nManage your Auto Battle skill sequence, and set which preset is used "
              "automatically in each content (PvE, Events, Clan War, Crew).");
  }, MouseEvent::MOUSE_OVER);
  wire(button, [glow] {
    glow(false);
    ToolTip::getInstance()->hide();
  }, MouseEvent::MOUSE_OUT);
  wire(button, [weak] {
    if (auto b = weak.lock()) b->setScale(0.9);
  }, MouseEvent::MOUSE_DOWN);
  wire(button, [glow] { glow(true); }, MouseEvent::MOUSE_UP);
  placeAutoButton();
}

// Picks the position by whether btn_add_preset is visible, so it has to run again after that
// changes; showPresetButtons does this as its last step.
void UI_Skillset::placeAutoButton() {
  if (!m_autoButton) return;
  m_autoButton->setX(part("btn_add_preset")->visible() ? AUTO_BUTTON_X : AUTO_BUTTON_X_ALONE);
  m_autoButton->setY(AUTO_BUTTON_Y);
}

void UI_Skillset::openAutoBattle() {
  // Hidden here because the panel is opened by a click, while the mouse is still over the button
  // and no MOUSE_OUT has hidden the tooltip.
  ToolTip::getInstance()->hide();
  shell().loadExternalSwfPanel("AutoBattlePanel", "AutoBattlePanel");
}

void UI_Skillset::openExternalPanel() { shell().loadExternalSwfPanel("ResetSkill", "ResetSkill"); }

void UI_Skillset::showHelp() { shell().getNotice(HELP_TEXT); }

// --- tabs ------------------------------------------------------------------------------------------------------------

std::shared_ptr<MovieClip> UI_Skillset::tab(int index) const {
  // An index out of range gives null here and in row and slot, while the three text getters give
  // an empty text.
  return index >= 0 && index < TABS ? part<MovieClip>("element_mc" + std::to_string(index)) : nullptr;
}
std::shared_ptr<MovieClip> UI_Skillset::row(int index) const {
  return index >= 0 && index < ROWS ? part<MovieClip>("item_" + std::to_string(index)) : nullptr;
}
std::shared_ptr<MovieClip> UI_Skillset::slot(int index) const {
  return index >= 0 && index < SLOTS ? part<MovieClip>("skill_" + std::to_string(index)) : nullptr;
}
std::string UI_Skillset::rowSkill(int r) const { return r >= 0 && r < ROWS ? m_rowSkills[r] : std::string(); }
std::string UI_Skillset::slotSkill(int s) const { return s >= 0 && s < SLOTS ? m_slotSkills[s] : std::string(); }
std::string UI_Skillset::rowTooltip(int r) const { return r >= 0 && r < ROWS ? m_rowTips[r] : std::string(); }

// Frame 1 is the resting state, 2 the hover state and 3 the chosen one, which hovering leaves
// alone. The tabs pass no tooltip, because theirs are set through Tolvenhart.
void UI_Skillset::hover(const DisplayObjectPtr& target, bool over, const std::optional<std::string>& tooltip) {
  if (auto* clip = asClip(target); clip && clip->currentFrame() != 3) clip->gotoAndStop(over ? 2 : 1);
  if (!tooltip) return;
  auto tip = ToolTip::getInstance();
  if (!over) return tip->hide();
  shell().stage()->addChild(tip);
  tip->setFollowMouse(true);
  tip->fixedWidth(350);
  tip->multiLine(true);
  tip->show(*tooltip);
}

void UI_Skillset::resetAllElementsTab() {
  for (int t = 0; t < TABS; ++t) {
    auto clip = tab(t);
    if (t < 3) {
      // The first three tabs are reset through their child, because the frame of the tab clip
      // itself shows the element.
      if (auto* c = asClip(clip->getChildByName("element"))) c->gotoAndStop(1);
    } else {
      clip->gotoAndStop(1);
    }
  }
}

// Ignored while a page's icons are still loading. Otherwise it marks the tab, switches to its list
// and starts again at page 1 with the detail card emptied.
void UI_Skillset::changeCategory(int t) {
  if (m_isLoading || t < 0 || t >= TABS) return;
  resetAllElementsTab();
  auto clip = tab(t);
  if (t < 3) {
    if (auto* c = asClip(clip->getChildByName("element"))) c->gotoAndStop(3);
    int element = elementIndex(elementField(t));
    if (element >= 0) {
      m_currentElement = std::string(CATEGORY_NAMES[element]);
      m_selected = m_lists[element];
    } else {
      m_selected.clear();
    }
  } else {
    clip->gotoAndStop(3);
    // Lists 0 to 4 are the five elements, and the tabs after the first three follow on from there:
    // tab 3 shows list 5 and tab 4 shows list 6.
    m_currentElement = std::string(CATEGORY_NAMES[t + 2]);
    m_selected = m_lists[t + 2];
  }
  m_currentPage = 1;
  recountPages();
  updatePageNumber();
  resetRecursiveProperty();
  loadSwf();
  resetSkillDetail();
}

// Restores the unfiltered list of the current category, which undoes a search.
void UI_Skillset::setDefaultArray() {
  m_selected = m_currentElement ? categoryList(*m_currentElement) : std::vector<std::string> {};
}

// --- paging and search -------------------------------------------------------------------------------------------

void UI_Skillset::recountPages() {
  // Rounds up: with 10 rows, 21 skills would give (21 + 9) / 10 = 3 pages. An empty list still
  // counts as one page, so the page text reads 1/1.
  m_totalPage = std::max(1, static_cast<int>((m_selected.size() + ROWS - 1) / ROWS));
}

void UI_Skillset::updatePageNumber() {
  part<TextField>("txt_page")->setText(std::to_string(m_currentPage) + "/" + std::to_string(m_totalPage));
}

void UI_Skillset::changePage(bool next) {
  if (m_isLoading) return;
  // At the first or last page the button does nothing; the pages do not wrap around.
  if (next ? m_currentPage >= m_totalPage : m_currentPage <= 1) return;
  m_currentPage += next ? 1 : -1;
  updatePageNumber();
  resetRecursiveProperty();
  loadSwf();
}

void UI_Skillset::goToPage() {
  const std::string typed = part<TextField>("txt_goToPage")->text();
  if (typed.empty()) return;
  int page = platform::parseInt(typed);
  // A number outside 1 to m_totalPage is ignored and the page stays. There is no test for a
  // running load, because the redraw below drops the queued row icons and makes late ones stale.
  if (page > m_totalPage || page <= 0) return;
  m_currentPage = page;
  updatePageNumber();
  resetRecursiveProperty();
  loadSwf();
}

void UI_Skillset::searchItem() {
  const std::string query = lower(part<TextField>("txt_search")->text());
  if (query.empty()) return;
  // Each search starts again from the whole category, so a second search is not limited to the
  // hits of the first.
  setDefaultArray();
  std::vector<std::string> found;
  for (const std::string& id : m_selected) {
    auto info = SkillLibrary::getSkillInfo(id);
    // Both sides are lowered, so case does not matter. m_isDescription decides whether the
    // description or the name is searched.
    std::string field = lower(str(m_isDescription ? info->skill_description : info->skill_name));
    if (!field.empty() && field.find(query) != std::string::npos) found.push_back(id);
  }
  m_selected = std::move(found);
  m_currentPage = 1;
  recountPages();
  updatePageNumber();
  resetRecursiveProperty();
  loadSwf();
}

void UI_Skillset::handleSearchFilter() {
  auto filter = part<DisplayObjectContainer>("btn_filter");
  auto on = filter->getChildByName("filter_on");
  if (!on) return;
  on->setVisible(!on->visible());
  // The flag follows the visible marker. The current result stays as it is, and the new mode
  // counts from the next search.
  m_isDescription = on->visible();
}

void UI_Skillset::onSearchClear() {
  part<TextField>("txt_search")->setText("");
  part<TextField>("txt_goToPage")->setText("");
  setDefaultArray();
  m_currentPage = 1;
  recountPages();
  updatePageNumber();
  resetRecursiveProperty();
  loadSwf();
}

// --- the rows --------------------------------------------------------------------------------------------------------

void UI_Skillset::resetRecursiveProperty() {
  // The page is the range from m_skillIndex up to but not including m_skillLoading. With 10 rows
  // and 25 skills, page 3 starts at 20 and ends at min(30, 25) = 25, so five rows are filled.
  m_skillLoading = std::min(m_currentPage * ROWS, static_cast<int>(m_selected.size()));
  m_skillIndex = (m_currentPage - 1) * ROWS;
  m_skillCount = 0;
  // Back to 0 as well, so the next loadEquippedSkills goes over the slots from the first one.
  m_equippedCount = 0;
  resetIconHolder();
}

void UI_Skillset::resetIconHolder() {
  // A new drawing number makes each result still on its way for the old page stale: iconArrived
  // and iconFailed compare it with the number in the key.
  ++m_rowDrawing;
  dropQueued(Drawing::Rows);
  for (int r = 0; r < ROWS; ++r) {
    auto clip = row(r);
    skillkit::clearCell(events(), clip, holderOf(clip, true));
    clip->setFilters({});
    // Emptied along with the art, because clicks and tooltips read the row's skill from here;
    // showSkillDetail ignores a row whose id is empty.
    m_rowSkills[r].clear();
    m_rowTips[r].clear();
  }
}

// Draws the page set up by resetRecursiveProperty, which has to run first. Cached icons fill their
// rows at once and the others are queued; m_isLoading stays set until finishIcon has counted the
// last one.
void UI_Skillset::loadSwf() {
  if (m_skillIndex >= m_skillLoading) {
    m_isLoading = false;
    return;
  }
  m_isLoading = true;
  m_pendingIcons = 0;
  m_iconsPageDirty = false;
  for (; m_skillIndex < m_skillLoading; ++m_skillIndex, ++m_skillCount) {
    const std::string& id = m_selected[m_skillIndex];
    // Noted before the icon is there: fillIcon reads the id from here, and iconArrived checks its
    // result against it.
    m_rowSkills[m_skillCount] = id;
    if (SkillIconCache::has(id)) {
      fillIcon(m_skillCount, SkillIconCache::get(id));
    } else {
      queueIcon(Drawing::Rows, m_rowDrawing, m_skillCount, id);
      ++m_pendingIcons;
    }
  }
  // With nothing on its way, or no queue to bring it, finishIcon would not be called. The flag has
  // to be dropped here, or tabs, paging and closing would stay blocked.
  if (m_pendingIcons == 0 || !m_queue) {
    m_isLoading = false;
    return;
  }
  m_queue->start();
}

void UI_Skillset::queueIcon(Drawing which, int32_t drawing, int index, const std::string& id) {
  if (!m_queue) return;
  // r|s, the drawing, the row or slot and the skill: a result finds its place and knows whether it is stale.
  std::string key = std::string(which == Drawing::Rows ? "r" : "s") + ":" + std::to_string(drawing) + ":" +
                    std::to_string(index) + ":" + id;
  platform::LoadOptions options;
  options.key = key;
  m_queue->add("skills/" + id + std::string(Tolvenhart::MOVIE_EXTENSION), options);
}

void UI_Skillset::dropQueued(Drawing which) {
  if (!m_queue) return;
  const char prefix = which == Drawing::Rows ? 'r' : 's';
  // The keys are collected first, because removing items while walking the queue's list would
  // change it under the loop. The prefix keeps a redraw of the rows from dropping the slots'
  // icons, and the other way round.
  std::vector<std::string> keys;
  for (const auto& item : m_queue->items())
    if (!item->key.empty() && item->key[0] == prefix) keys.push_back(item->key);
  for (const auto& key : keys) m_queue->remove(key);
}

namespace {
// The parts of a queue key as queueIcon writes them; which is 'r' for a row and 's' for a slot.
struct IconKey {
  char which { 0 };
  int32_t drawing { 0 };
  int index { 0 };
  std::string id;
};
// Reads a key back: "r:12:3:skill_40" has its colons at 1, 4 and 6 and gives 'r', drawing 12,
// index 3 and "skill_40". The id is everything after the third colon. A key with fewer colons
// gives nothing.
std::optional<IconKey> parseKey(std::string_view key) {
  IconKey k;
  // After a failed find, npos + 1 wraps to 0 and the next search starts over from the front, so
  // each of the three positions has to be tested and not just the last.
  size_t a = key.find(':'), b = key.find(':', a + 1), c = key.find(':', b + 1);
  if (key.empty() || a == std::string_view::npos || b == std::string_view::npos || c == std::string_view::npos)
    return std::nullopt;
  k.which = key[0];
  k.drawing = platform::parseInt(key.substr(a + 1, b - a - 1));
  k.index = platform::parseInt(key.substr(b + 1, c - b - 1));
  k.id = std::string(key.substr(c + 1));
  return k;
}
}  // namespace

// Takes the bytes and removes the item before judging the result, so that stale results do not
// pile up in the queue. A row result counts towards the page's pending icons; a slot result does
// not.
void UI_Skillset::iconArrived(const platform::LoaderEvent& event) {
  if (!event.item || !m_queue) return;
  // Copied, because the item that owns the text is about to be removed from the queue.
  const std::string key = event.item->key;
  auto k = parseKey(key);
  std::string bytes = m_queue->takeContent(key);
  m_queue->remove(key);
  if (!k) return;
  if (k->which == 'r') {
    if (k->drawing != m_rowDrawing) return;  // a replaced drawing's icon
    auto icon = iconOf(bytes);
    if (!icon) {
      // Bytes that give no icon take the skill out of the lists. The row is just hidden for now,
      // and the page is laid out again when its last icon is done.
      removeUnavailableSkill(k->id);
      m_iconsPageDirty = true;
      row(k->index)->setVisible(false);
    } else if (m_rowSkills[k->index] == k->id) {
      fillIcon(k->index, cachedIcon(k->id, icon));
    }
    // Reached by each result of the current drawing, with or without an icon. Stale results return
    // earlier, since m_pendingIcons already counts the new page.
    finishIcon();
  } else {
    // The index is tested against the size before m_equipped is read. Without an icon the slot
    // stays blank, but the skill remains part of the set.
    if (k->drawing != m_slotDrawing || k->index >= static_cast<int>(m_equipped.size()) ||
        m_equipped[k->index] != k->id)
      return;
    if (auto icon = iconOf(bytes)) fillEquipIcon(k->index, cachedIcon(k->id, icon));
  }
}

void UI_Skillset::iconFailed(const platform::LoaderEvent& event) {
  // While the item does not report failed(), it stays in the queue and nothing is counted.
  if (!event.item || !m_queue || !event.item->failed()) return;
  const std::string key = event.item->key;
  auto k = parseKey(key);
  m_queue->remove(key);
  if (!k || k->which != 'r' || k->drawing != m_rowDrawing) return;  // a slot stays without its icon
  removeUnavailableSkill(k->id);
  m_iconsPageDirty = true;
  row(k->index)->setVisible(false);
  finishIcon();
}

// Counts one row icon as done; the last one ends the loading state and, if a skill was dropped,
// redraws the page so that the rows close up. Each such redraw follows the loss of at least one
// skill, so the repetition comes to an end.
void UI_Skillset::finishIcon() {
  if (--m_pendingIcons > 0) return;
  m_pendingIcons = 0;
  m_isLoading = false;
  if (!m_iconsPageDirty) return;
  m_iconsPageDirty = false;
  recountPages();
  // Fewer skills may mean fewer pages: with 10 rows and 21 skills, losing the one on page 3 leaves
  // 2 pages, and the view moves to page 2.
  if (m_currentPage > m_totalPage) m_currentPage = m_totalPage;
  updatePageNumber();
  resetRecursiveProperty();
  loadSwf();
}

// Takes the skill out of this screen's lists only; the player record and m_equipped keep it. The
// id must not refer to an element of one of these lists, because remove moves elements while
// comparing with it. Both callers pass a copy from the parsed key.
void UI_Skillset::removeUnavailableSkill(const std::string& id) {
  auto drop = [&](std::vector<std::string>& list) { list.erase(std::remove(list.begin(), list.end(), id), list.end()); };
  drop(m_selected);
  for (auto& list : m_lists) drop(list);
}

// Completes row r for the skill noted in m_rowSkills[r]: icon, texts, equip button and listeners.
void UI_Skillset::fillIcon(int r, const DisplayObjectPtr& icon) {
  auto clip = row(r);
  const std::string id = m_rowSkills[r];
  if (auto holder = holderOf(clip, true)) {
    holder->removeChildren();
    if (icon) holder->addChild(icon);
  }
  clip->gotoAndStop(1);
  clip->setVisible(true);
  auto info = SkillLibrary::getSkillInfo(id);
  setText(clip, "txt_name", str(info->skill_name));
  setText(clip, "txt_level", str(info->skill_level));
  const bool reachable = platform::parseInt(Character::character_lvl) >= info->skill_level.toInt();
  const bool equipped = std::find(m_equipped.begin(), m_equipped.end(), id) != m_equipped.end();
  // The button shows when the level is reached and the skill is not yet in the set. At level 20, a
  // skill of level 30 shows neither the button nor "Equipped".
  showChild(clip, "btn_equip_skill", reachable && !equipped);
  showChild(clip, "txt_equipped", equipped);
  if (equipped) setText(clip, "txt_equipped", "Equipped");
  if (auto equip = clip->getChildByName("btn_equip_skill")) wire(equip, [this, r] { equipSkill(r); });
  wire(clip, [this, r] { showSkillDetail(r); });
  std::weak_ptr<MovieClip> weak = clip;
  wire(clip, [this, r, weak] {
    // The text is built on the first hover and kept until resetIconHolder clears it.
    if (m_rowTips[r].empty()) m_rowTips[r] = skillTooltip(m_rowSkills[r]);
    if (auto c = weak.lock()) hover(c, true, m_rowTips[r]);
  }, MouseEvent::MOUSE_OVER);
  wire(clip, [this, r, weak] {
    if (auto c = weak.lock()) hover(c, false, m_rowTips[r]);
  }, MouseEvent::MOUSE_OUT);
}

std::string UI_Skillset::skillTooltip(std::string_view id) {
  // Each value goes through str, so a missing or null field leaves a gap in the text.
  auto info = SkillLibrary::getSkillInfo(id);
  return str(info->skill_name) + " <font color='#ff0000'>[" + std::string(id) + "]</font>\n(Skill)\n\nLevel " +
         str(info->skill_level) + "\nDamage: <font color='#ff0000'>" + str(info->skill_damage) +
         "</font>\nCP Cost: <font color='#0000ff'>" + str(info->skill_cp_cost) +
         "</font>\nCooldown: <font color='#ffcc00'>" + str(info->skill_cooldown) + "</font>\n\n" +
         str(info->skill_description);
}

// Appends the row's skill to the set, or does nothing when the slots are full.
void UI_Skillset::equipSkill(int r) {
  if (m_equipped.size() >= SLOTS) return;
  // Turns the row into a position in the list: with 10 rows, row 2 on page 3 is 2 + 2 * 10 = 22.
  // The tests on the next line come before the value is used.
  size_t index = static_cast<size_t>(r + (m_currentPage - 1) * ROWS);
  if (r < 0 || r >= ROWS || index >= m_selected.size()) return;
  auto clip = row(r);
  // The row is changed by hand, because the page is not drawn again after equipping.
  showChild(clip, "btn_equip_skill", false);
  showChild(clip, "txt_equipped", true);
  setText(clip, "txt_equipped", "Equipped");
  m_equipped.push_back(m_selected[index]);
  // Goes on from m_equippedCount, so it fills just the new slot, or goes over the whole set if a
  // page was drawn since.
  loadEquippedSkills();
}

// --- the detail card ---------------------------------------------------------------------------------------------

void UI_Skillset::showSkillDetail(int r) {
  if (r < 0 || r >= ROWS || m_rowSkills[r].empty()) return;
  // Back to frame 1 for all rows before row r gets frame 3, so that a single row is marked.
  for (int i = 0; i < ROWS; ++i) row(i)->gotoAndStop(1);
  row(r)->gotoAndStop(3);
  auto card = part<DisplayObjectContainer>("skillInfoMC");
  card->setVisible(true);
  m_selectedSkill = m_rowSkills[r];
  auto info = SkillLibrary::getSkillInfo(*m_selectedSkill);
  if (auto holder = holderOf(card, true)) {
    holder->removeChildren();
    Tolvenhart::loadItemIcon(holder, *m_selectedSkill, "icon");
  }
  // Frames count from 1, so a type of 0 or less shows the first one.
  if (auto* type = asClip(card->getChildByName("iconType"))) type->gotoAndStop(std::max(1, info->skill_type.toInt()));
  setText(card, "txt_name", str(info->skill_name));
  setText(card, "txt_level", str(info->skill_level));
  setText(card, "txt_cp", str(info->skill_cp_cost));
  setText(card, "txt_dmg", str(info->skill_damage));
  setText(card, "txt_cd", str(info->skill_cooldown));
  setText(card, "txt_description", str(info->skill_description));
}

// Hides the card and also empties it, so the previous skill's texts and icon are gone when it is
// next shown.
void UI_Skillset::resetSkillDetail() {
  auto card = part<DisplayObjectContainer>("skillInfoMC");
  card->setVisible(false);
  m_selectedSkill.reset();
  for (auto name : { "txt_name", "txt_level", "txt_cp", "txt_dmg", "txt_cd", "txt_description" }) setText(card, name, "");
  if (auto holder = holderOf(card, true)) holder->removeChildren();
}

// --- the slots -------------------------------------------------------------------------------------------------------

void UI_Skillset::resetEquippedIconHolder() {
  // Makes slot icons still on their way stale, as m_rowDrawing does for the rows; the two numbers
  // are separate, so drawing a page leaves the slots' loads alone.
  ++m_slotDrawing;
  dropQueued(Drawing::Slots);
  for (int s = 0; s < SLOTS; ++s) {
    auto clip = slot(s);
    if (auto holder = holderOf(clip, false)) holder->removeChildren();
    clip->setFilters({});
    clip->deleteProperty("picked");
    m_slotSkills[s].clear();
    m_slotTips[s].clear();
    // An empty slot must not react to the mouse. fillEquipIcon wires the slot again once it has a
    // skill to show.
    for (auto type : { EventHandler::CLICK, MouseEvent::MOUSE_OVER, MouseEvent::MOUSE_OUT })
      events().removeListener(clip.get(), type);
    events().removeListener(part("btn_close_slot" + std::to_string(s)).get(), EventHandler::CLICK);
  }
  // The picks are slot positions and would point at other skills after the set has changed.
  m_switchPicks.clear();
  m_equippedCount = 0;
}

// Fills the slots from m_equippedCount to the end of the set, from the cache or through the queue.
// Afterwards the counter equals the set's size, so a repeated call has nothing to do until a skill
// is added or the counter is reset.
void UI_Skillset::loadEquippedSkills() {
  bool queued = false;
  for (; m_equippedCount < static_cast<int>(m_equipped.size()); ++m_equippedCount) {
    const std::string& id = m_equipped[m_equippedCount];
    if (SkillIconCache::has(id)) {
      fillEquipIcon(m_equippedCount, SkillIconCache::get(id));
    } else {
      queueIcon(Drawing::Slots, m_slotDrawing, m_equippedCount, id);
      queued = true;
    }
  }
  if (queued && m_queue) m_queue->start();
}

void UI_Skillset::fillEquipIcon(int s, const DisplayObjectPtr& icon) {
  auto clip = slot(s);
  if (auto holder = holderOf(clip, false)) {
    holder->removeChildren();
    if (icon) holder->addChild(icon);
  }
  // Set along with the icon, so a slot still waiting for its icon counts as empty and cannot be
  // picked for a swap.
  m_slotSkills[s] = m_equipped[s];
  m_slotTips[s].clear();
  clip->setProperty("picked", false);
  wire("btn_close_slot" + std::to_string(s), [this, s] { removeEquippedSkill(s); });
  std::weak_ptr<MovieClip> weak = clip;
  wire(clip, [this, s] { selectSwitchingSkill(s); });
  wire(clip, [this, s, weak] {
    if (m_slotTips[s].empty()) m_slotTips[s] = skillTooltip(m_slotSkills[s]);
    if (auto c = weak.lock()) hover(c, true, m_slotTips[s]);
  }, MouseEvent::MOUSE_OVER);
  wire(clip, [this, s, weak] {
    if (auto c = weak.lock()) hover(c, false, m_slotTips[s]);
  }, MouseEvent::MOUSE_OUT);
}

// Does nothing while the rows are loading. The skills behind the removed one move up by a slot, so
// the slots are drawn again as a whole.
void UI_Skillset::removeEquippedSkill(int s) {
  if (m_isLoading) return;
  if (s < 0 || s >= static_cast<int>(m_equipped.size())) return;
  m_equipped.erase(m_equipped.begin() + s);
  redrawSetAndRows();
}

void UI_Skillset::removeAllEquippedSkill() {
  m_equipped.clear();
  redrawSetAndRows();
}

// Draws both halves again, because a changed set also changes the rows' equip buttons and
// "Equipped" labels. The slots come last: resetRecursiveProperty sets m_equippedCount to 0, and
// after this order it ends at the set's size.
void UI_Skillset::redrawSetAndRows() {
  resetEquippedIconHolder();
  updatePageNumber();
  resetRecursiveProperty();
  loadSwf();
  loadEquippedSkills();
}

// The first click marks a slot, and a second click on another slot swaps the two skills. With A,
// B, C, clicking slots 0 and 2 gives C, B, A. Clicking the marked slot again takes the mark away.
void UI_Skillset::selectSwitchingSkill(int s) {
  if (s < 0 || s >= SLOTS || m_slotSkills[s].empty()) return;
  auto clip = slot(s);
  bool* picked = clip->property<bool>("picked");
  if (picked && *picked) {
    clip->setFilters({});
    *picked = false;
    for (int i : m_switchPicks) {
      slot(i)->setFilters({});
      slot(i)->setProperty("picked", false);
    }
    m_switchPicks.clear();
    return;
  }
  clip->setFilters({ highlight() });
  clip->setProperty("picked", true);
  m_switchPicks.push_back(s);
  if (m_switchPicks.size() < 2) return;
  ToolTip::getInstance()->hide();
  // The rows need no redraw here, since the set still holds the same skills and just their order
  // has changed.
  std::swap(m_equipped[m_switchPicks[0]], m_equipped[m_switchPicks[1]]);
  resetEquippedIconHolder();
  loadEquippedSkills();
}

// A failed call takes the loading overlay away; the screen stays as it was, edits included.
std::function<void(const Value&)> UI_Skillset::overlayOff() {
  return guard([this](const Value&) { shell().loading(false); });
}

// --- presets ---------------------------------------------------------------------------------------------------------

std::string UI_Skillset::joined() const { return join(m_equipped); }

bool UI_Skillset::presetSelected() const {
  // m_selectedPreset alone does not tell, since teardown leaves it at 1 with nothing chosen; hence
  // the separate flag. The upper bound covers a list that has become shorter.
  return m_presetChosen && m_selectedPreset >= 1 && m_selectedPreset <= static_cast<int>(m_presets.size());
}

bool UI_Skillset::presetDirty() const {
  // Compares the joined texts, so the order counts: "a,b" against a stored "b,a" is a change.
  return presetSelected() && m_presets[m_selectedPreset - 1].skills != joined();
}

// The price is 0 while the character has no preset; after that it depends on the account type.
int UI_Skillset::presetPrice() const {
  if (m_presets.empty()) return 0;
  return Character::account_type >= 1 ? PRESET_PRICE_PREMIUM : PRESET_PRICE_FREE;
}

// Replaces the whole list; a reply without an array leaves no presets.
void UI_Skillset::setPresets(const Value& list) {
  m_presets.clear();
  if (!list.is_array()) return;
  for (size_t i = 0; i < list.size(); ++i) {
    const Value& entry = list[i];
    m_presets.push_back({ platform::at(entry, "id"), platform::toString(platform::at(entry, "skills")) });
    // A null set has to become an empty one, whatever text toString makes of null.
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
  // With the last preset button in use there is nothing left to add. This comes before
  // placeAutoButton, which reads the visibility.
  if (m_presets.size() >= PRESETS) part("btn_add_preset")->setVisible(false);
  if (!m_presets.empty()) part("btn_help")->setVisible(true);
  placeAutoButton();
}

void UI_Skillset::getSkillSetsResponse(const Value& raw) {
  Reply reply(raw);
  setPresets(reply["skillsets"]);
  for (int k = 1; k <= PRESETS; ++k) part("btn_preset_" + std::to_string(k))->setFilters({});
  for (int k = 1; k <= static_cast<int>(m_presets.size()) && k <= PRESETS; ++k) {
    // The preset whose text equals the current set becomes the chosen one. If none matches, the
    // save button stays hidden, and closing equips the set without writing a preset.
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

// Edits to the chosen preset are saved before moving to another one. Pressing the chosen preset
// again skips the save and loads its stored skills, which discards the edits.
void UI_Skillset::changePreset(int t) {
  if (t < 1 || t > static_cast<int>(m_presets.size())) return;
  if (!presetDirty() || t == m_selectedPreset) return switchToPreset(t);
  savePresetThen(t);
}

// Saves the current preset and switches to t only when the server has accepted. On a refusal the
// message is shown, and the preset and its edits stay.
void UI_Skillset::savePresetThen(int t) {
  shell().loading(true);
  const std::string list = joined();
  shell().amf()->service("CharacterService.saveSkillSet",
                         Value::array({ Character::char_id, Character::sessionkey,
                                        m_presets[m_selectedPreset - 1].id, list }),
                         guard([this, t](const Value& raw) {
                           shell().loading(false);
                           Reply reply(raw);
                           if (!reply.ok()) {
                             std::string message = reply.message();
                             return shell().showMessage(message.empty() ? "Preset could not be saved" : message);
                           }
                           // Has to come before switchToPreset, which takes the skills of preset t
                           // from this list.
                           setPresets(reply["skillsets"]);
                           showPresetButtons();
                           switchToPreset(t);
                         }),
                         false, overlayOff());
}

void UI_Skillset::switchToPreset(int t) {
  // Tested again, because the reply that leads here may have brought a shorter list.
  if (t < 1 || t > static_cast<int>(m_presets.size())) return;
  for (int k = 1; k <= PRESETS; ++k) part("btn_preset_" + std::to_string(k))->setFilters({});
  m_selectedPreset = t;
  m_presetChosen = true;
  part("btn_preset_" + std::to_string(t))->setFilters({ highlight() });
  part("btn_save")->setVisible(true);
  wire("btn_save", [this] { savePreset(); });
  m_equipped = skillsToArray(m_presets[t - 1].skills);
  if (m_equipped.size() > SLOTS) m_equipped.resize(SLOTS);
  // The record's current set changes at once, but character_equipped_skills waits for an accepted
  // save or close.
  Character::character_skill_set = m_presets[t - 1].skills;
  redrawSetAndRows();
}

// Writes the slots into the chosen preset and leaves the screen open, unless the reply brings an
// error without a message.
void UI_Skillset::savePreset() {
  if (!presetSelected()) return;
  shell().loading(true);
  // Captured by the handler, so the record receives exactly the list that was sent, even if the
  // slots are edited before the reply.
  const std::string list = joined();
  shell().amf()->service("CharacterService.saveSkillSet",
                         Value::array({ Character::char_id, Character::sessionkey,
                                        m_presets[m_selectedPreset - 1].id, list }),
                         guard([this, list](const Value& raw) {
                           shell().loading(false);
                           Reply reply(raw);
                           if (reply.ok()) {
                             setPresets(reply["skillsets"]);
                             showPresetButtons();
                             Character::character_equipped_skills = list;
                             Character::character_skill_set = list;
                             Character::syncAutoCfg();
                             shell().showMessage("Preset has been saved");
                           } else if (reply.has("result") && !reply.message().empty()) {
                             shell().showMessage(reply.message());
                           } else {
                             shell().getError(reply.error());
                             return destroy();
                           }
                           // Reached after success and after a plain message alike; a reply with
                           // neither has closed the screen above.
                           redrawSetAndRows();
                         }),
                         false, overlayOff());
}

void UI_Skillset::buyConfirmation() {
  // The weak pointer still locks while a popup exists, so a second press does not open another.
  if (m_confirmation.lock()) return;
  const int price = presetPrice();
  auto popup = std::make_shared<Confirmation>();
  m_confirmation = popup;
  popup->txt()->setText("Are you sure want to unlock new preset for " + std::to_string(price) + " token?");
  std::weak_ptr<Confirmation> weak = popup;
  auto close = [weak] {
    if (auto p = weak.lock()) p->destroy();
  };
  wire(popup->btn_close(), close);
  // The price is captured with the question, so the amount taken off later is the one the player
  // saw.
  wire(popup->btn_confirm(), [this, close, price] {
    close();
    createPreset(price);
  });
  addChild(popup);
}

// Adds a preset on the server. The local token balance goes down after an accepted reply, so a
// refusal leaves it as it was.
void UI_Skillset::createPreset(int price) {
  shell().loading(true);
  shell().amf()->service("CharacterService.createSkillSet", Value::array({ Character::char_id, Character::sessionkey }),
                         guard([this, price](const Value& raw) {
                           shell().loading(false);
                           Reply reply(raw);
                           if (!reply.ok()) {
                             if (!reply.message().empty()) shell().getNotice(reply.message());
                             return;
                           }
                           shell().showMessage("Slot succesfully bought");
                           setPresets(reply["skillsets"]);
                           showPresetButtons();
                           Character::account_tokens = Character::account_tokens.get() - price;
                         }),
                         false, overlayOff());
}

// --- closing ---------------------------------------------------------------------------------------------------------

void UI_Skillset::closePanel() {
  // Closing is ignored while row icons are loading and refused with a notice for an empty set. The
  // screen does not go away here but in equipResponse, once the server has answered.
  if (m_isLoading) return;
  if (m_equipped.empty()) return shell().getNotice(EMPTY_SET);
  shell().loading(true);
  const std::string list = joined();
  auto handler = guard([this](const Value& reply) { equipResponse(reply); });
  // With a preset chosen the set is saved into it, otherwise it is just equipped; both calls end
  // in equipResponse.
  if (presetSelected()) {
    shell().amf()->service("CharacterService.saveSkillSet",
                           Value::array({ Character::char_id, Character::sessionkey,
                                          m_presets[m_selectedPreset - 1].id, list }),
                           handler, false, overlayOff());
  } else {
    shell().amf()->service("CharacterService.equipSkillSet",
                           Value::array({ Character::char_id, Character::sessionkey, list }), handler, false,
                           overlayOff());
  }
}

// An accepted set is copied into the record before the screen goes away. A status above 1 shows a
// notice and keeps the screen open for changes; any other failure shows the error and closes it.
void UI_Skillset::equipResponse(const Value& raw) {
  shell().loading(false);
  Reply reply(raw);
  if (reply.ok()) {
    Character::character_equipped_skills = joined();
    Character::character_skill_set = joined();
    // The auto-battle preset in force follows the set.
    Character::syncAutoCfg();
    return destroy();
  }
  if (reply.status() && *reply.status() > 1) {
    std::string message = reply.message();
    return shell().getNotice(message.empty() ? EMPTY_SET : message);
  }
  shell().getError(reply.error());
  destroy();
}

// Undoes the tooltips first, while the tabs and the filter still have their children, and removes
// the children last.
void UI_Skillset::teardown() {
  for (int t = 0; t < TABS; ++t) {
    auto clip = tab(t);
    Tolvenhart::clearDynamicTooltip(t < 3 ? clip->getChildByName("element") : clip);
  }
  auto filter = part<DisplayObjectContainer>("btn_filter");
  Tolvenhart::clearDynamicTooltip(filter->getChildByName("filter_on"));
  Tolvenhart::clearDynamicTooltip(filter->getChildByName("filter_off"));
  Tolvenhart::clearLoader(*this);
  Tolvenhart::clearEventListener(*this);
  if (m_queue) {
    m_queue->clear();
    // A null queue makes a late iconArrived or iconFailed return at once and leaves the destructor
    // nothing to clear.
    m_queue.reset();
  }
  ToolTip::getInstance()->hide();
  for (auto& list : m_lists) list.clear();
  m_selected.clear();
  m_equipped.clear();
  m_presets.clear();
  m_currentPage = m_totalPage = m_selectedPreset = 1;
  // Cleared together with the preset list, so presetSelected is false from here on although
  // m_selectedPreset is 1.
  m_presetChosen = false;
  GF::removeAllChild(this);
}

}  // namespace dw

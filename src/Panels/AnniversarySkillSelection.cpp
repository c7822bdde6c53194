/*
 * Runs the screen where a player picks lent trial skills and arranges the equip set. The
 * constructor asks the server for the skills, and jutsusReply then opens the screen, filters the
 * list and starts the icons. Cells and slots are drawn in two steps: the icon queue is asked for a
 * movie, and iconDone later passes it to fillCell or fillSlot if the place still wants that id.
 * Edits go to m_equipped, whose index is the slot number, and the slots are redrawn from it. The
 * set reaches Character once closePanel has sent it and equipResponse has seen it accepted.
 */
#include "Panels/AnniversarySkillSelection.h"

#include <algorithm>

#include "Managers/AmfManager.h"
#include "Managers/Tolvenhart.h"
#include "Panels/SkillScreenKit.h"
#include "Storage/Character.h"
#include "Storage/SkillLibrary.h"
#include "amf/Reply.h"
#include "com/utils/CreateFilter.h"
#include "com/utils/GF.h"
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
const std::vector<Screen::Part>& partsTable() {
  // Built on the first call and kept for the life of the program, so the registration below and
  // the constructor share one table whichever comes first.
  static skillkit::PartsTable table = [] {
    skillkit::PartsTable t;
    // The loops follow CELLS and SLOTS, giving item_0 to item_4 and skill_0 to skill_7. Raising a
    // constant therefore needs matching clips in the art.
    for (int i = 0; i < AnniversarySkillSelection::CELLS; ++i) t.add(inPanel("item_" + std::to_string(i)), Screen::Clip);
    for (int i = 0; i < AnniversarySkillSelection::SLOTS; ++i) t.add(inPanel("skill_" + std::to_string(i)), Screen::Clip);
    for (const char* tab : { "btn_buff", "btn_debuff", "btn_offense", "btn_defense" }) t.add(inPanel(tab), Screen::Clip);
    for (const char* text : { "txt_search", "txt_page", "txt_timer" }) t.add(inPanel(text), Screen::Text);
    t.add(inPanel("skillInfoMC"), Screen::Holder);
    t.add(inPanel("btn_clear"), Screen::Holder);
    for (const char* button : { "btn_close", "btn_help", "btn_search", "btn_clearSearch", "btn_prev", "btn_next" })
      t.add(inPanel(button), Screen::Object);
    return t;
  }();
  return table.parts();
}
DW_REGISTER_PARTS(AnniversarySkillSelection::NAME, partsTable());

std::string str(const Field& f) { return skillkit::text(f); }
using skillkit::join;
using skillkit::lower;
using skillkit::split;

bool holds(const std::vector<std::string>& list, const std::string& id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

// A name the owner lacks is skipped without a word.
void show(const DisplayObjectPtr& owner, std::string_view name, bool on) {
  if (auto child = skillkit::child(owner, name)) child->setVisible(on);
}

// Marks a slot picked for a swap. selectSwitchingSkill puts it on, and an empty filter list takes
// it off again.
GlowFilter switchGlow() {
  return CreateFilter::getGlowFilter(Value { { "color", 0xFFFF00 }, { "strength", 1000 }, { "blurX", 8 }, { "blurY", 8 } });
}

}  // namespace

// --- opening -------------------------------------------------------------------------------------------------------

AnniversarySkillSelection::AnniversarySkillSelection(main& host, const std::shared_ptr<DisplayObject>& movie)
    : Screen(&host, NAME, skillkit::containerOf(movie), partsTable()) {
  ToolTip::getInstance();
  m_icons = std::make_unique<SkillIconQueue>(
      host, ICON_CONNECTIONS, "anniversarySkills",
      guard([this](SkillIconQueue::Group g, int index, const std::string& id, const DisplayObjectPtr& icon) {
        iconDone(g, index, id, icon);
      }));
  // The detail card and the cells stay hidden until there is something to show. A cell is made
  // visible by fillCell, once its icon has come.
  part(inPanel("skillInfoMC"))->setVisible(false);
  for (int c = 0; c < CELLS; ++c) cell(c)->setVisible(false);
  // The loading state is entered before the request and left in both outcomes, by jutsusReply or
  // by failed.
  shell().loading(true);
  shell().amf()->service("AnniversaryEvent2026.getJutsus", Value::array({ Character::char_id, Character::sessionkey }),
                         guard([this](const Value& reply) { jutsusReply(reply); }), false,
                         guard([this](const Value&) { failed(UNKNOWN_ERROR); }));
}

AnniversarySkillSelection::~AnniversarySkillSelection() = default;

// Ends the screen after telling the player why, so a caller must return straight after it, as
// jutsusReply does.
void AnniversarySkillSelection::failed(std::string_view message) {
  shell().loading(false);
  shell().showMessage(message);
  destroy();
}

void AnniversarySkillSelection::jutsusReply(const Value& raw) {
  shell().loading(false);
  Reply reply(raw);
  if (!reply.ok()) {
    const std::string message = reply.message();
    return failed(message.empty() ? UNKNOWN_ERROR : message);
  }
  // A reply without a skill array counts as an empty list: the screen still opens, with no cells
  // and page 1/1.
  m_trial = reply["skills"].is_array() ? reply["skills"] : Value::array({});
  // Most player actions do nothing until this is set, and teardown uses it to tell whether cells
  // and slots have to be emptied.
  m_opened = true;
  m_type = "buff";
  m_category = "offense";
  m_equipped = split(Character::character_skill_set);
  // Entries past the eighth are dropped, since an index into m_equipped also picks a slot clip and
  // an entry of the slot arrays.
  if (m_equipped.size() > SLOTS) m_equipped.resize(SLOTS);
  buildShown();
  wireButtons();
  resetSkillDetail();
  // The timer shows the time of the first feature entry that names this panel, and stays blank
  // when there is none.
  std::string time;
  const Value& features = platform::at(Character::event_data, "features");
  if (features.is_array())
    for (const Value& entry : features)
      if (platform::getString(entry, "panel") == NAME) {
        time = platform::getString(entry, "time");
        break;
      }
  part<TextField>(inPanel("txt_timer"))->setText(time);
  Tolvenhart::showDynamicTooltip(part(inPanel("btn_help")), HELP_TEXT);
  m_currentPage = 1;
  recountPages();
  tabFrames();
  // Clears the "asked" marks and slot names first, because loadEquippedSkills skips a slot that
  // has either.
  resetEquippedIconHolder();
  loadEquippedSkills();
  updatePageNumber();
  loadPage();
}

void AnniversarySkillSelection::wireButtons() {
  wire(inPanel("btn_close"), [this] { closePanel(); });
  shell().initButtonOn(events(), part(inPanel("btn_clear")), [this](Event&) { removeAllEquippedSkill(); }, "Reset");
  wire(inPanel("btn_search"), [this] { searchItem(); });
  wire(inPanel("btn_clearSearch"), [this] { onSearchClear(); });
  wire(inPanel("btn_prev"), [this] { changePage(false); });
  wire(inPanel("btn_next"), [this] { changePage(true); });
  struct Tab {
    const char* name;
    std::function<void()> click;
  } tabs[] = {
    { "btn_buff", [this] { changeType(true); } },
    { "btn_debuff", [this] { changeType(false); } },
    { "btn_offense", [this] { changeCategory(true); } },
    { "btn_defense", [this] { changeCategory(false); } },
  };
  for (const Tab& t : tabs) {
    auto target = part(inPanel(t.name));
    wire(target, t.click);
    // The tabs pass no tooltip text to hover, unlike the cells and slots.
    wire(target, [this, target] { hover(target, true); }, MouseEvent::MOUSE_OVER);
    wire(target, [this, target] { hover(target, false); }, MouseEvent::MOUSE_OUT);
  }
}

// --- the shown list, tabs and pages --------------------------------------------------------------------------------

void AnniversarySkillSelection::buildShown() {
  // The server's records carry numbers where the screen keeps words: buff and offense are 1,
  // debuff and defense are 2. With "debuff" and "offense" chosen, a record of type 2 and cat 1 is
  // listed.
  const int type = m_type == "buff" ? 1 : 2, category = m_category == "offense" ? 1 : 2;
  m_shown.clear();
  for (const Value& record : m_trial) {
    // By value: 1 and "1" both match.
    if (platform::toInt(platform::at(record, "type")) != type || platform::toInt(platform::at(record, "cat")) != category)
      continue;
    const std::string id = platform::getString(record, "id");
    // A record without an id is left out, because an empty id means "no skill" in m_cellSkills and
    // m_slotSkills.
    if (!id.empty()) m_shown.push_back(id);
  }
}

void AnniversarySkillSelection::tabFrames() {
  // Frame 3 is the chosen look and frame 1 the plain one; showSkillDetail uses the same pair for
  // the cells.
  auto frame = [this](const char* name, bool on) { part<MovieClip>(inPanel(name))->gotoAndStop(on ? 3 : 1); };
  frame("btn_buff", m_type == "buff");
  frame("btn_debuff", m_type == "debuff");
  frame("btn_offense", m_category == "offense");
  frame("btn_defense", m_category == "defense");
}

void AnniversarySkillSelection::changeType(bool buff) {
  // A click while the page's icons are still coming is dropped, not kept for later.
  if (m_isLoading || !m_opened) return;
  m_type = buff ? "buff" : "debuff";
  tabFrames();
  // The search text stays in its field, but a tab shows its whole list.
  buildShown();
  // recountPages does not pull the current page back into range. Without this, page 3 of a long
  // list would carry over to a list of two skills, where loadPage would find nothing to show.
  m_currentPage = 1;
  refreshList();
  resetSkillDetail();
}

void AnniversarySkillSelection::changeCategory(bool offense) {
  if (m_isLoading || !m_opened) return;
  m_category = offense ? "offense" : "defense";
  tabFrames();
  buildShown();
  m_currentPage = 1;
  refreshList();
  resetSkillDetail();
}

void AnniversarySkillSelection::searchItem() {
  if (!m_opened) return;
  const std::string query = lower(part<TextField>(inPanel("txt_search"))->text());
  // An empty query leaves the list as it is; onSearchClear is what brings the whole tab back.
  if (query.empty()) return;
  // Each search starts from the tab's whole list, not from the hits of the search before. The
  // match is a substring of the skill name with case ignored.
  buildShown();
  std::vector<std::string> found;
  for (const std::string& id : m_shown)
    if (lower(str(SkillLibrary::getSkillInfo(id)->skill_name)).find(query) != std::string::npos) found.push_back(id);
  m_shown = std::move(found);
  m_currentPage = 1;
  refreshList();
}

void AnniversarySkillSelection::onSearchClear() {
  if (!m_opened) return;
  part<TextField>(inPanel("txt_search"))->setText("");
  buildShown();
  m_currentPage = 1;
  refreshList();
}

void AnniversarySkillSelection::changePage(bool next) {
  if (m_isLoading || !m_opened) return;
  // Stops at both ends; the pages do not wrap round.
  if (next ? m_currentPage >= m_totalPage : m_currentPage <= 1) return;
  m_currentPage += next ? 1 : -1;
  updatePageNumber();
  loadPage();
}

// Call this after m_shown or the current page has been set. The count comes first because the page
// text prints it.
void AnniversarySkillSelection::refreshList() {
  recountPages();
  updatePageNumber();
  loadPage();
}

void AnniversarySkillSelection::recountPages() {
  // Rounds up, with at least one page: 11 skills give (11 + 4) / 5 = 3 pages, and none give 0,
  // raised to 1 so the text reads 1/1.
  m_totalPage = std::max(1, static_cast<int>((m_shown.size() + CELLS - 1) / CELLS));
}

void AnniversarySkillSelection::updatePageNumber() {
  part<TextField>(inPanel("txt_page"))->setText(std::to_string(m_currentPage) + "/" + std::to_string(m_totalPage));
}

// --- the cells -----------------------------------------------------------------------------------------------------

std::shared_ptr<MovieClip> AnniversarySkillSelection::cell(int index) const {
  // An index out of range gives null, so outside callers must check the result. The loops here
  // stay within CELLS.
  return index >= 0 && index < CELLS ? part<MovieClip>(inPanel("item_" + std::to_string(index))) : nullptr;
}
std::shared_ptr<MovieClip> AnniversarySkillSelection::slot(int index) const {
  return index >= 0 && index < SLOTS ? part<MovieClip>(inPanel("skill_" + std::to_string(index))) : nullptr;
}
std::string AnniversarySkillSelection::cellSkill(int c) const { return c >= 0 && c < CELLS ? m_cellSkills[c] : ""; }
std::string AnniversarySkillSelection::slotSkill(int s) const { return s >= 0 && s < SLOTS ? m_slotSkills[s] : ""; }
std::string AnniversarySkillSelection::cellTooltip(int c) const { return c >= 0 && c < CELLS ? m_cellTips[c] : ""; }

void AnniversarySkillSelection::resetIconHolder() {
  // The queue is told first that the cells are being redrawn, before the old page is taken down.
  m_icons->redraw(SkillIconQueue::Cells);
  for (int c = 0; c < CELLS; ++c) {
    auto clip = cell(c);
    skillkit::clearCell(events(), clip, skillkit::iconHolder(clip));
    m_cellSkills[c].clear();
    // Tooltip texts are made on the first hover and then kept, so an old one would otherwise show
    // for the next skill in this cell.
    m_cellTips[c].clear();
  }
}

// Draws the current page from m_shown. Page 3 of 11 skills runs from index 10 up to min(15, 11) =
// 11, so only cell 0 is filled and the other four stay cleared.
void AnniversarySkillSelection::loadPage() {
  resetIconHolder();
  const int first = (m_currentPage - 1) * CELLS;
  const int end = std::min(m_currentPage * CELLS, static_cast<int>(m_shown.size()));
  // Set before the first request, since an icon may arrive during the loop. An empty page is not
  // loading at all.
  m_isLoading = first < end;
  // Each cell is named before its icon is asked for: an icon from the cache fills it at once.
  for (int i = first; i < end; ++i) m_cellSkills[i - first] = m_shown[i];
  // While this is set, cellDone does nothing. An icon served from the cache can bring the pending
  // count to zero between two requests, which would end the loading state with cells still to be
  // asked for.
  m_requesting = true;
  for (int i = first; i < end; ++i) m_icons->request(SkillIconQueue::Cells, i - first, m_shown[i]);
  m_requesting = false;
  // Covers the page whose icons all came during the loop, when no later iconDone would end the
  // loading state.
  cellDone();
}

void AnniversarySkillSelection::cellDone() {
  if (!m_requesting && m_icons->pending(SkillIconQueue::Cells) == 0) m_isLoading = false;
}

// Receives both groups' icons. The id must still match what the place is meant to hold, so a late
// icon cannot land on a cell or slot that has since been given another skill.
void AnniversarySkillSelection::iconDone(SkillIconQueue::Group group, int index, const std::string& id,
                                         const DisplayObjectPtr& icon) {
  if (group == SkillIconQueue::Cells) {
    // A movie that cannot be had leaves its cell hidden; the page goes on.
    if (index >= 0 && index < CELLS && m_cellSkills[index] == id) {
      if (icon) fillCell(index, id, icon);
      else m_cellSkills[index].clear();
    }
    return cellDone();
  }
  // Slots are checked against m_equipped, not m_slotSkills, because a slot gets its name only when
  // fillSlot has its icon.
  if (index < 0 || index >= SLOTS || index >= static_cast<int>(m_equipped.size()) || m_equipped[index] != id) return;
  // A slot whose movie cannot be had stays empty; the later ones still fill.
  fillSlot(index, id, icon);
}

void AnniversarySkillSelection::fillCell(int c, const std::string& id, const DisplayObjectPtr& icon) {
  auto clip = cell(c);
  if (auto holder = skillkit::iconHolder(clip)) {
    holder->removeChildren();
    holder->addChild(icon);
  }
  clip->gotoAndStop(1);
  clip->setVisible(true);
  auto info = SkillLibrary::getSkillInfo(id);
  skillkit::setText(clip, "txt_name", str(info->skill_name));
  skillkit::setText(clip, "txt_dmg", str(info->skill_damage));
  skillkit::setText(clip, "txt_cp", str(info->skill_cp_cost));
  skillkit::setText(clip, "txt_cd", str(info->skill_cooldown));
  // The equip button and the "Equipped" label exclude each other. They are set here and in
  // equipSkill, so a removal or reset has to draw the page again.
  const bool equipped = holds(m_equipped, id);
  show(clip, "btn_equip_skill", !equipped);
  show(clip, "txt_equipped", equipped);
  if (equipped) skillkit::setText(clip, "txt_equipped", "Equipped");
  if (auto equip = clip->getChildByName("btn_equip_skill")) wire(equip, [this, c] { equipSkill(c); });
  wire(clip, [this, c] { showSkillDetail(c); });
  // The hover listeners hold the clip weakly, so a listener on the clip does not itself keep that
  // clip alive.
  std::weak_ptr<MovieClip> weak = clip;
  wire(clip, [this, c, weak] {
    if (m_cellTips[c].empty()) m_cellTips[c] = skillTooltip(m_cellSkills[c]);
    if (auto target = weak.lock()) hover(target, true, &m_cellTips[c]);
  }, MouseEvent::MOUSE_OVER);
  wire(clip, [this, c, weak] {
    if (auto target = weak.lock()) hover(target, false, &m_cellTips[c]);
  }, MouseEvent::MOUSE_OUT);
}

std::string AnniversarySkillSelection::skillTooltip(std::string_view id) { return skillkit::skillTooltip(id, false); }

void AnniversarySkillSelection::hover(const DisplayObjectPtr& target, bool over, const std::string* tooltip) {
  skillkit::hover(shell(), target, over, tooltip);
}

void AnniversarySkillSelection::equipSkill(int c) {
  // A full set, an empty cell or a skill already in the set changes nothing.
  if (m_equipped.size() >= SLOTS || c < 0 || c >= CELLS) return;
  const std::string id = m_cellSkills[c];
  if (id.empty() || holds(m_equipped, id)) return;
  auto clip = cell(c);
  show(clip, "btn_equip_skill", false);
  show(clip, "txt_equipped", true);
  skillkit::setText(clip, "txt_equipped", "Equipped");
  // The new skill goes to the end and so takes the first slot after the set. The slots before it
  // are unchanged, and loadEquippedSkills asks only for what is new.
  m_equipped.push_back(id);
  loadEquippedSkills();
}

// --- the detail card -----------------------------------------------------------------------------------------------

void AnniversarySkillSelection::showSkillDetail(int c) {
  if (c < 0 || c >= CELLS || m_cellSkills[c].empty()) return;
  // All cells go back to the plain frame first, so only one is marked at a time.
  for (int i = 0; i < CELLS; ++i) cell(i)->gotoAndStop(1);
  cell(c)->gotoAndStop(3);
  m_selectedSkill = m_cellSkills[c];
  skillkit::fillDetail(part(inPanel("skillInfoMC")), *m_selectedSkill);
}

void AnniversarySkillSelection::resetSkillDetail() {
  m_selectedSkill.reset();
  skillkit::clearDetail(part(inPanel("skillInfoMC")));
}

// --- the slots -----------------------------------------------------------------------------------------------------

void AnniversarySkillSelection::resetEquippedIconHolder() {
  // Empties every slot and undoes what fillSlot and loadEquippedSkills left on it. m_equipped is
  // untouched, so a following loadEquippedSkills draws the same set afresh.
  m_icons->redraw(SkillIconQueue::Slots);
  for (int s = 0; s < SLOTS; ++s) {
    auto clip = slot(s);
    if (auto holder = skillkit::iconHolder(clip)) holder->removeChildren();
    clip->setFilters({});
    clip->gotoAndStop(1);
    clip->deleteProperty("asked");
    m_slotSkills[s].clear();
    m_slotTips[s].clear();
    // fillSlot adds its listeners again on every fill; left in place, old ones on the remove
    // button could make one click remove more than one skill.
    for (auto type : { EventHandler::CLICK, MouseEvent::MOUSE_OVER, MouseEvent::MOUSE_OUT })
      events().removeListener(clip.get(), type);
    if (auto close = clip->getChildByName("btn_close_slot")) events().removeListener(close.get(), EventHandler::CLICK);
  }
  // Picks are slot numbers, which may stand for other skills after a redraw.
  m_switchPicks.clear();
}

void AnniversarySkillSelection::loadEquippedSkills() {
  // Slots already asked for in this round keep their request; the new entries are asked for.
  for (int s = 0; s < static_cast<int>(m_equipped.size()) && s < SLOTS; ++s) {
    // The mark covers the time between request and icon. It also stays on a slot whose icon could
    // not be had, so that slot is not asked for again until resetEquippedIconHolder clears it.
    if (!m_slotSkills[s].empty() || slot(s)->hasProperty("asked")) continue;
    slot(s)->setProperty("asked", true);
    m_icons->request(SkillIconQueue::Slots, s, m_equipped[s]);
  }
}

void AnniversarySkillSelection::fillSlot(int s, const std::string& id, const DisplayObjectPtr& icon) {
  auto clip = slot(s);
  if (auto holder = skillkit::iconHolder(clip)) {
    holder->removeChildren();
    if (icon) holder->addChild(icon);
  }
  // Without an icon the slot gets no name and no listeners, so it can be neither picked nor
  // removed by a click.
  if (!icon) return;
  m_slotSkills[s] = id;
  m_slotTips[s].clear();
  // The remove button sits on its slot: its click is not a switch.
  if (auto close = clip->getChildByName("btn_close_slot")) {
    if (auto* button = dynamic_cast<Sprite*>(close.get())) button->setButtonMode(true);
    events().addListener(close, EventHandler::CLICK, [this, s](Event& e) {
      e.stopPropagation();
      removeEquippedSkill(s);
    });
  }
  wire(clip, [this, s] { selectSwitchingSkill(s); });
  std::weak_ptr<MovieClip> weak = clip;
  wire(clip, [this, s, weak] {
    if (m_slotTips[s].empty()) m_slotTips[s] = skillTooltip(m_slotSkills[s]);
    if (auto target = weak.lock()) hover(target, true, &m_slotTips[s]);
  }, MouseEvent::MOUSE_OVER);
  wire(clip, [this, s, weak] {
    if (auto target = weak.lock()) hover(target, false, &m_slotTips[s]);
  }, MouseEvent::MOUSE_OUT);
}

void AnniversarySkillSelection::removeEquippedSkill(int s) {
  if (m_isLoading) return;
  if (s < 0 || s >= static_cast<int>(m_equipped.size())) return;
  // Later skills move down one slot: taking slot 2 out of five puts slots 3 and 4 into 2 and 3.
  // That is why the whole row is redrawn.
  m_equipped.erase(m_equipped.begin() + s);
  redrawSetAndCells();
}

void AnniversarySkillSelection::removeAllEquippedSkill() {
  if (!m_opened) return;
  // Back to the character-select set; the record follows only once the server has taken a set.
  m_equipped = split(Character::character_skill_set_original);
  if (m_equipped.size() > SLOTS) m_equipped.resize(SLOTS);
  redrawSetAndCells();
}

// Used when the members of the set change: the slots show the new set, and the cells are refilled
// so that their equip buttons agree with it. The page stays the same.
void AnniversarySkillSelection::redrawSetAndCells() {
  resetEquippedIconHolder();
  updatePageNumber();
  loadPage();
  loadEquippedSkills();
}

void AnniversarySkillSelection::selectSwitchingSkill(int s) {
  if (s < 0 || s >= SLOTS || m_slotSkills[s].empty()) return;
  auto clip = slot(s);
  // A second click on the picked slot cancels the pick. At most one pick is waiting here, so
  // clearing the list drops just that one.
  if (std::find(m_switchPicks.begin(), m_switchPicks.end(), s) != m_switchPicks.end()) {
    clip->setFilters({});
    m_switchPicks.clear();
    return;
  }
  clip->setFilters({ switchGlow() });
  m_switchPicks.push_back(s);
  if (m_switchPicks.size() < 2) return;
  // The redraw below removes the slot's MOUSE_OUT listener, which could then no longer take the
  // tooltip away.
  ToolTip::getInstance()->hide();
  // Picking slot 1 and then slot 4 exchanges entries 1 and 4 of the set. The redraw also removes
  // the glow and the picks. The cells need no reload, as the same skills stay equipped.
  std::swap(m_equipped[m_switchPicks[0]], m_equipped[m_switchPicks[1]]);
  resetEquippedIconHolder();
  loadEquippedSkills();
}

// --- closing -------------------------------------------------------------------------------------------------------

void AnniversarySkillSelection::closePanel() {
  // m_saving keeps a second click from sending the set twice while a reply is awaited.
  if (!m_opened || m_saving) return;
  if (m_equipped.empty()) return shell().getNotice(EMPTY_SET);
  m_saving = true;
  shell().loading(true);
  // The reply handler keeps this very text, so Character receives the set that was sent even if
  // m_equipped changes before the answer.
  const std::string list = join(m_equipped);
  shell().amf()->service("CharacterService.equipSkillSet",
                         Value::array({ Character::char_id, Character::sessionkey, list }),
                         guard([this, list](const Value& reply) { equipResponse(reply, list); }), false,
                         guard([this](const Value&) {
                           // The screen stays open with its edits, and closing can be tried again.
                           m_saving = false;
                           shell().loading(false);
                           shell().showMessage(UNKNOWN_ERROR);
                         }));
}

void AnniversarySkillSelection::equipResponse(const Value& raw, const std::string& list) {
  m_saving = false;
  shell().loading(false);
  Reply reply(raw);
  if (!reply.ok()) {
    const std::string message = reply.message();
    // A refusal also leaves the screen open, and Character is not touched.
    return shell().showMessage(message.empty() ? UNKNOWN_ERROR : message);
  }
  Character::character_equipped_skills = list;
  Character::character_skill_set = list;
  // The auto-battle preset in force follows the set.
  Character::syncAutoCfg();
  // Comes last, once the record holds the new set, because teardown empties this screen's lists.
  destroy();
}

void AnniversarySkillSelection::teardown() {
  // Only this screen's icon requests and hover texts, while its art still holds its holders: the screens beneath
  // keep theirs. The shell hosts the art itself, outside this controller.
  Tolvenhart::clearDynamicTooltip(part(inPanel("btn_help")));
  Tolvenhart::clearLoader(*art());
  Tolvenhart::clearEventListener(*art());
  // Ends the icon requests before the cells and slots they would fill are emptied.
  if (m_icons) m_icons->clear();
  resetSkillDetail();
  // A screen that failed before opening has filled no cells or slots, so there is nothing to
  // empty.
  if (m_opened) {
    resetIconHolder();
    resetEquippedIconHolder();
  }
  ToolTip::getInstance()->hide();
  m_trial = nullptr;
  m_shown.clear();
  m_equipped.clear();
  m_currentPage = m_totalPage = 1;
  m_opened = false;
  // Only when the shell's external content is still this screen's art; another panel's art is left
  // alone.
  if (shell().extContent == art()) shell().removeExternalSwfPanel();
  // Empties the container that holds the detail card, so whatever lies beside the card goes with
  // it.
  if (auto panel = part<DisplayObjectContainer>(inPanel("skillInfoMC")); panel && panel->parent())
    GF::removeAllChild(panel->parent());
}

}  // namespace dw

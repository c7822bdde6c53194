/*
 * Shows the game data's buffs or debuffs as a paged list, filtered by category or by name. The
 * constructor copies both lists, wires the buttons and runs the first filter. Tab, category and
 * search actions build a new selection for showPage, which sorts it, keeps it in m_selectedEffect
 * and gives the pager its length. Drawing goes through the pager's drawn callback to
 * showStatusEffect, then to drawEffect for the cells. The pager yields indices into
 * m_selectedEffect, so the two must change together.
 */
#include "encyclopedia/EncyclopediaEffect.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "Storage/GameData.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "components/SkillScreenKit.h"
#include "platform/display/Event.h"
#include "shell/PartsTable.h"
#include "shell/main.h"

namespace dw {

using namespace platform::display;
using skillkit::lower;

DW_REGISTER_FEATURE(EncyclopediaEffect::NAME, EncyclopediaEffect);

namespace {

// The loops below build btn_0 to btn_4 and content.effect_0 to content.effect_7 from the same two
// constants, so the table and the loops stay in step when a count changes.
const PartsTable PARTS =
    PartsTable {
      { "btn_buff", Screen::Clip },
      { "btn_debuff", Screen::Clip },
      { "txt_search", Screen::Text },
      { "btn_search" },
      { "btn_clearSearch" },
      { "btn_prev" },
      { "btn_next" },
      { "txt_page", Screen::Text },
      { "btn_close" },
      { "content.txt_title_0", Screen::Text },
      { "content.txt_title_1", Screen::Text },
    }
        .numbered("btn_", EncyclopediaEffect::CATEGORY_BUTTONS, Screen::Clip)
        .numbered("content.effect_", EncyclopediaEffect::PAGE_SIZE, Screen::Holder);
DW_REGISTER_PARTS_UNDER(EncyclopediaEffect::NAME, "panelMC", PARTS);

constexpr std::string_view OVER = MouseEvent::MOUSE_OVER;
constexpr std::string_view OUT = MouseEvent::MOUSE_OUT;

// Lower-cases both names for the comparison only; the stored names keep their case. The sort is
// stable, so entries whose names differ only in case keep the order of the game data.
void sortByName(std::vector<Value>& list) {
  std::stable_sort(list.begin(), list.end(), [](const Value& a, const Value& b) {
    return lower(platform::getString(a, "name")) < lower(platform::getString(b, "name"));
  });
}

}  // namespace

EncyclopediaEffect::EncyclopediaEffect(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : Screen(shell, NAME, Options { .parts = PARTS, .movie = movie, .root = "panelMC", .external = true }) {
  m_buffList = effectList("buffs");
  m_debuffList = effectList("debuffs");
  // The steps from here depend on their order: the tab and index must be set before the category
  // buttons are labelled, and initButton must attach the pager's callback before sortEffect shows
  // the first page.
  part<TextField>("txt_search")->setText("");
  m_currentTab = "buff";
  m_currentCategoryIndex = 0;
  initButton();
  initCategoryButton();
  sortEffect();
}

std::shared_ptr<MovieClip> EncyclopediaEffect::clip(std::string_view path) const {
  return std::dynamic_pointer_cast<MovieClip>(childAt(path));
}

// Copies the elements out of the setting. Anything in the list that is not an object is skipped,
// so later code can read fields by name without checking the type again.
std::vector<Value> EncyclopediaEffect::effectList(std::string_view key) {
  std::vector<Value> out;
  auto setting = GameData::get("encyclopedia");
  if (!setting) return out;
  const Value& list = platform::at(platform::at(*setting, "effect"), key);
  if (list.is_array())
    for (const Value& element : list)
      if (element.is_object()) out.push_back(element);
  return out;
}

// Covers the whole current selection across its pages, not just the cells drawn now.
std::vector<std::string> EncyclopediaEffect::shownNames() const {
  std::vector<std::string> out;
  for (const Value& e : m_selectedEffect) out.push_back(platform::getString(e, "name"));
  return out;
}

// --- wiring --------------------------------------------------------------------------------------------------------

void EncyclopediaEffect::initButton() {
  part<MovieClip>("btn_buff")->gotoAndStop(3);
  part<MovieClip>("btn_debuff")->gotoAndStop(1);
  wire("btn_close", [this] { destroy(); });
  for (auto [name, buff] : { std::pair { "btn_buff", true }, std::pair { "btn_debuff", false } }) {
    // The handlers run long after this loop has ended, so they capture their own copy of the path
    // and of the flag.
    const std::string path = name;
    wire(path, [this, buff = buff] { changeTab(buff); });
    wire(
        path, [this, path] { over(path, true); }, OVER);
    wire(
        path, [this, path] { over(path, false); }, OUT);
  }
  wire("btn_search", [this] { searchEffect(); });
  wire("btn_clearSearch", [this] { clearSearch(); });
  wire("btn_prev", [this] { changePage(false); });
  wire("btn_next", [this] { changePage(true); });
  // This callback is the one route to showStatusEffect, so it must be attached before the pager is
  // first given a count.
  m_pager.attach(*this, { .drawn = [this] { showStatusEffect(); } });
  // Every category button is wired once; the hidden ones take no clicks.
  for (int i = 0; i < CATEGORY_BUTTONS; ++i) {
    const std::string path = "btn_" + std::to_string(i);
    wire(path, [this, i] { changeCategory(i); });
    wire(
        path, [this, path] { over(path, true); }, OVER);
    wire(
        path, [this, path] { over(path, false); }, OUT);
  }
}

// The span points into static arrays and stays valid after a tab change, but its length differs:
// four names for buffs, five for debuffs. An index valid in one tab may be out of range in the
// other.
std::span<const std::string_view> EncyclopediaEffect::categories() const {
  if (m_currentTab == "buff") return BUFF_CATEGORIES;
  return DEBUFF_CATEGORIES;
}

const std::vector<Value>& EncyclopediaEffect::tabList() const {
  return m_currentTab == "buff" ? m_buffList : m_debuffList;
}

void EncyclopediaEffect::initCategoryButton() {
  const auto names = categories();
  for (int i = 0; i < CATEGORY_BUTTONS; ++i) {
    auto button = part<MovieClip>("btn_" + std::to_string(i));
    button->setVisible(false);
    button->gotoAndStop(1);
    // Buttons beyond the tab's names stay hidden. On the buff tab that is btn_4, since four names
    // fill btn_0 to btn_3.
    if (static_cast<size_t>(i) >= names.size()) continue;
    button->setVisible(true);
    if (auto label = std::dynamic_pointer_cast<TextField>(button->getChildByPath("txt")))
      label->setText(names[static_cast<size_t>(i)]);
  }
}

// --- the list ------------------------------------------------------------------------------------------------------

void EncyclopediaEffect::sortEffect() {
  std::vector<Value> list;
  // Index 0 leaves the category empty, which lets the whole tab through. Otherwise the lower-cased
  // label is compared with the element's category as stored: index 2 on the buff tab looks for
  // exactly "defense".
  const std::string category =
      m_currentCategoryIndex == 0 ? "" : lower(std::string(categories()[static_cast<size_t>(m_currentCategoryIndex)]));
  for (const Value& e : tabList())
    if (category.empty() || platform::getString(e, "category") == category) list.push_back(e);
  showPage(std::move(list));
}

void EncyclopediaEffect::showPage(std::vector<Value> list) {
  sortByName(list);
  // The selection must be in place before the pager is told its size, because drawing a page reads
  // m_selectedEffect through the pager's indices.
  m_selectedEffect = std::move(list);
  m_pager.show(m_selectedEffect.size());
}

// Index 0 is the one case that depends on the tab. Indices from 3 up keep the initial colour, so
// "Hybrid" gets #cc66ff both as index 3 among buffs and as index 4 among debuffs.
std::string EncyclopediaEffect::formatColor(bool buffTab, int index, std::string_view text) {
  std::string_view color = "#cc66ff";
  if (index == 0)
    color = buffTab ? "#66ff33" : "#ff3838";
  else if (index == 1)
    color = "#ff3838";
  else if (index == 2)
    color = "#ff9900";
  return "<font color=\"" + std::string(color) + "\">" + std::string(text) + "</font>";
}

double EncyclopediaEffect::adjustDescriptionFontSize(TextField& field, std::string_view description) {
  TextFormat format = field.getTextFormat();
  double size = DEFAULT_FONT_SIZE;
  format.size = size;
  field.setHtmlText(description);
  field.setTextFormat(format);
  const double height = std::floor(field.height()), width = std::floor(field.width());
  // Height alone decides whether shrinking starts; text that is too wide but not too tall stays at
  // 20. Once started, both limits count. Text that first fits at 17 takes three passes and returns
  // 17; after twelve passes the size is 8 and the loop stops even if the text still overflows.
  if (field.textHeight() > height) {
    while ((field.textHeight() > height || field.textWidth() > width) && size > SMALLEST_FONT_SIZE) {
      size -= 1;
      format.size = size;
      field.setTextFormat(format);
    }
  }
  return size;
}

void EncyclopediaEffect::showStatusEffect() {
  const bool buff = m_currentTab == "buff";
  // For example, index 3 on the debuff tab gives "Control Debuff" in #cc66ff.
  const std::string title = formatColor(
      buff, m_currentCategoryIndex,
      std::string(categories()[static_cast<size_t>(m_currentCategoryIndex)]) + (buff ? " Buff" : " Debuff"));
  part<TextField>("content.txt_title_0")->setHtmlText(title);
  part<TextField>("content.txt_title_1")->setHtmlText(title);
  for (int i = 0; i < PAGE_SIZE; ++i) drawEffect(i, m_pager.row(i));
  updatePageNumber();
}

void EncyclopediaEffect::updatePageNumber() { part<TextField>("txt_page")->setText(m_pager.label()); }

void EncyclopediaEffect::changePage(bool forward) { m_pager.step(forward); }

void EncyclopediaEffect::drawEffect(int i, std::optional<size_t> index) {
  auto cell = part<DisplayObjectContainer>("content.effect_" + std::to_string(i));
  cell->setVisible(index.has_value());
  // A cell past the end of the selection has been hidden just above, and its old texts may stay
  // because it is not seen.
  if (!index) return;
  const Value& e = m_selectedEffect[*index];
  if (auto name = std::dynamic_pointer_cast<TextField>(cell->getChildByPath("txt_effect_title")))
    name->setHtmlText(formatColor(m_currentTab == "buff", m_currentCategoryIndex, platform::getString(e, "name")));
  if (auto text = std::dynamic_pointer_cast<TextField>(cell->getChildByPath("txt_effect_description")))
    adjustDescriptionFontSize(*text, platform::getString(e, "description"));
}

// --- handlers ------------------------------------------------------------------------------------------------------

void EncyclopediaEffect::changeTab(bool buff) {
  part<MovieClip>("btn_buff")->gotoAndStop(buff ? 3 : 1);
  part<MovieClip>("btn_debuff")->gotoAndStop(buff ? 1 : 3);
  // The tab changes before initCategoryButton, which reads it for the labels. The index goes back
  // to 0 because index 4 of the debuffs has no counterpart among the buffs.
  m_currentTab = buff ? "buff" : "debuff";
  m_currentCategoryIndex = 0;
  initCategoryButton();
  sortEffect();
}

void EncyclopediaEffect::changeCategory(int index) {
  // Keeps the index inside the current tab's names, which sortEffect and showStatusEffect rely on
  // without checking.
  if (static_cast<size_t>(index) >= categories().size()) return;
  m_currentCategoryIndex = index;
  for (int i = 0; i < CATEGORY_BUTTONS; ++i) part<MovieClip>("btn_" + std::to_string(i))->gotoAndStop(1);
  part<MovieClip>("btn_" + std::to_string(index))->gotoAndStop(3);
  sortEffect();
}

void EncyclopediaEffect::searchEffect() {
  // Searches the whole current tab, not the chosen category. An empty search text is found in any
  // name, so it lists the full tab.
  const std::string search = lower(part<TextField>("txt_search")->text());
  std::vector<Value> list;
  for (const Value& e : tabList())
    if (lower(platform::getString(e, "name")).find(search) != std::string::npos) list.push_back(e);
  m_currentCategoryIndex = 0;
  initCategoryButton();
  // initCategoryButton has just put the buttons on frame 1, so "All" is marked after it, not
  // before.
  part<MovieClip>("btn_0")->gotoAndStop(3);
  showPage(std::move(list));
}

void EncyclopediaEffect::clearSearch() {
  part<TextField>("txt_search")->setText("");
  // The filter does not read the search field, so this brings back the list of the current
  // category; after a search that is index 0, the whole tab.
  sortEffect();
}

void EncyclopediaEffect::over(const std::string& path, bool in) {
  auto button = clip(path);
  // Frame 3 marks the selected button. Without this check, moving the pointer across it would wipe
  // the mark.
  if (!button || button->currentFrame() == 3) return;
  button->gotoAndStop(in ? 2 : 1);
}

// --- closing -------------------------------------------------------------------------------------------------------

void EncyclopediaEffect::teardown() {
  // The pager's indices refer to m_selectedEffect, so once it is emptied a page can be drawn again
  // only after showPage has filled it.
  m_buffList.clear();
  m_debuffList.clear();
  m_selectedEffect.clear();
}

}  // namespace dw

#include "encyclopedia/EncyclopediaEffect.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "Storage/GameData.h"
#include "com/utils/GF.h"
#include "components/SkillScreenKit.h"
#include "platform/display/Event.h"
#include "shell/main.h"

namespace dw {

using namespace platform::display;
using platform::Value;
using skillkit::lower;

DW_REGISTER_FEATURE(EncyclopediaEffect::NAME, EncyclopediaEffect);

namespace {

// clang-format off
constexpr Screen::Part PARTS[] = {
  { "panelMC", Screen::Holder, Screen::REQUIRED },
  { "panelMC.btn_buff", Screen::Clip, Screen::REQUIRED },
  { "panelMC.btn_debuff", Screen::Clip, Screen::REQUIRED },
  { "panelMC.btn_0", Screen::Clip, Screen::REQUIRED },
  { "panelMC.btn_1", Screen::Clip, Screen::REQUIRED },
  { "panelMC.btn_2", Screen::Clip, Screen::REQUIRED },
  { "panelMC.btn_3", Screen::Clip, Screen::REQUIRED },
  { "panelMC.btn_4", Screen::Clip, Screen::REQUIRED },
  { "panelMC.txt_search", Screen::Text, Screen::REQUIRED },
  { "panelMC.btn_search", Screen::Object, Screen::REQUIRED },
  { "panelMC.btn_clearSearch", Screen::Object, Screen::REQUIRED },
  { "panelMC.btn_prev", Screen::Object, Screen::REQUIRED },
  { "panelMC.btn_next", Screen::Object, Screen::REQUIRED },
  { "panelMC.txt_page", Screen::Text, Screen::REQUIRED },
  { "panelMC.btn_close", Screen::Object, Screen::REQUIRED },
  { "panelMC.content.txt_title_0", Screen::Text, Screen::REQUIRED },
  { "panelMC.content.txt_title_1", Screen::Text, Screen::REQUIRED },
  { "panelMC.content.effect_0", Screen::Holder, Screen::REQUIRED },
  { "panelMC.content.effect_1", Screen::Holder, Screen::REQUIRED },
  { "panelMC.content.effect_2", Screen::Holder, Screen::REQUIRED },
  { "panelMC.content.effect_3", Screen::Holder, Screen::REQUIRED },
  { "panelMC.content.effect_4", Screen::Holder, Screen::REQUIRED },
  { "panelMC.content.effect_5", Screen::Holder, Screen::REQUIRED },
  { "panelMC.content.effect_6", Screen::Holder, Screen::REQUIRED },
  { "panelMC.content.effect_7", Screen::Holder, Screen::REQUIRED },
};
// clang-format on
DW_REGISTER_PARTS(EncyclopediaEffect::NAME, PARTS);

constexpr std::string_view OVER = MouseEvent::MOUSE_OVER;
constexpr std::string_view OUT = MouseEvent::MOUSE_OUT;

void sortByName(std::vector<Value>& list) {
  std::stable_sort(list.begin(), list.end(), [](const Value& a, const Value& b) {
    return lower(platform::getString(a, "name")) < lower(platform::getString(b, "name"));
  });
}

Screen::Art artOf(const std::shared_ptr<DisplayObject>& movie) {
  return std::dynamic_pointer_cast<DisplayObjectContainer>(movie);
}

}  // namespace

EncyclopediaEffect::EncyclopediaEffect(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : Screen(&shell, NAME, artOf(movie), PARTS) {
  m_buffList = effectList("buffs");
  m_debuffList = effectList("debuffs");
  m_panel = part<DisplayObjectContainer>("panelMC");
  part<TextField>("panelMC.txt_search")->setText("");
  m_currentTab = "buff";
  m_currentCategoryIndex = 0;
  initButton();
  initCategoryButton();
  sortEffect();
}

std::shared_ptr<DisplayObject> EncyclopediaEffect::at(std::string_view path) const {
  return m_panel ? m_panel->getChildByPath(path) : nullptr;
}

std::shared_ptr<MovieClip> EncyclopediaEffect::clip(std::string_view path) const {
  return std::dynamic_pointer_cast<MovieClip>(at(path));
}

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

std::vector<std::string> EncyclopediaEffect::shownNames() const {
  std::vector<std::string> out;
  for (const Value& e : m_selectedEffect) out.push_back(platform::getString(e, "name"));
  return out;
}

// --- wiring --------------------------------------------------------------------------------------------------------

void EncyclopediaEffect::initButton() {
  part<MovieClip>("panelMC.btn_buff")->gotoAndStop(3);
  part<MovieClip>("panelMC.btn_debuff")->gotoAndStop(1);
  wire("panelMC.btn_close", [this] { destroy(); });
  for (auto [name, buff] : { std::pair { "btn_buff", true }, std::pair { "btn_debuff", false } }) {
    const std::string path = name;
    wire("panelMC." + path, [this, buff] { changeTab(buff); });
    wire(
        "panelMC." + path, [this, path] { over(path, true); }, OVER);
    wire(
        "panelMC." + path, [this, path] { over(path, false); }, OUT);
  }
  wire("panelMC.btn_search", [this] { searchEffect(); });
  wire("panelMC.btn_clearSearch", [this] { clearSearch(); });
  wire("panelMC.btn_prev", [this] { changePage(false); });
  wire("panelMC.btn_next", [this] { changePage(true); });
  // Every category button is wired once; the hidden ones take no clicks.
  for (int i = 0; i < CATEGORY_BUTTONS; ++i) {
    const std::string path = "btn_" + std::to_string(i);
    wire("panelMC." + path, [this, i] { changeCategory(i); });
    wire(
        "panelMC." + path, [this, path] { over(path, true); }, OVER);
    wire(
        "panelMC." + path, [this, path] { over(path, false); }, OUT);
  }
}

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
    auto button = part<MovieClip>("panelMC.btn_" + std::to_string(i));
    button->setVisible(false);
    button->gotoAndStop(1);
    if (static_cast<size_t>(i) >= names.size()) continue;
    button->setVisible(true);
    if (auto label = std::dynamic_pointer_cast<TextField>(button->getChildByPath("txt")))
      label->setText(names[static_cast<size_t>(i)]);
  }
}

// --- the list ------------------------------------------------------------------------------------------------------

void EncyclopediaEffect::sortEffect() {
  std::vector<Value> list;
  const std::string category =
      m_currentCategoryIndex == 0 ? "" : lower(std::string(categories()[static_cast<size_t>(m_currentCategoryIndex)]));
  for (const Value& e : tabList())
    if (category.empty() || platform::getString(e, "category") == category) list.push_back(e);
  showPage(std::move(list));
}

void EncyclopediaEffect::showPage(std::vector<Value> list) {
  sortByName(list);
  m_selectedEffect = std::move(list);
  m_currentPage = 1;
  m_totalPage = std::max(1, static_cast<int>((m_selectedEffect.size() + PAGE_SIZE - 1) / PAGE_SIZE));
  showStatusEffect();
}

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
  const std::string title = formatColor(
      buff, m_currentCategoryIndex,
      std::string(categories()[static_cast<size_t>(m_currentCategoryIndex)]) + (buff ? " Buff" : " Debuff"));
  part<TextField>("panelMC.content.txt_title_0")->setHtmlText(title);
  part<TextField>("panelMC.content.txt_title_1")->setHtmlText(title);
  for (int i = 0; i < PAGE_SIZE; ++i) {
    auto cell = part<DisplayObjectContainer>("panelMC.content.effect_" + std::to_string(i));
    const size_t index = static_cast<size_t>(i + (m_currentPage - 1) * PAGE_SIZE);
    if (index >= m_selectedEffect.size()) {
      cell->setVisible(false);
      continue;
    }
    cell->setVisible(true);
    const Value& e = m_selectedEffect[index];
    if (auto name = std::dynamic_pointer_cast<TextField>(cell->getChildByPath("txt_effect_title")))
      name->setHtmlText(formatColor(buff, m_currentCategoryIndex, platform::getString(e, "name")));
    if (auto text = std::dynamic_pointer_cast<TextField>(cell->getChildByPath("txt_effect_description")))
      adjustDescriptionFontSize(*text, platform::getString(e, "description"));
  }
  updatePageNumber();
}

void EncyclopediaEffect::updatePageNumber() {
  part<TextField>("panelMC.txt_page")->setText(std::to_string(m_currentPage) + "/" + std::to_string(m_totalPage));
}

// --- handlers ------------------------------------------------------------------------------------------------------

void EncyclopediaEffect::changeTab(bool buff) {
  part<MovieClip>("panelMC.btn_buff")->gotoAndStop(buff ? 3 : 1);
  part<MovieClip>("panelMC.btn_debuff")->gotoAndStop(buff ? 1 : 3);
  m_currentTab = buff ? "buff" : "debuff";
  m_currentCategoryIndex = 0;
  initCategoryButton();
  sortEffect();
}

void EncyclopediaEffect::changeCategory(int index) {
  if (static_cast<size_t>(index) >= categories().size()) return;
  m_currentCategoryIndex = index;
  for (int i = 0; i < CATEGORY_BUTTONS; ++i) part<MovieClip>("panelMC.btn_" + std::to_string(i))->gotoAndStop(1);
  part<MovieClip>("panelMC.btn_" + std::to_string(index))->gotoAndStop(3);
  sortEffect();
}

void EncyclopediaEffect::searchEffect() {
  const std::string search = lower(part<TextField>("panelMC.txt_search")->text());
  std::vector<Value> list;
  for (const Value& e : tabList())
    if (lower(platform::getString(e, "name")).find(search) != std::string::npos) list.push_back(e);
  m_currentCategoryIndex = 0;
  initCategoryButton();
  part<MovieClip>("panelMC.btn_0")->gotoAndStop(3);
  showPage(std::move(list));
}

void EncyclopediaEffect::clearSearch() {
  part<TextField>("panelMC.txt_search")->setText("");
  sortEffect();
}

void EncyclopediaEffect::changePage(bool forward) {
  if (forward && m_currentPage < m_totalPage)
    ++m_currentPage;
  else if (!forward && m_currentPage > 1)
    --m_currentPage;
  showStatusEffect();
}

void EncyclopediaEffect::over(const std::string& path, bool in) {
  auto button = clip(path);
  if (!button || button->currentFrame() == 3) return;
  button->gotoAndStop(in ? 2 : 1);
}

// --- closing -------------------------------------------------------------------------------------------------------

void EncyclopediaEffect::teardown() {
  auto keepAlive = shared_from_this();
  m_buffList.clear();
  m_debuffList.clear();
  m_selectedEffect.clear();
  if (m_panel) GF::removeAllChild(m_panel.get());
  m_panel.reset();
  main& m = shell();
  if (m.extContent == art())
    m.removeExternalSwfPanel();
  else if (art() && art()->parent() != this)
    art()->removeFromParent();
}

}  // namespace dw

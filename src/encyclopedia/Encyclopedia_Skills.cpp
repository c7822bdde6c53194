/*
 * Shows the skill catalogue seven cells at a time and loads the icons of the drawn page. A tab
 * press or a search gives m_search a list, and drawPage clears the cells before loadSwf fills them
 * and hands the ids to m_chain. Answers come back through finishSkillIcon, which finds the cell by
 * its index. The per-cell arrays for ids, rows, status, icons and tooltips share that index and
 * are reset together. Clicking a cell copies its row into the detail pane, where updateDetailIcon
 * draws a snapshot of the cell's icon; it runs again if the icon arrives after the click.
 */
#include "encyclopedia/Encyclopedia_Skills.h"

#include <algorithm>
#include <cmath>

#include "Managers/AssetsLoader.h"
#include "Managers/OutfitManager.h"
#include "Storage/Character.h"
#include "Storage/SkillLibrary.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "components/PreviewSkill.h"
#include "components/SkillScreenKit.h"
#include "encyclopedia/EncyclopediaBrowser.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Event.h"
#include "platform/display/TextField.h"
#include "platform/render/Renderer.h"
#include "shell/EncyTaggerHook.h"
#include "shell/PartsTable.h"
#include "shell/Tolvenhart.h"
#include "shell/ToolTip.h"
#include "shell/main.h"

namespace dw {

using namespace platform::display;
using skillkit::lower;

DW_REGISTER_SCREEN(Encyclopedia_Skills::NAME, Encyclopedia_Skills);

namespace {

const PartsTable PARTS =
    PartsTable {
      { "txt_title", Screen::Text },
      { "skillInfoMC", Screen::Holder },
      { "skillInfoMC.iconMC.iconHolder", Screen::Holder },
      { "skillInfoMC.iconType", Screen::Clip },
      { "skillInfoMC.txt_name", Screen::Text },
      { "skillInfoMC.txt_level", Screen::Text },
      { "skillInfoMC.emblemMC" },
      { "skillInfoMC.txt_cp", Screen::Text },
      { "skillInfoMC.txt_dmg", Screen::Text },
      { "skillInfoMC.txt_cd", Screen::Text },
      { "skillInfoMC.txt_description", Screen::Text },
      { "skillInfoMC.btn_preview" },
      { "skillInfoMC.btn_learn", Screen::Object, Screen::OPTIONAL },
      { "preview" },
      { "btn_close" },
    }
        .numbered("btn_element_", Encyclopedia_Skills::TABS, Screen::Clip)
        .numbered("skill_", Encyclopedia_Skills::PAGE_SIZE, Screen::Clip)
        .add(ency::PAGER_PARTS)
        .add(ency::FILTER_PARTS);
DW_REGISTER_PARTS(Encyclopedia_Skills::NAME, PARTS);

constexpr const char* DETAIL_TEXTS[] = {
  "skillInfoMC.txt_name", "skillInfoMC.txt_level", "skillInfoMC.txt_cp",
  "skillInfoMC.txt_dmg",  "skillInfoMC.txt_cd",    "skillInfoMC.txt_description"
};

std::shared_ptr<DisplayObjectContainer> container(const DisplayObjectPtr& object) {
  return std::dynamic_pointer_cast<DisplayObjectContainer>(object);
}

void emptyHolder(const DisplayObjectPtr& holder) {
  if (auto c = container(holder)) GF::removeAllChild(c.get());
}

std::string figureText(const Value& v) { return platform::toString(v); }

}  // namespace

// --- catalogue ------------------------------------------------------------------------------------------------------

int64_t Encyclopedia_Skills::shownFigure(const Value& figure, int skillType, int level) {
  const double raw = platform::toNumber(figure);
  // Tested before the casts, because converting NaN or infinity to an integer is undefined.
  if (!std::isfinite(raw)) return 0;
  // A talent figure of 2.5 at level 3 gives 7.5 and shows 7; for other types 2.5 shows 2 at any
  // level. Floor and trunc part ways below zero: -2.5 becomes -3 as a talent at level 1, else -2.
  if (skillType == TALENT_TYPE) return static_cast<int64_t>(std::floor(raw * level));
  return static_cast<int64_t>(std::trunc(raw));
}

// Compares whole entries between commas, so "12" is found in "12,123" but "1" is not. Spaces are
// not trimmed, and an empty list gives false.
bool Encyclopedia_Skills::learned(std::string_view id) {
  std::string_view list = Character::character_skills;
  while (!list.empty()) {
    const size_t comma = list.find(',');
    if (list.substr(0, comma) == id) return true;
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return false;
}

// A talent's damage and CP cost depend on the character's level at the time of the call; the
// cooldown is shown as the record has it. The id is added for staff.
std::string Encyclopedia_Skills::tooltipFor(const Value& row, bool staff) {
  const int type = platform::toInt(platform::at(row, "skill_type"));
  const int level = platform::parseInt(Character::character_lvl);
  std::string text = platform::getString(row, "skill_name");
  if (staff) text += " <font color=\"#aaaaaa\">[" + platform::getString(row, "skill_id") + "]</font>";
  text += "\n(Skill)\n\nLevel " + platform::getString(row, "skill_level");
  text += "\n<font color=\"#ff0000\">Damage: " +
          std::to_string(shownFigure(platform::at(row, "skill_damage"), type, level)) + "</font>";
  text += "\n<font color=\"#0000ff\">CP Cost: " +
          std::to_string(shownFigure(platform::at(row, "skill_cp_cost"), type, level)) + "</font>";
  text += "\n<font color=\"#ffcc00\">Cooldown: " + figureText(platform::at(row, "skill_cooldown")) + "</font>";
  text += "\n\n" + platform::getString(row, "skill_description");
  return text;
}

// --- opening --------------------------------------------------------------------------------------------------------

Encyclopedia_Skills::Encyclopedia_Skills(main& shell, const Value&) : Screen(shell, NAME, PARTS) {
  m_tooltip = ToolTip::getInstance();
  for (int t = 0; t < TABS; ++t) {
    auto button = tab(t);
    button->gotoAndStop(1);
    wire(button, [this, t] { changeCategory(t); });
    wire(
        button,
        [this, t] {
          // The selected tab keeps frame 3; without this test hovering would take its mark away.
          if (t != m_tab) tab(t)->gotoAndStop(2);
        },
        MouseEvent::MOUSE_OVER);
    wire(
        button,
        [this, t] {
          if (t != m_tab) tab(t)->gotoAndStop(1);
        },
        MouseEvent::MOUSE_OUT);
    Tolvenhart::showDynamicTooltip(button, TAB_INFO[t].tooltip);
  }
  for (int i = 0; i < PAGE_SIZE; ++i) {
    wire(cell(i), [this, i] { showSkillDetail(i); });
    wire(
        cell(i), [this, i] { toolTiponOver(i); }, MouseEvent::MOUSE_OVER);
    wire(
        cell(i), [this, i] { toolTiponOut(i); }, MouseEvent::MOUSE_OUT);
  }
  // A page's icons are asked for at once; the answers for a page drawn since go nowhere.
  m_chain = std::make_unique<IconChain>(shell.platformServices().assets, CONNECTIONS, "encyclopedia_skills",
                                        guard([this](const IconChain::Arrival& a) { finishSkillIcon(a); }));
  m_search.attach(
      *this,
      {
          .full = [this] { return fullList(m_tab); },
          .matches =
              [](const std::string& entry, const std::string& query, bool description) {
                // Name or description matches on a part of the text, the id only as a whole. Just
                // this side is lowered here, so the query has to arrive in lower case.
                const Value row = SkillLibrary::getSkillInfo(entry)->toValue();
                return lower(platform::getString(row, description ? "skill_description" : "skill_name")).find(query) !=
                           std::string::npos ||
                       lower(entry) == query;
              },
          .drawPage = [this] { drawPage(); },
      });
  wire("skillInfoMC.btn_preview", [this] { preview(); });
  wire("btn_close", [this] { destroy(); });
  Tolvenhart::showDynamicTooltip(part("btn_filter.filter_on"), "Search by description");
  Tolvenhart::showDynamicTooltip(part("btn_filter.filter_off"), "Search by name");

  // The staff tagger marks skills; a player build has none.
  if (EncyTaggerHook::attach) {
    EncyTaggerHook::attach(shell, art(), "skills", [this] { return encyTagId(); });
    m_taggerAttached = true;
  }
  part("preview")->setVisible(false);
  part("btn_filter.filter_on")->setVisible(false);
  part<TextField>("txt_goToPage")->setRestrict("0-9");
  // The Wind list, no tab marked and the art's own title until the first press.
  m_tab = 0;
  // Comes last, since drawing a page needs m_chain and the callbacks given to m_search.
  m_search.show(fullList(0));
}

Encyclopedia_Skills::~Encyclopedia_Skills() {
  // Covers a screen destroyed without teardown: pending answers would call into a dead object.
  // After teardown the tagger flag is already false.
  if (m_chain) m_chain->clear();
  if (m_taggerAttached && EncyTaggerHook::detach) EncyTaggerHook::detach();
}

Encyclopedia_Skills::ClipPtr Encyclopedia_Skills::tab(int index) const {
  return part<MovieClip>("btn_element_" + std::to_string(index));
}

Encyclopedia_Skills::ClipPtr Encyclopedia_Skills::cell(int index) const {
  return index >= 0 && index < PAGE_SIZE ? part<MovieClip>("skill_" + std::to_string(index)) : nullptr;
}

// A cell's children are looked up when used: a frame change may bring its own.
DisplayObjectPtr Encyclopedia_Skills::cellPart(int index, std::string_view path) const {
  auto c = cell(index);
  return c ? c->getChildByPath(path) : nullptr;
}

// --- tabs and pages -------------------------------------------------------------------------------------------------

const std::vector<std::string>& Encyclopedia_Skills::fullList(int t) {
  // A tab's list is computed on its first visit and kept until the screen closes.
  auto it = m_lists.find(t);
  // The key is the tab's index but the query uses its type: tab 7, Talent, asks for "9". Map
  // entries stay in place when others are added, so the returned reference holds until m_lists is
  // cleared.
  if (it == m_lists.end()) it = m_lists.emplace(t, SkillLibrary::getEncyIds(std::to_string(TAB_INFO[t].type))).first;
  return it->second;
}

void Encyclopedia_Skills::changeCategory(int t) {
  for (int i = 0; i < TABS; ++i) tab(i)->gotoAndStop(i == t ? 3 : 1);
  part<TextField>("txt_title")->setText(TAB_INFO[t].title);
  // Set before the list is shown, because the search's full callback reads m_tab.
  m_tab = t;
  m_search.show(fullList(t));
}

void Encyclopedia_Skills::drawPage() {
  // Resetting hides all seven cells, and loadSwf shows just those with an entry, so a short last
  // page leaves no old skills behind.
  resetIconHolder();
  loadSwf();
}

void Encyclopedia_Skills::resetIconHolder() {
  resetSkillDetail();
  for (int i = 0; i < PAGE_SIZE; ++i) {
    auto c = cell(i);
    c->gotoAndStop(1);
    emptyHolder(cellPart(i, "iconMC.iconHolder"));
    c->setVisible(false);
    // An empty id marks the cell as unused: hovers, clicks and late icons for it are ignored.
    m_cellIds[static_cast<size_t>(i)].clear();
    m_rows[static_cast<size_t>(i)] = nullptr;
    m_tooltips[static_cast<size_t>(i)].clear();
    m_status[static_cast<size_t>(i)].clear();
    m_icons[static_cast<size_t>(i)].reset();
    m_previewUnavailable[static_cast<size_t>(i)] = false;
  }
}

void Encyclopedia_Skills::resetSkillDetail() {
  part("skillInfoMC")->setVisible(false);
  part("skillInfoMC.btn_preview")->setVisible(false);
  part("skillInfoMC.emblemMC")->setVisible(false);
  if (auto learn = part("skillInfoMC.btn_learn")) learn->setVisible(false);
  m_selected.clear();
  m_selectedCell = -1;
  for (const char* text : DETAIL_TEXTS) part<TextField>(text)->setText("");
  emptyHolder(part("skillInfoMC.iconMC.iconHolder"));
  m_sharpness = 0;
}

void Encyclopedia_Skills::loadSwf() {
  std::vector<std::string> ids;
  for (size_t p = m_pager.first(); p < m_pager.end(); ++p) {
    // Turns the list position into a cell: with first() at 7 and end() at 10, positions 7, 8 and 9
    // fill cells 0, 1 and 2.
    const int s = static_cast<int>(p - m_pager.first());
    const std::string& id = m_search.shown()[p];
    const Value row = SkillLibrary::getSkillInfo(id)->toValue();
    auto c = cell(s);
    // The frame comes before the texts and marks, as a frame change may bring new children.
    c->gotoAndStop(1);
    c->setVisible(true);
    text(cell(s), "txt_name", platform::getString(row, "skill_name"));
    text(cell(s), "txt_level", platform::getString(row, "skill_level"));
    if (auto mark = cellPart(s, "txt_learned")) mark->setVisible(learned(id));
    if (auto badge = cellPart(s, "emblemMC")) badge->setVisible(platform::getBool(row, "skill_premium"));
    m_rows[static_cast<size_t>(s)] = row;
    m_cellIds[static_cast<size_t>(s)] = id;
    m_status[static_cast<size_t>(s)] = std::string(LOADING);
    showStatus(container(cellPart(s, "iconMC.iconHolder")), LOADING);
    ids.push_back(id);
  }
  const std::vector<bool> asked = m_chain->page(
      0, ids, [](const std::string& id) { return "skills/" + id + std::string(AssetsLoader::MOVIE_EXTENSION); });
  // ids was filled in cell order, so asked[s] speaks for cell s. Where it is false the cell is
  // settled at once as without artwork or preview.
  for (size_t s = 0; s < asked.size(); ++s) {
    if (asked[s]) continue;
    m_previewUnavailable[s] = true;
    m_status[s] = std::string(NO_ARTWORK);
    showStatus(container(cellPart(static_cast<int>(s), "iconMC.iconHolder")), NO_ARTWORK);
  }
}

void Encyclopedia_Skills::finishSkillIcon(const IconChain::Arrival& arrival) {
  const int s = arrival.index;
  if (s < 0 || s >= PAGE_SIZE || m_cellIds[static_cast<size_t>(s)].empty()) return;
  // A failed request becomes an empty result, so it takes the same path as bytes that do not load
  // as a movie.
  auto loaded = arrival.failed ? platform::movie::Movie::Result() : platform::movie::Movie::load(arrival.bytes);
  ClipPtr root = loaded ? loaded.movie->makeRoot() : nullptr;
  DisplayObjectPtr icon = root ? GF::getContentChild(root.get(), "icon") : nullptr;
  // The preview depends on the movie and not on the icon: a movie without an icon shows the
  // no-artwork label but keeps its preview button.
  m_previewUnavailable[static_cast<size_t>(s)] = !root;
  if (root) GF::freezeArt(root.get());
  auto holder = container(cellPart(s, "iconMC.iconHolder"));
  if (icon) {
    GF::freezeArt(icon.get());
    icon->removeFromParent();
    emptyHolder(holder);
    if (holder) holder->addChild(icon);
    m_icons[static_cast<size_t>(s)] = icon;
    m_status[static_cast<size_t>(s)].clear();
  } else {
    m_status[static_cast<size_t>(s)] = std::string(NO_ARTWORK);
    showStatus(holder, NO_ARTWORK);
  }
  // The skill may have been selected while its icon was still loading; the pane then swaps its
  // label for the result.
  if (s == m_selectedCell) updateDetailIcon(s);
}

void Encyclopedia_Skills::showStatus(const ContainerPtr& holder, std::string_view text) const {
  if (!holder) return;
  emptyHolder(holder);
  holder->addChild(ency::statusLabel(text, 70));
}

// --- tooltips -------------------------------------------------------------------------------------------------------

void Encyclopedia_Skills::toolTiponOver(int index) {
  if (m_cellIds[static_cast<size_t>(index)].empty()) return;
  if (index != m_selectedCell) cell(index)->gotoAndStop(2);
  std::string& cached = m_tooltips[static_cast<size_t>(index)];
  // Built on the first hover and kept until the page is drawn again. Account type 99 gets the
  // staff form with the id.
  if (cached.empty()) cached = tooltipFor(m_rows[static_cast<size_t>(index)], Character::account_type == 99);
  m_tooltip->showFollowing(shell().stage().get(), TOOLTIP_WIDTH, cached);
}

void Encyclopedia_Skills::toolTiponOut(int index) {
  if (index != m_selectedCell) cell(index)->gotoAndStop(1);
  m_tooltip->hide();
}

// --- the detail pane ------------------------------------------------------------------------------------------------

void Encyclopedia_Skills::showSkillDetail(int index) {
  const std::string id = cellId(index);
  if (id.empty()) return;
  for (int i = 0; i < PAGE_SIZE; ++i) cell(i)->gotoAndStop(i == index ? 3 : 1);
  // Must come before m_selected and m_selectedCell are set, since it clears both. The row in
  // m_rows is untouched by it.
  resetSkillDetail();
  m_selected = id;
  m_selectedCell = index;
  part("skillInfoMC")->setVisible(true);
  const Value& row = m_rows[static_cast<size_t>(index)];
  const int type = platform::toInt(platform::at(row, "skill_type"));
  const int level = platform::parseInt(Character::character_lvl);
  // A type of zero or below falls back to frame 1; type 9 uses frame 9.
  part<MovieClip>("skillInfoMC.iconType")->gotoAndStop(std::max(1, type));
  part<TextField>("skillInfoMC.txt_name")->setText(platform::getString(row, "skill_name"));
  part<TextField>("skillInfoMC.txt_level")->setText(platform::getString(row, "skill_level"));
  part("skillInfoMC.emblemMC")->setVisible(platform::getBool(row, "skill_premium"));
  part<TextField>("skillInfoMC.txt_cp")
      ->setText(std::to_string(shownFigure(platform::at(row, "skill_cp_cost"), type, level)));
  part<TextField>("skillInfoMC.txt_dmg")
      ->setText(std::to_string(shownFigure(platform::at(row, "skill_damage"), type, level)));
  part<TextField>("skillInfoMC.txt_cd")->setText(figureText(platform::at(row, "skill_cooldown")));
  part<TextField>("skillInfoMC.txt_description")->setText(platform::getString(row, "skill_description"));
  updateDetailIcon(index);
}

void Encyclopedia_Skills::updateDetailIcon(int index) {
  // The flag stays false until a load fails or is not asked for, so the button also shows while
  // the movie is still loading.
  part("skillInfoMC.btn_preview")->setVisible(!m_previewUnavailable[static_cast<size_t>(index)]);
  auto holder = part<DisplayObjectContainer>("skillInfoMC.iconMC.iconHolder");
  emptyHolder(holder);
  m_sharpness = 0;
  const DisplayObjectPtr& icon = m_icons[static_cast<size_t>(index)];
  if (!icon) {
    const std::string& status = m_status[static_cast<size_t>(index)];
    return showStatus(holder, status.empty() ? NO_ARTWORK : status);
  }
  const Rectangle box = icon->getBounds(icon.get());
  // The limit bounds the bitmap below: 256 units at the highest scale of 4 make 1024 pixels a
  // side.
  if (box.width <= 0 || box.height <= 0 || box.width > LARGEST_ICON || box.height > LARGEST_ICON)
    return showStatus(holder, NO_ARTWORK);
  // Drawn at the pane's own magnification (2 to 4 times), so that the icon stays sharp where the pane is enlarged.
  const Point origin = holder->localToGlobal({ 0, 0 }), unit = holder->localToGlobal({ 1, 0 });
  // The length of one holder unit on the stage is the magnification, also when rotated. 1.5 is
  // raised to 2, 3 stays, and 6 is cut to 4.
  const double s = std::clamp(std::hypot(unit.x - origin.x, unit.y - origin.y), MIN_SHARPNESS, MAX_SHARPNESS);
  auto data = std::make_shared<BitmapData>(static_cast<int>(std::ceil(box.width * s)),
                                           static_cast<int>(std::ceil(box.height * s)), true, 0x00000000);
  if (data->empty()) return showStatus(holder, NO_ARTWORK);
  Matrix m;
  m.a = m.d = s;
  // Moves the icon's corner to pixel 0,0: with box.x at -10 and s at 3, tx is 30, and -10 * 3 + 30
  // is 0.
  m.tx = -box.x * s;
  m.ty = -box.y * s;
  // Drawn as a copy because a display object has one parent; adding the icon here would take it
  // out of its cell.
  platform::Renderer().draw(*data, *icon, m);
  auto picture = std::make_shared<Bitmap>(data, true);
  // Undoes the drawing scale: a box 60 wide at s 3 is 180 pixels, shown 60 wide again and set at
  // the box's old corner.
  picture->setScaleX(1 / s);
  picture->setScaleY(1 / s);
  picture->setX(box.x);
  picture->setY(box.y);
  holder->addChild(picture);
  // Set last, so all earlier returns leave it at 0.
  m_sharpness = s;
}

void Encyclopedia_Skills::preview() {
  if (m_selected.empty()) return;
  // Above the browser, which keeps its page and selection under it.
  shell().loader()->addChild(std::make_shared<PreviewSkill>(shell(), Value(m_selected)));
}

// --- closing --------------------------------------------------------------------------------------------------------

void Encyclopedia_Skills::teardown() {
  if (m_taggerAttached && EncyTaggerHook::detach) EncyTaggerHook::detach();
  // Keeps the destructor from detaching a tagger that another screen has attached since.
  m_taggerAttached = false;
  for (int t = 0; t < TABS; ++t) Tolvenhart::clearDynamicTooltip(tab(t));
  resetIconHolder();
  Tolvenhart::clearDynamicTooltip(part("btn_filter.filter_on"));
  Tolvenhart::clearDynamicTooltip(part("btn_filter.filter_off"));
  // Cleared but kept, because loadSwf uses the chain without a null test.
  if (m_chain) m_chain->clear();
  OutfitManager::clearStaticMc();
  if (m_tooltip) m_tooltip->destroy();
  m_tooltip.reset();
  m_lists.clear();
  m_search.show({});
  // Last, since the steps above still look up parts in the art.
  if (art()) GF::removeAllChild(art().get());
}

}  // namespace dw

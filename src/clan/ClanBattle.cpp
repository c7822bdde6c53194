/*
 * Runs the panel where a player picks a clan to attack. The server's answer goes into m_table,
 * which pages and searches it; displayClans() and fillRow() copy the current page into the row
 * clips, and entryOfRow() maps a clicked row back to a table entry. A fight copies the selected
 * entry to m_attackingIndex and opens a second popup, which can read it through attackTarget().
 * Two updates run beside this: stamina is compared on each frame, and a repeating request
 * refreshes the bleed marks without disturbing page or selection.
 */
#include "clan/ClanBattle.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "Storage/Character.h"
#include "clan/ClanBattleMode.h"
#include "clan/ClanStamina.h"
#include "clan/ClanVillage.h"
#include "com/utils/DisplayNames.h"
#include "net/Clan.h"
#include "platform/display/Filters.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Shape.h"
#include "platform/display/TextField.h"
#include "shell/PartsTable.h"
#include "shell/main.h"

namespace dw {

using platform::display::Shape;

namespace {

// The parts marked optional are tested before use in this code, while the others are used without
// a null check. Making one of those optional means adding a check wherever it is used.
const PartsTable PARTS = PartsTable {}
                             .numbered("clan_", ClanBattle::ROWS, Screen::Clip)
                             .add({
                                 { "txt_page", Screen::Text },
                                 { "txt_search", Screen::Text },
                                 { "btn_fight" },
                                 { "btn_search" },
                                 { "btn_close" },
                                 { "btn_next" },
                                 { "btn_prev" },
                                 { "stamBar", Screen::Object, Screen::OPTIONAL },
                                 { "txt_stamina", Screen::Text, Screen::OPTIONAL },
                                 { "btn_staminaPanel", Screen::Object, Screen::OPTIONAL },
                             });
DW_REGISTER_PARTS(ClanBattle::NAME, PARTS);

constexpr std::string_view BLEED_MARK = "bleed_mark";
constexpr uint32_t FRAME_LINE = 0x2A1410, FRAME_FILL = 0x3B2A1A;
constexpr double FRAME_MARGIN = 2, FRAME_CORNER = 6, FRAME_STROKE = 2;
// The drawn drop: its point 8 px above the centre line, its round bottom 9 px below, 12 px wide, 12 px right of the
// reputation text.
constexpr double DROP_TOP = 8, DROP_BOTTOM = 9, DROP_WIDTH = 12, DROP_GAP = 12;

// The origin lies on the text's centre line, so the caller can place the mark by that line alone.
// With a width of 12, r is 6 and centre is 3: the right side curves from (0, -8) to (6, 3) and on
// to (0, 9), and the left side mirrors it.
std::shared_ptr<Shape> drop() {
  auto mark = std::make_shared<Shape>();
  auto& g = mark->graphics();
  const double r = DROP_WIDTH / 2, centre = DROP_BOTTOM - r;
  g.beginFill(ClanBattle::BLEED_COLOR);
  g.moveTo(0, -DROP_TOP);
  g.curveTo(r, centre - r, r, centre);
  g.curveTo(r, DROP_BOTTOM, 0, DROP_BOTTOM);
  g.curveTo(-r, DROP_BOTTOM, -r, centre);
  g.curveTo(-r, centre - r, 0, -DROP_TOP);
  g.endFill();
  mark->setName(std::string(BLEED_MARK));
  mark->setMouseEnabled(false);
  return mark;
}

}  // namespace

ClanBattle::ClanBattle(main& shell, ClanVillage& village) : ClanPopup(shell, NAME, PARTS, &village) {
  if (auto bar = part("stamBar")) {
    // The scale must be read, and the layout measured, before the first updateStamina() shrinks
    // the bar; otherwise a partly filled bar would count as the full one.
    m_barScale = bar->scaleX();
    layoutStamina();
  }
  if (auto text = part<TextField>("txt_stamina")) {
    platform::display::GlowFilter outline;
    outline.color = 0x000000;
    outline.blurX = outline.blurY = 3;
    outline.strength = 6;
    text->setFilters({ outline });
  }
  wire("btn_search", [this] { onSearch(); });
  wire("btn_next", [this] {
    if (m_table.next()) displayClans();
  });
  wire("btn_prev", [this] {
    if (m_table.prev()) displayClans();
  });
  wire("btn_fight", [this] { onFightPopup(); });
  wire("btn_staminaPanel", [this] {
    if (auto v = this->village()) addChild(std::make_shared<ClanStamina>(this->shell(), *v));
  });
  wire("btn_close", [this] { destroy(); });
  for (int r = 0; r < ROWS; ++r) wire(row(r), [this, r] { onSelectClan(r); });
  hideRows();
  part<TextField>("txt_page")->setText(m_table.pageText());
  getClanTable();
  updateStamina();
  // One frame listener is enough, because updateStamina() refreshes both the bar and the text. It
  // is hung on the first of the two that exists; with neither there is nothing to refresh.
  for (const char* stamina : { "stamBar", "txt_stamina" })
    if (part(stamina)) {
      wire(
          stamina, [this] { updateStamina(); }, Event::ENTER_FRAME);
      break;
    }
  every(BLEED_MS, [this] { onBleedTick(); });
}

// --- the stamina ----------------------------------------------------------------------------------------------------

std::optional<double> ClanBattle::barScale(double stamina, double most, double full) {
  // Written as a negated test so that NaN is refused along with zero and negative maxima. With
  // full at 0.8, stamina 50 of 200 gives 0.2, and 300 of 200 is capped at 0.8.
  if (!(most > 0)) return std::nullopt;
  return full * std::min(1.0, stamina / most);
}

// The bar is centred on the background; its button keeps its gap to the bar, its text sits on it, a frame behind it.
void ClanBattle::layoutStamina() {
  auto bar = part("stamBar");
  auto root = art();
  if (!bar || !root || root->numChildren() == 0) return;
  auto parent = bar->parent();
  // All bounds are taken in the bar's parent, so background, bar and button can be compared
  // directly.
  const auto background = root->getChildAt(0)->getBounds(parent);
  const auto before = bar->getBounds(parent);
  // For a background at 0 with width 1000 and a bar at 100 with width 300, the shift is 0 + 350 -
  // 100 = 250.
  const double shift = background.x + (background.width - before.width) / 2 - before.x;
  bar->setX(bar->x() + shift);
  const auto after = bar->getBounds(parent);
  if (auto button = part("btn_staminaPanel")) {
    const auto b = button->getBounds(parent);
    // The gap comes from the bar's old position, since the bar has already moved; measuring from
    // the new one would leave the button where it was.
    const double gap = b.x - (before.x + before.width);
    button->setX(button->x() + (after.x + after.width + gap) - b.x);
  }
  if (auto text = part<TextField>("txt_stamina")) {
    auto format = text->defaultTextFormat();
    format.align = platform::display::TextAlign::Center;
    // The default format covers text set later, and setTextFormat() the text already there. With
    // auto-size off the field keeps its width, so the centring below stays right when the numbers
    // change.
    text->setDefaultTextFormat(format);
    text->setTextFormat(format);
    text->setAutoSize(TextField::AutoSize::None);
    text->setX(after.x + (after.width - text->width()) / 2);
    text->setY(after.y + (after.height - text->height()) / 2);
  }
  auto frame = std::make_shared<Shape>();
  frame->graphics().lineStyle(FRAME_STROKE, FRAME_LINE);
  frame->graphics().beginFill(FRAME_FILL);
  frame->graphics().drawRoundRect(after.x - FRAME_MARGIN, after.y - FRAME_MARGIN, after.width + 2 * FRAME_MARGIN,
                                  after.height + 2 * FRAME_MARGIN, FRAME_CORNER);
  frame->graphics().endFill();
  frame->setMouseEnabled(false);
  // Inserting at the bar's own index pushes the bar up by one, which puts the frame directly
  // behind it and above whatever was already below.
  if (parent) parent->addChildAt(frame, parent->getChildIndex(bar.get()));
}

// Cheap enough to run on each frame: it returns early unless the stamina or its maximum differs
// from the pair last shown. Until the member record is an object, the display is left as it is.
void ClanBattle::updateStamina() {
  if (destroyed()) return;
  const Value& member = Character::clan_char_data;
  if (!member.is_object()) return;
  const std::pair<double, double> pair { clan::number(member, "stamina"), clan::number(member, "max_stamina") };
  if (m_staminaShown == pair) return;
  m_staminaShown = pair;
  if (auto text = part<TextField>("txt_stamina"))
    text->setText(platform::numberToString(pair.first) + " / " + platform::numberToString(pair.second));
  // Scales from the stored full size, not from the bar's present scale, so repeated updates do not
  // compound. Without a usable maximum the bar keeps its last length.
  if (auto bar = part("stamBar"))
    if (const auto scale = barScale(pair.first, pair.second, m_barScale)) bar->setScaleX(*scale);
}

// --- the list -------------------------------------------------------------------------------------------------------

void ClanBattle::getClanTable() {
  serve(
      Clan::request(&Clan::getClansForBattle),
      [this](const service::Result& r) {
        if (m_table.take(shell(), r)) displayClans();
      },
      ClanTable::request());
}

// Frame 1 is the unselected look and frame 2 the selected one, so a row hidden while selected does
// not come back highlighted.
void ClanBattle::hideRows() {
  for (int r = 0; r < ROWS; ++r) {
    auto clip = part<MovieClip>(row(r));
    clip->setVisible(false);
    clip->gotoAndStop(1);
  }
}

// Shows the table's current page and ends any search view. The selection is dropped because the
// same rows may now stand for other clans; slots past the last entry stay hidden.
void ClanBattle::displayClans() {
  m_isSearch = false;
  m_searchIndex = -1;
  part<TextField>("txt_page")->setText(m_table.pageText());
  hideRows();
  m_selectedIndex = -1;
  m_selectedSlot = -1;
  for (int r = 0; r < ROWS; ++r)
    if (const int entry = m_table.entryAt(r); entry >= 0) fillRow(r, entry);
}

// Here r is the slot on the page and entry the index in the table; entry must be valid, as it is
// used without a range check.
void ClanBattle::fillRow(int r, int entry) {
  auto clip = part<MovieClip>(row(r));
  const Value& clan = m_table.clans()[static_cast<size_t>(entry)];
  clip->gotoAndStop(1);
  ClanTable::fillRow(clip, clan);
  showBleed(r, platform::at(clan, "bleeding") == Value(true));
  clip->setVisible(true);
}

// Prefers the icon in the row's art if there is one. Otherwise a drawn drop is added the first
// time a row needs it and found again by name later, so a row never collects a second one.
void ClanBattle::showBleed(int r, bool on) {
  auto clip = part<MovieClip>(row(r));
  if (auto icon = clip->getChildByName("bleed_icon")) {
    icon->setMouseEnabled(false);
    icon->setVisible(on);
    return;
  }
  auto mark = clip->getChildByName(BLEED_MARK);
  if (!mark) {
    if (!on) return;
    mark = drop();
    if (auto reputation = clip->getChild<TextField>("clan_reputation")) {
      // Takes the end of the words, not of the field, unless the words overflow it. A field at
      // 100, 80 wide, with 50 px of text gives 154, so the drop is centred at 154 + 12 + 6 = 172
      // and its left edge is 12 px from the text.
      const double textRight = reputation->x() + std::min(reputation->width(), reputation->textWidth() + 4);
      mark->setX(textRight + DROP_GAP + DROP_WIDTH / 2);
      mark->setY(reputation->y() + reputation->height() / 2);
    }
    clip->addChild(mark);
  }
  mark->setVisible(on);
}

// In a search view just row 0 stands for an entry, whatever page the table is on; -1 means the row
// has none.
int ClanBattle::entryOfRow(int r) const {
  if (m_isSearch) return r == 0 ? m_searchIndex : -1;
  return m_table.entryAt(r);
}

void ClanBattle::onSelectClan(int r) {
  // The old highlight goes first, so a click that ends up selecting nothing also leaves no row
  // marked.
  if (m_selectedSlot >= 0) part<MovieClip>(row(m_selectedSlot))->gotoAndStop(1);
  m_selectedSlot = r;
  const int entry = entryOfRow(r);
  if (entry < 0) {
    m_selectedSlot = -1;
    m_selectedIndex = -1;
    return;
  }
  const Value& clan = m_table.clans()[static_cast<size_t>(entry)];
  // A player's own clan cannot be a target: the click gives a notice and clears the selection, so
  // onFightPopup() has nothing to attack.
  if (service::sameId(platform::at(clan, "id"), clan::ownId(clanRecord()))) {
    shell().getNotice(OWN_CLAN);
    m_selectedIndex = -1;
    m_selectedSlot = -1;
    return;
  }
  m_selectedIndex = entry;
  part<MovieClip>(row(r))->gotoAndStop(2);
}

void ClanBattle::onSearch() {
  const std::string text = part<TextField>("txt_search")->text();
  if (text.empty()) {
    if (m_table.restore()) return displayClans();
    return displayClans();
  }
  const int64_t id = ClanTable::searchNumber(text);
  // A clan already in the table is shown at once, alone in row 0, without asking the server. The
  // table's own page is not changed, which is why m_searchIndex has to remember the entry.
  if (const int found = m_table.find(id); found >= 0) {
    hideRows();
    m_isSearch = true;
    m_selectedIndex = -1;
    m_selectedSlot = -1;
    part<TextField>("txt_page")->setText("1 / 1");
    m_searchIndex = found;
    fillRow(0, found);
    return;
  }
  // The list goes back to its first page while the server looks; the rows change again when
  // takeFound() runs its callback.
  m_table.firstPage();
  displayClans();
  shell().showMessage(ClanTable::SEARCHING);
  serve(
      Clan::request(&Clan::searchClansForBattle, std::to_string(id)),
      [this](const service::Result& r) { m_table.takeFound(shell(), r, [this] { displayClans(); }); },
      ClanTable::request(false));
}

// --- an attack ------------------------------------------------------------------------------------------------------

void ClanBattle::onFightPopup() {
  if (m_selectedIndex < 0) return shell().getNotice(ClanTable::SELECT_FIRST);
  if (clan::number(Character::clan_char_data, "stamina") < ATTACK_COST) return shell().getNotice(OUT_OF_STAMINA);
  // Kept apart from the selection, which paging or searching resets while the popup may still need
  // its target.
  m_attackingIndex = m_selectedIndex;
  Character::clan_attack_id =
      static_cast<int32_t>(clan::number(m_table.clans()[static_cast<size_t>(m_selectedIndex)], "id"));
  if (m_secondPopup) m_secondPopup->close(false);
  auto v = village();
  if (!v) return;
  m_secondPopup = std::make_shared<ClanBattleMode>(shell(), *v, *this);
  addChild(m_secondPopup);
}

// Gives the null value when no attack was begun or the index lies past the end of a table that has
// shrunk. The reference points into the table, so read it before the table changes.
const Value& ClanBattle::attackTarget() const {
  if (m_attackingIndex < 0 || static_cast<size_t>(m_attackingIndex) >= m_table.clans().size())
    return platform::nullValue();
  return m_table.clans()[static_cast<size_t>(m_attackingIndex)];
}

// The comparison keeps a popup that reports late from dropping a newer one that has taken its
// place.
void ClanBattle::forgetSecondPopup(const ClanBattleMode* popup) {
  if (m_secondPopup.get() == popup) m_secondPopup.reset();
}

void ClanBattle::setInput(bool on) {
  // Both switches are needed: the first covers this object alone, the second everything inside it.
  setMouseEnabled(on);
  setMouseChildren(on);
}

// --- the bleed marks ------------------------------------------------------------------------------------------------

void ClanBattle::onBleedTick() {
  // Sends the same request as the first load, but the answer is used for its bleeding flags alone,
  // so the player's page, search and selection stay put.
  serve(Clan::request(&Clan::getClansForBattle), [this](const service::Result& r) { onBleedRes(r); },
        { .quiet = true });
}

void ClanBattle::onBleedRes(const service::Result& result) {
  if (!service::field(result, "clans").is_array()) return;
  std::map<int64_t, bool> bleeding;
  for (const Value& entry : service::field(result, "clans")) {
    // Entries whose id is not a whole number are left out, as truncating one could match it to
    // another clan.
    const double id = platform::toNumber(platform::at(entry, "id"));
    if (std::isfinite(id) && id == std::trunc(id))
      bleeding[static_cast<int64_t>(id)] = platform::at(entry, "bleeding") == Value(true);
  }
  for (size_t i = 0; i < m_table.clans().size(); ++i) {
    const double id = platform::toNumber(platform::at(m_table.clans()[i], "id"));
    // Converting NaN or infinity to an integer is undefined, so such ids are skipped first. A clan
    // that the answer does not mention keeps its earlier flag.
    if (!std::isfinite(id)) continue;
    if (auto it = bleeding.find(static_cast<int64_t>(id)); it != bleeding.end())
      m_table.setFlag(i, "bleeding", it->second);
  }
  // Goes through entryOfRow() so that a search result in row 0 gets its own clan's mark, not that
  // of the first clan on the page.
  for (int r = 0; r < ROWS; ++r) {
    if (!part(row(r))->visible()) continue;
    if (const int entry = entryOfRow(r); entry >= 0)
      showBleed(r, platform::at(m_table.clans()[static_cast<size_t>(entry)], "bleeding") == Value(true));
  }
}

// --- closing --------------------------------------------------------------------------------------------------------

void ClanBattle::teardown() {
  m_table.clear();
  // Moving the pointer out empties the member before close() runs, so a call back to
  // forgetSecondPopup() finds nothing left to release.
  if (auto popup = std::move(m_secondPopup)) popup->close(false);
  // Walks a copy of the child list, since destroying a screen may remove it from the list being
  // walked.
  for (const auto& child : std::vector<platform::display::DisplayObjectPtr>(children()))
    if (auto screen = std::dynamic_pointer_cast<Screen>(child)) screen->destroy();
  // Clears the village's pointer only while it still names this panel, so a newer panel stays
  // registered.
  if (auto v = village(); v && v->battle_panel.get() == this) v->battle_panel = nullptr;
  ClanPopup::teardown();
}

}  // namespace dw

/*
 * Shows the event catalogue under tabs, either one entry to a page or a grid of entries, and opens
 * the screen of the entry the player picks. The current tab and page live in Character rather than
 * in the menu, so a menu opened later starts where the last one stood. Tab and paging clicks
 * change those two values and then redraw from them. Each redraw also notes which catalogue index
 * every button now stands for, and the click handlers, wired once in the constructor, read that
 * note when pressed.
 */
#include "events/EventMenu.h"

#include <algorithm>
#include <regex>

#include "Storage/Character.h"
#include "Storage/EventBanners.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/Log.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Event.h"
#include "platform/display/TextField.h"
#include "shell/PartsTable.h"
#include "shell/ScreenRegistry.h"
#include "shell/main.h"

namespace dw {

using platform::display::Bitmap;

DW_REGISTER_FEATURE(EventMenu::NAME, EventMenu);

namespace {

constexpr Screen::Part LABELLED[] = { { "txt", Screen::Text } };
constexpr Screen::Part MENU_SLOT[] = { { "icon", Screen::Clip }, { "txt", Screen::Text } };
// Both views carry the same paging parts, which lets the constructor and writePageText build a
// path from the view's name plus ".pageMC.".
constexpr Screen::Part PAGING[] = { { "pageMC.btn_prev" }, { "pageMC.btn_next" }, { "pageMC.txt_page", Screen::Text } };
const PartsTable PARTS = PartsTable { { "btn_close" },
                                      { "txt_title", Screen::Text },
                                      { "imageHolder", Screen::Holder },
                                      { "btn_seasonal", Screen::Clip },
                                      { "btn_mainevent", Screen::Clip },
                                      { "btn_mainfeature", Screen::Clip } }
                             .add(LABELLED, "btn_seasonal")
                             .add(LABELLED, "btn_mainevent")
                             .add(LABELLED, "btn_mainfeature")
                             .add({ { "txt_eventName", Screen::Text },
                                    { "txt_eventDesc", Screen::Text },
                                    { "txt_eventDate", Screen::Text },
                                    { "btn_start" } },
                                  "seasonalDetailMC")
                             .add(PAGING, "seasonalDetailMC")
                             .add({ { "mainFeatureMC", Screen::Holder } })
                             .add(PAGING, "mainFeatureMC")
                             .rows("mainFeatureMC.item_", EventMenu::GRID_SLOTS, MENU_SLOT, Screen::Clip);
DW_REGISTER_PARTS_UNDER(EventMenu::NAME, "panelMC", PARTS);

// slot(3) gives "mainFeatureMC.item_3" and slot(3, "icon") gives "mainFeatureMC.item_3.icon".
std::string slot(int k, std::string_view part = "") {
  return "mainFeatureMC.item_" + std::to_string(k) + (part.empty() ? "" : "." + std::string(part));
}
// A null value reads as an empty string. Callers lean on that: an empty icon marks a blank grid
// place, and an empty panel name fails plainName.
std::string entryText(const Value& entry, std::string_view key) {
  const Value& v = platform::at(entry, key);
  return v.is_null() ? std::string() : platform::toString(v);
}

// A movie name goes into a path of the content host: only a plain name is one.
bool plainName(const std::string& name) {
  static const std::regex plain("[A-Za-z0-9_]+");
  // The whole name has to match, with at least one character: "Panel_1" passes, while "", "a/b"
  // and "a.b" do not.
  return std::regex_match(name, plain);
}

}  // namespace

EventMenu::EventMenu(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : Screen(shell, NAME, Options { .parts = PARTS, .movie = movie, .root = "panelMC", .external = true }),
      m_catalogue(Character::event_data) {
  // -1 stands for no entry, since 0 is a real catalogue index; the click handlers test for it
  // before opening anything.
  m_slotEntry.fill(-1);
  part("mainFeatureMC")->setVisible(false);
  wire("btn_close", [this] { destroy(); });
  std::vector<DisplayObjectPtr> tabs;
  for (const Tab& t : TABS) {
    tabs.push_back(part(t.button));
    part<TextField>(std::string(t.button) + ".txt")->setText(t.label);
  }
  m_tabs = std::make_unique<TabStrip>(*this, std::move(tabs), [this](size_t t) { selectTab(t); });
  for (const char* view : { "seasonalDetailMC", "mainFeatureMC" }) {
    wire(std::string(view) + ".pageMC.btn_prev", [this] { page(false); });
    wire(std::string(view) + ".pageMC.btn_next", [this] { page(true); });
  }
  wire("seasonalDetailMC.btn_start", [this] {
    if (m_seasonalEntry >= 0) openEventPanel(static_cast<size_t>(m_seasonalEntry));
  });
  for (int k = 0; k < GRID_SLOTS; ++k) {
    // Wired once: a slot opens whatever entry the page shown ties it to.
    wireButton(part(slot(k)), [this, k] {
      if (m_slotEntry[static_cast<size_t>(k)] >= 0)
        openEventPanel(static_cast<size_t>(m_slotEntry[static_cast<size_t>(k)]));
    });
  }
  // A tab this menu does not know (the record's default is "seasonal") reads as the first.
  if (std::none_of(TABS.begin(), TABS.end(), [](const Tab& t) { return t.id == Character::event_current_tab; }))
    Character::event_current_tab = std::string(TABS[0].id);
  drawTabs();
  render();
}

const EventMenu::Tab& EventMenu::tab() const {
  // Returns the element of TABS itself, not a copy, because drawTabs works out the tab's index
  // from its address.
  for (const Tab& t : TABS)
    if (t.id == Character::event_current_tab) return t;
  return TABS[0];
}

const Value& EventMenu::list() const {
  // Static because the function returns a reference: a local empty array would be gone before the
  // caller read it.
  static const Value none = Value::array();
  const Value& l = platform::at(m_catalogue, tab().id);
  return l.is_array() ? l : none;
}

void EventMenu::selectTab(size_t index) {
  // Back to the first page, as the page number is shared by all tabs and the new list may be
  // shorter.
  Character::event_current_page = 1;
  Character::event_current_tab = std::string(TABS[index].id);
  drawTabs();
  render();
}

void EventMenu::drawTabs() { m_tabs->mark(static_cast<size_t>(&tab() - TABS.data())); }

void EventMenu::render() {
  const Tab& t = tab();
  const long n = static_cast<long>(list().size());
  // Rounds up: with a page size of 6, 13 entries give (13 + 5) / 6 = 3 pages. An empty list still
  // counts as one page, so the text reads "1/1".
  m_totalPage = std::max<long>(1, (n + t.pageSize - 1) / t.pageSize);
  // A page size of 1 is what selects the single-entry view; writePageText makes the same test and
  // has to stay in step with it.
  const bool seasonal = t.pageSize == 1;
  part("mainFeatureMC")->setVisible(!seasonal);
  if (seasonal)
    drawSeasonal();
  else
    drawGrid();
  part<TextField>("txt_title")->setText(t.label);
  writePageText();
}

void EventMenu::drawSeasonal() {
  auto holder = part<DisplayObjectContainer>("imageHolder");
  GF::removeAllChild(holder.get());
  const Value& entries = list();
  // Pages count from 1 and entries from 0.
  const long index = static_cast<long>(Character::event_current_page) - 1;
  // A page past the list (the catalogue shrank since it was remembered, or it is empty) shows no entry.
  const bool shown =
      index >= 0 && index < static_cast<long>(entries.size()) && entries[static_cast<size_t>(index)].is_object();
  m_seasonalEntry = shown ? index : -1;
  const Value empty = Value::object();
  // Without an entry the fields are read from an empty object, which blanks the texts left by the
  // page shown before.
  const Value& entry = shown ? entries[static_cast<size_t>(index)] : empty;
  part<TextField>("seasonalDetailMC.txt_eventName")->setText(entryText(entry, "name"));
  part<TextField>("seasonalDetailMC.txt_eventDesc")->setText(entryText(entry, "desc"));
  part<TextField>("seasonalDetailMC.txt_eventDate")->setText(entryText(entry, "date"));
  part("seasonalDetailMC.btn_start")->setVisible(shown);
  if (auto picture = shown ? EventBanners::of(entry) : nullptr) {
    auto banner = std::make_shared<Bitmap>(picture, true);
    // The picture is stretched to the banner's fixed size, whatever its own proportions.
    banner->setWidth(BANNER_WIDTH);
    banner->setHeight(BANNER_HEIGHT);
    holder->addChild(banner);
  }
}

void EventMenu::drawGrid() {
  const Value& entries = list();
  const long n = static_cast<long>(entries.size());
  for (int k = 0; k < GRID_SLOTS; ++k) {
    auto s = part(slot(k));
    // Each slot is hidden and untied first, so that either skip below leaves it without an entry
    // from the previous page.
    s->setVisible(false);
    m_slotEntry[static_cast<size_t>(k)] = -1;
    // On page 2 slot 0 shows entry GRID_SLOTS, the first one after those of page 1.
    const long i = (static_cast<long>(Character::event_current_page) - 1) * GRID_SLOTS + k;
    if (i < 0 || i >= n) continue;
    const Value& entry = entries[static_cast<size_t>(i)];
    const std::string icon = entryText(entry, "icon");
    // A blank entry keeps its place: the entries after it do not move up.
    if (icon.empty()) continue;
    GF::gotoLabelSafe(part(slot(k, "icon")).get(), icon, 1);
    m_slotEntry[static_cast<size_t>(k)] = i;
    wireButton(s, {}, entryText(entry, "name"));
    s->setVisible(true);
  }
}

void EventMenu::page(bool next) {
  // The bound is the page count of the last render; at either end the page stays as it is.
  if (next && Character::event_current_page < m_totalPage) {
    ++Character::event_current_page;
    render();
  } else if (!next && Character::event_current_page > 1) {
    --Character::event_current_page;
    render();
  }
  writePageText();
}

void EventMenu::writePageText() {
  const std::string view = tab().pageSize == 1 ? "seasonalDetailMC" : "mainFeatureMC";
  part<TextField>(view + ".pageMC.txt_page")
      ->setText(std::to_string(Character::event_current_page) + "/" + std::to_string(m_totalPage));
}

void EventMenu::openEventPanel(size_t index) {
  const Value& entries = list();
  if (index >= entries.size()) return;
  const Value& entry = entries[index];
  const std::string panel = entryText(entry, "panel");
  main& m = shell();
  // Only a boolean true counts: a 1 or the text "true" reads as false, and get<bool> is reached
  // for booleans alone.
  const bool inside = platform::at(entry, "inside").is_boolean() && platform::at(entry, "inside").get<bool>();
  const std::string screen = inside ? "Panels." + panel : panel;
  // The name is checked first, so a name that is not plain never reaches the registry or class
  // lookups.
  const bool known = plainName(panel) &&
                     (inside ? m.screenClassExists(screen)
                             : FeatureRegistry::instance().has(featureClassName(panel)) || m.screenClassExists(panel));
  if (!known) {
    Log::warning(this, "openEventPanel", "no screen for the entry's panel " + panel);
    // The menu stays open behind this message, so the player can pick another entry.
    m.showMessage(NOT_AVAILABLE);
    return;
  }
  // The new screen takes the shell's external slot, which held the menu: the menu stays alive to its close.
  auto keep = shared_from_this();
  if (inside)
    m.loadPanel(screen);
  else
    m.loadExternalSwfPanel(panel, panel);
  destroy();
}

// References handed out by list() point into the catalogue and must not be used past this point;
// openEventPanel has copied the panel's name into its own string.
void EventMenu::teardown() { m_catalogue = nullptr; }

}  // namespace dw

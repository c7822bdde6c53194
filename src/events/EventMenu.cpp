#include "events/EventMenu.h"

#include <algorithm>
#include <regex>

#include "Storage/Character.h"
#include "Storage/EventBanners.h"
#include "com/utils/GF.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Event.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/Log.h"
#include "shell/ScreenRegistry.h"
#include "shell/main.h"

namespace dw {

using platform::Value;
using platform::display::Bitmap;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::DisplayObjectPtr;
using platform::display::MouseEvent;
using platform::display::MovieClip;
using platform::display::TextField;

DW_REGISTER_FEATURE(EventMenu::NAME, EventMenu);

namespace {

// clang-format off
#define DW_MENU_SLOT(N)                                                          \
  { "panelMC.mainFeatureMC.item_" #N, Screen::Clip, Screen::REQUIRED },          \
  { "panelMC.mainFeatureMC.item_" #N ".icon", Screen::Clip, Screen::REQUIRED },  \
  { "panelMC.mainFeatureMC.item_" #N ".txt", Screen::Text, Screen::REQUIRED }
constexpr Screen::Part PARTS[] = {
  { "panelMC", Screen::Holder, Screen::REQUIRED },
  { "panelMC.btn_close", Screen::Object, Screen::REQUIRED },
  { "panelMC.txt_title", Screen::Text, Screen::REQUIRED },
  { "panelMC.imageHolder", Screen::Holder, Screen::REQUIRED },
  { "panelMC.btn_seasonal", Screen::Clip, Screen::REQUIRED },
  { "panelMC.btn_seasonal.txt", Screen::Text, Screen::REQUIRED },
  { "panelMC.btn_mainevent", Screen::Clip, Screen::REQUIRED },
  { "panelMC.btn_mainevent.txt", Screen::Text, Screen::REQUIRED },
  { "panelMC.btn_mainfeature", Screen::Clip, Screen::REQUIRED },
  { "panelMC.btn_mainfeature.txt", Screen::Text, Screen::REQUIRED },
  { "panelMC.seasonalDetailMC.txt_eventName", Screen::Text, Screen::REQUIRED },
  { "panelMC.seasonalDetailMC.txt_eventDesc", Screen::Text, Screen::REQUIRED },
  { "panelMC.seasonalDetailMC.txt_eventDate", Screen::Text, Screen::REQUIRED },
  { "panelMC.seasonalDetailMC.btn_start", Screen::Object, Screen::REQUIRED },
  { "panelMC.seasonalDetailMC.pageMC.btn_prev", Screen::Object, Screen::REQUIRED },
  { "panelMC.seasonalDetailMC.pageMC.btn_next", Screen::Object, Screen::REQUIRED },
  { "panelMC.seasonalDetailMC.pageMC.txt_page", Screen::Text, Screen::REQUIRED },
  { "panelMC.mainFeatureMC", Screen::Holder, Screen::REQUIRED },
  { "panelMC.mainFeatureMC.pageMC.btn_prev", Screen::Object, Screen::REQUIRED },
  { "panelMC.mainFeatureMC.pageMC.btn_next", Screen::Object, Screen::REQUIRED },
  { "panelMC.mainFeatureMC.pageMC.txt_page", Screen::Text, Screen::REQUIRED },
  DW_MENU_SLOT(0), DW_MENU_SLOT(1), DW_MENU_SLOT(2), DW_MENU_SLOT(3),
  DW_MENU_SLOT(4), DW_MENU_SLOT(5), DW_MENU_SLOT(6), DW_MENU_SLOT(7),
};
#undef DW_MENU_SLOT
// clang-format on
DW_REGISTER_PARTS(EventMenu::NAME, PARTS);

constexpr int NORMAL = 1, HOVERED = 2, SELECTED = 3;

Screen::Art artOf(const std::shared_ptr<DisplayObject>& movie) {
  return std::dynamic_pointer_cast<DisplayObjectContainer>(movie);
}
std::string p(std::string_view path) { return "panelMC." + std::string(path); }
std::string slot(int k, std::string_view part = "") {
  return p("mainFeatureMC.item_" + std::to_string(k) + (part.empty() ? "" : "." + std::string(part)));
}
int frameOf(const DisplayObjectPtr& clip) {
  auto* c = dynamic_cast<MovieClip*>(clip.get());
  return c ? c->currentFrame() : 0;
}
void toFrame(const DisplayObjectPtr& clip, int frame) {
  if (auto* c = dynamic_cast<MovieClip*>(clip.get())) c->gotoAndStop(frame);
}
std::string entryText(const Value& entry, std::string_view key) {
  const Value& v = platform::at(entry, key);
  return v.is_null() ? std::string() : platform::toString(v);
}

// A movie name goes into a path of the content host: only a plain name is one.
bool plainName(const std::string& name) {
  static const std::regex plain("[A-Za-z0-9_]+");
  return std::regex_match(name, plain);
}

}  // namespace

EventMenu::EventMenu(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : Screen(&shell, NAME, artOf(movie), PARTS), m_catalogue(Character::event_data) {
  m_slotEntry.fill(-1);
  part("panelMC.mainFeatureMC")->setVisible(false);
  wire(p("btn_close"), [this] { destroy(); });
  for (size_t t = 0; t < TABS.size(); ++t) {
    auto button = part(p(TABS[t].button));
    part<TextField>(p(std::string(TABS[t].button) + ".txt"))->setText(TABS[t].label);
    wire(button, [this, t] { selectTab(t); });
    wire(
        button,
        [button] {
          if (frameOf(button) != SELECTED) toFrame(button, HOVERED);
        },
        MouseEvent::ROLL_OVER);
    wire(
        button,
        [button] {
          if (frameOf(button) != SELECTED) toFrame(button, NORMAL);
        },
        MouseEvent::ROLL_OUT);
  }
  for (const char* view : { "seasonalDetailMC", "mainFeatureMC" }) {
    wire(p(std::string(view) + ".pageMC.btn_prev"), [this] { page(false); });
    wire(p(std::string(view) + ".pageMC.btn_next"), [this] { page(true); });
  }
  wire(p("seasonalDetailMC.btn_start"), [this] {
    if (m_seasonalEntry >= 0) openEventPanel(static_cast<size_t>(m_seasonalEntry));
  });
  for (int k = 0; k < GRID_SLOTS; ++k) {
    // Wired once: a slot opens whatever entry the page shown ties it to.
    shell.initButtonOn(events(), part(slot(k)), [this, k](platform::display::Event&) {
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
  for (const Tab& t : TABS)
    if (t.id == Character::event_current_tab) return t;
  return TABS[0];
}

const Value& EventMenu::list() const {
  static const Value none = Value::array();
  const Value& l = platform::at(m_catalogue, tab().id);
  return l.is_array() ? l : none;
}

void EventMenu::selectTab(size_t index) {
  Character::event_current_page = 1;
  Character::event_current_tab = std::string(TABS[index].id);
  drawTabs();
  render();
}

void EventMenu::drawTabs() {
  for (const Tab& t : TABS) toFrame(part(p(t.button)), NORMAL);
  toFrame(part(p(tab().button)), SELECTED);
}

void EventMenu::render() {
  const Tab& t = tab();
  const long n = static_cast<long>(list().size());
  m_totalPage = std::max<long>(1, (n + t.pageSize - 1) / t.pageSize);
  const bool seasonal = t.pageSize == 1;
  part("panelMC.mainFeatureMC")->setVisible(!seasonal);
  if (seasonal)
    drawSeasonal();
  else
    drawGrid();
  part<TextField>(p("txt_title"))->setText(t.label);
  writePageText();
}

void EventMenu::drawSeasonal() {
  auto holder = part<DisplayObjectContainer>(p("imageHolder"));
  GF::removeAllChild(holder.get());
  const Value& entries = list();
  const long index = static_cast<long>(Character::event_current_page) - 1;
  // A page past the list (the catalogue shrank since it was remembered, or it is empty) shows no entry.
  const bool shown =
      index >= 0 && index < static_cast<long>(entries.size()) && entries[static_cast<size_t>(index)].is_object();
  m_seasonalEntry = shown ? index : -1;
  const Value empty = Value::object();
  const Value& entry = shown ? entries[static_cast<size_t>(index)] : empty;
  part<TextField>(p("seasonalDetailMC.txt_eventName"))->setText(entryText(entry, "name"));
  part<TextField>(p("seasonalDetailMC.txt_eventDesc"))->setText(entryText(entry, "desc"));
  part<TextField>(p("seasonalDetailMC.txt_eventDate"))->setText(entryText(entry, "date"));
  part(p("seasonalDetailMC.btn_start"))->setVisible(shown);
  if (auto picture = shown ? EventBanners::of(entry) : nullptr) {
    auto banner = std::make_shared<Bitmap>(picture, true);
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
    s->setVisible(false);
    m_slotEntry[static_cast<size_t>(k)] = -1;
    const long i = (static_cast<long>(Character::event_current_page) - 1) * GRID_SLOTS + k;
    if (i < 0 || i >= n) continue;
    const Value& entry = entries[static_cast<size_t>(i)];
    const std::string icon = entryText(entry, "icon");
    // A blank entry keeps its place: the entries after it do not move up.
    if (icon.empty()) continue;
    GF::gotoLabelSafe(part(slot(k, "icon")).get(), icon, 1);
    m_slotEntry[static_cast<size_t>(k)] = i;
    shell().initButtonOn(events(), s, {}, entryText(entry, "name"));
    s->setVisible(true);
  }
}

void EventMenu::page(bool next) {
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
  part<TextField>(p(view + ".pageMC.txt_page"))
      ->setText(std::to_string(Character::event_current_page) + "/" + std::to_string(m_totalPage));
}

void EventMenu::openEventPanel(size_t index) {
  const Value& entries = list();
  if (index >= entries.size()) return;
  const Value& entry = entries[index];
  const std::string panel = entryText(entry, "panel");
  main& m = shell();
  const bool inside = platform::at(entry, "inside").is_boolean() && platform::at(entry, "inside").get<bool>();
  const std::string screen = inside ? "Panels." + panel : panel;
  const bool known = plainName(panel) &&
                     (inside ? m.screenClassExists(screen)
                             : FeatureRegistry::instance().has(featureClassName(panel)) || m.screenClassExists(panel));
  if (!known) {
    Log::warning(this, "openEventPanel", "no screen for the entry's panel " + panel);
    m.showMessage(NOT_AVAILABLE);
    return;
  }
  auto keep = shared_from_this();
  if (inside)
    m.loadPanel(screen);
  else
    m.loadExternalSwfPanel(panel, panel);
  destroy();
}

void EventMenu::teardown() {
  auto keepAlive = shared_from_this();
  m_catalogue = nullptr;
  main& m = shell();
  if (m.extContent == art())
    m.removeExternalSwfPanel();
  else if (art())
    art()->removeFromParent();
  GF::removeAllChild(part("panelMC").get());
}

}  // namespace dw

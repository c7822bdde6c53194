/*
 * Builds the second map around a loaded movie and turns its named buttons into routes, each
 * guarded by a level and rank gate, or into "Coming soon!" notices. The constructor first makes
 * the map in main.village2 let go, then scales the art, writes the season texts and wires the
 * buttons. Registration in main waits for onShown, which runs when the movie root enters the
 * screen host and also starts the sweep timer. A map ends by back(), by teardown, or by
 * releaseForReplace when a newer one takes over, and these differ in what happens to the art.
 */
#include "village/Village2.h"

#include <algorithm>
#include <tuple>

#include "Storage/Character.h"
#include "com/utils/GF.h"
#include "platform/display/Event.h"
#include "platform/display/Graphics.h"
#include "platform/display/TextField.h"
#include "shell/main.h"

namespace dw {

using namespace platform::display;

DW_REGISTER_FEATURE(Village2::NAME, Village2);

namespace {

// Every part is optional: a map without one of them skips it.
constexpr Screen::Part PARTS[] = {
  { "seasonMC", Screen::Holder, Screen::OPTIONAL },
  { "seasonMC.seasonTxt", Screen::Text, Screen::OPTIONAL },
  { "seasonMC.seasonCrewTxt", Screen::Text, Screen::OPTIONAL },
  { "seasonMC.seasonSwTxt", Screen::Text, Screen::OPTIONAL },
};
DW_REGISTER_PARTS_UNDER(Village2::MOVIE, "panelMC", PARTS);

bool open(int, int) { return false; }
// Gates return true when closed. This one asks for both conditions, so level 30 with rank 2 stays
// closed, and so does level 19 with rank 5.
bool petClosed(int level, int rank) { return level < 20 || rank < 3; }
// Here either condition is enough to open: level 80 with rank 7 is closed, while level 81 at any
// rank passes, and so does rank 8 at any level. Replacing && with || would demand both.
bool senjutsuClosed(int level, int rank) { return level <= 80 && rank < 8; }
bool talentsClosed(int level, int rank) { return level <= 40 && rank < 4; }
bool coopClosed(int level, int) { return level < Village2::COOP_LEVEL; }

using O = Village2::Opens;
// A row whose gate can close needs a notice that is not empty, because follow() decides by the
// notice and would open the route without one.
constexpr Village2::Route ROUTES[] = {
  { "btn_Scroll_Shop", "Shop", O::Popup, open, "" },
  { "btn_Scroll_Pet", "Pet", O::Popup, petClosed, "You must be at least Level 20 and a Chunin to access Pets!" },
  { "btn_Scroll_Academy", "Academy", O::Popup, open, "" },
  { "btn_Scroll_Battle", "Battle", O::Popup, open, "" },
  { "btn_Scroll_Hunting", "Hunting", O::Popup, open, "" },
  { "btn_Scroll_Arena", "Arena", O::Popup, open, "" },
  { "btn_Scroll_Senjutsu", "Senjutsu", O::Popup, senjutsuClosed, "Must clear Senior Ninja Tutor Exam first!" },
  { "btn_MissionRoom", "Missions", O::MissionRoom, open, "" },
  { "btn_TalentShop", "Talents", O::Talents, talentsClosed, "Must clear Jounin Exam first!" },
  { "btn_Encyclopedia", "Encyclopedia", O::Encyclopedia, open, "" },
  { "btn_Cooperative", "Co-op PvE", O::Cooperative, coopClosed, Village2::COOP_LOCK },
  { "btn_KojimaTower", "Kojima Tower", O::Tower, open, "" },
  { "btn_back", "Back to Village", O::Back, open, "" },
  { "btn_Home", "Back to Village", O::Back, open, "" },
  { "homeBtn", "Back to Village", O::Back, open, "" },
};

constexpr Village2::Soon SOON[] = {
  { "btn_IntoTheGreatUnknown", "Into The Great Unknown" },
  { "btn_GodTree", "God Tree" },
  { "arenaBtn", "Arena" },
  { "senjutsuBtn", "Senjutsu" },
  { "btnSenjutsuShop", "Senjutsu Shop" },
  { "coopBtn", "Co-op PvE" },
  { "recruitBtn", "Recruit" },
  { "gearBtn", "Gear" },
  { "luckdrawBtn", "Daily Lucky Spin" },
  { "dailyBtn", "Daily Rewards" },
  { "beastBtn", "Tailed Beasts" },
  { "merchantBtn", "Shop" },
  { "tradeHouseBtn", "Item Store" },
  { "ExchangeBtn", "Mysterious Market" },
  { "allianceBtn", "Clan" },
  { "btnCrew", "Crew" },
  { "fusionBtn", "Pet Fusion" },
  { "workshopBtn", "Workshop" },
  { "CostumeBtn", "Costume Shop" },
  { "miniGameBtn", "Mini Game" },
  { "icepopBtn", "Event" },
  { "loveBtn", "Event" },
  { "SentoBtn", "Sento" },
  { "packageBtn", "Packages" },
  { "btnKw", "???" },
};
// Pins both table sizes, so adding or dropping a row fails the build until the count here is
// changed with it.
static_assert(std::size(ROUTES) == 15 && std::size(SOON) == 25);

// Parsed again on each call, so a gate judges the character as it is at the click and not as it
// was when the map was built.
int level() { return platform::parseInt(Character::character_lvl); }
int rank() { return platform::parseInt(Character::character_rank); }

// A null holder or one that is no container gives null, as a missing child does, so callers need
// just one check for all three.
DisplayObjectPtr childOf(const DisplayObjectPtr& holder, std::string_view name) {
  auto* container = dynamic_cast<DisplayObjectContainer*>(holder.get());
  return container ? container->getChildByName(name) : nullptr;
}

}  // namespace

std::span<const Village2::Route> Village2::routes() { return ROUTES; }
std::span<const Village2::Soon> Village2::comingSoon() { return SOON; }

// For the co-op route, level 59 gets the lock text and level 60 an empty view, which means open.
std::string_view Village2::gateNotice(const Route& route, int lvl, int rnk) {
  return route.closed(lvl, rnk) ? route.notice : std::string_view();
}

// The old map is released before this one touches the art, since both may hold the same panel;
// passing m_panel lets the old one tell whether its art is being reused.
Village2::Village2(main& host, const std::shared_ptr<DisplayObject>& movie)
    : Screen(host, NAME, Options { .parts = PARTS, .movie = movie, .root = "panelMC" }),
      m_root(movie),
      m_panel(childAt("")) {
  // The map that was up before lets go of its art (and of the same art, when it is handed on, keeps it).
  if (host.village2 && host.village2.get() != this)
    if (auto* before = dynamic_cast<Village2*>(host.village2.get())) before->releaseForReplace(m_panel);
  fit();
  writeSeason();
  wireRoutes();
  narrowTree();
  // The shell puts the root into its host right after building the controller: the map is shown then.
  if (m_root)
    events().addListener(m_root, Event::ADDED, [this](Event& e) {
      // ADDED can also arrive from objects added inside the root, and the root may sit in this
      // controller for a while; neither counts as being shown.
      if (e.target() == m_root.get() && m_root->parent() && m_root->parent() != this) onShown();
    });
}

void Village2::fit() {
  if (!m_panel || !m_root) return;
  m_panel->setScale(1);
  Rectangle box = m_panel->getBounds(m_root.get());
  if (box.width <= 0 || box.height <= 0) return;
  m_panel->setScale(std::max(1920 / box.width, 1080 / box.height) * OVERSCAN);
  // Measured again because scaling also moves the box when the art does not start at the panel's
  // origin.
  box = m_panel->getBounds(m_root.get());
  m_panel->setX(m_panel->x() + 960 - (box.x + box.width / 2));
  m_panel->setY(m_panel->y() + 540 - (box.y + box.height / 2));
}

// A season number of 12 gives "Clan S12"; a null one leaves the bare label "Clan S".
void Village2::writeSeason() {
  if (!part("seasonMC")) return;
  for (auto [name, label, value] : { std::tuple { "seasonMC.seasonTxt", "Clan S", &Character::clan_season_number },
                                     std::tuple { "seasonMC.seasonCrewTxt", "Crew S", &Character::crew_season_number },
                                     std::tuple { "seasonMC.seasonSwTxt", "SW S", &Character::sw_season_number } })
    if (auto text = part<TextField>(name))
      text->setText(std::string(label) + (value->is_null() ? std::string() : platform::toString(*value)));
}

// Only direct children of the panel are found. The handler may keep a reference to its row because
// ROUTES lives as long as the program.
void Village2::wireRoutes() {
  for (const Route& route : ROUTES)
    if (auto button = childOf(m_panel, route.button))
      wireButton(
          button, [this, &route] { follow(route); }, route.label);
  for (const Soon& soon : SOON)
    if (auto button = childOf(m_panel, soon.button))
      wireButton(
          button, [this] { shell().getNotice(COMING_SOON); }, soon.label);
}

// Limits the clicks of the tree to a centred part of its box. For a box of 100 by 200 at 0,0 the
// area starts at 27.5,30 and measures 45 by 140.
void Village2::narrowTree() {
  auto tree = std::dynamic_pointer_cast<Sprite>(childOf(m_panel, "btn_GodTree"));
  if (!tree) return;
  const Rectangle box = tree->getBounds(tree.get());
  if (box.width <= 0 || box.height <= 0) return;
  auto area = std::make_shared<Sprite>();
  area->setName("hitArea");
  area->graphics().beginFill(0x000000, 1);
  area->graphics().drawRect(box.x + box.width * (1 - TREE_WIDTH) / 2, box.y + box.height * (1 - TREE_HEIGHT) / 2,
                            box.width * TREE_WIDTH, box.height * TREE_HEIGHT);
  area->graphics().endFill();
  // Drawn nowhere; it only decides where the tree answers, and the tree's own children take no pointer of their own.
  area->setVisible(false);
  // The box was measured in the tree's own coordinates, so the area has to be the tree's child to
  // line up with it.
  tree->addChild(area);
  tree->setHitArea(area);
  tree->setMouseChildren(false);
}

// Needs a shared_ptr that already owns the map, as shared_from_this() does, so it cannot be called
// from the constructor.
void Village2::onShown() {
  main& host = shell();
  host.village2 = std::static_pointer_cast<DisplayObject>(shared_from_this());
  if (host.HUD)
    if (auto* hudHost = host.HUD->parent()) {
      // Adding the HUD again to the parent it already has moves it to the top, above the map that
      // was just added.
      hudHost->addChild(host.HUD);
      host.HUD->setVisible(true);
    }
  sweep();
  // The check keeps a second showing from starting another timer beside the running one.
  if (!m_sweepTimer) m_sweepTimer = every(SWEEP_MS, [this] { sweep(); });
  host.village2Content = m_root;
}

// Removes siblings of the root whose panelMC exists but has no children left. A sibling without a
// panelMC stays, as does one whose name starts with "Panels.", even when emptied.
void Village2::sweep() {
  if (!m_root) return;
  DisplayObjectContainer* screenHost = m_root->parent();
  if (!screenHost || screenHost == this) return;
  const auto children = screenHost->children();
  // Walking from the end keeps a removal from shifting the entries still to be visited.
  for (size_t i = children.size(); i-- > 0;) {
    const DisplayObjectPtr& child = children[i];
    if (child == m_root || child->name().rfind("Panels.", 0) == 0) continue;
    auto panel = std::dynamic_pointer_cast<DisplayObjectContainer>(childOf(child, "panelMC"));
    if (panel && panel->numChildren() == 0) child->removeFromParent();
  }
}

void Village2::follow(const Route& route) {
  const std::string_view notice = gateNotice(route, level(), rank());
  if (!notice.empty()) return shell().getNotice(notice);
  main& host = shell();
  switch (route.opens) {
    case Opens::Popup: {
      // The popup's name comes from the button: "btn_Scroll_Shop" opens "Popups.Scroll_Shop".
      // Renaming a button in the table therefore changes what it loads.
      std::string name(route.button);
      if (name.rfind("btn_", 0) == 0) name.erase(0, 4);
      host.loadPanel("Popups." + name);
      return;
    }
    case Opens::MissionRoom: return host.loadExternalSwfPanel("MissionRoom", "MissionRoom");
    case Opens::Talents: host.loadPanel("Panels.TalentShop"); return;
    case Opens::Encyclopedia:
      host.loadPanel("Panels.Encyclopedia");
      host.handleVillageHUDVisibility(false);
      return;
    case Opens::Cooperative: host.pveMenu = host.loadPanel("Panels.PVE_Menu", true); return;
    case Opens::Tower: return host.loadExternalSwfPanel("KojimaTower", "KojimaTower");
    case Opens::Back: return back();
  }
}

// The map is destroyed first, so that its teardown clears the external panel before the first
// village loads. After destroy() only the local host is used, because main may have dropped its
// pointer to this map.
void Village2::back() {
  main& host = shell();
  destroy();
  host.loadVillageAndHUD();
  host.loadPanel("Panels.HUD");
}

void Village2::stopSweep() { stopTimer(m_sweepTimer); }

// Unlike teardown, this leaves the panel's children alone, as the new map may be using them.
void Village2::releaseForReplace(const DisplayObjectPtr& newArt) {
  if (destroyed()) return;
  // The map lives on until its release is over.
  auto keep = shared_from_this();
  main& host = shell();
  stopSweep();
  host.village2Content = nullptr;
  // Removes every listener of the registry, and leaves the art where it is.
  const DisplayObjectPtr panel = m_panel;
  // Root and panel are copied because teardown clears both fields. Setting m_root to null before
  // destroy() makes teardown skip its art branch, which would empty the panel and remove the
  // external panel from the host.
  const auto root = m_root;
  m_root = nullptr;
  destroy();
  // The old root leaves the stage only when the new map brought different art; a shared panel
  // stays where it is.
  if (panel != newArt && root && root->parent() && root->parent() != this) root->removeFromParent();
  m_panel = nullptr;
}

void Village2::teardown() {
  main& host = shell();
  stopSweep();
  if (m_root) {
    GF::removeAllChild(m_panel.get());
    if (m_root->parent() && m_root->parent() != this) m_root->removeFromParent();
    host.removeExternalSwfPanel();
    host.village2Content = nullptr;
  }
  // Cleared only when it still names this map, so a late teardown cannot wipe the entry of a newer
  // one.
  if (host.village2.get() == this) host.village2 = nullptr;
  m_root = nullptr;
  m_panel = nullptr;
}

}  // namespace dw

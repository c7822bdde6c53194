#include "village/ScrollMenus.h"

#include <algorithm>
#include <map>

#include "Storage/Character.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "components/LinkMenu.h"
#include "platform/display/ColorTransform.h"
#include "platform/loader/AssetLoader.h"
#include "platform/movie/Movie.h"
#include "shell/EscapeKeyManager.h"
#include "shell/ScreenRegistry.h"
#include "shell/main.h"
#include "skills/SenjutsuProfile.h"

namespace dw {

using Opens = ScrollMenu::Opens;
using Gate = ScrollMenu::Gate;
using Button = ScrollMenu::Button;

namespace {

int level() { return platform::parseInt(Character::character_lvl); }
int rank() { return platform::parseInt(Character::character_rank); }
bool hasFeature(std::string_view word) {
  return std::find(Character::features.begin(), Character::features.end(), word) != Character::features.end();
}
bool hasSageMode() {
  const auto& mode = Character::character_senjutsu;
  return mode && !mode->empty() && *mode != "0" && *mode != "null";
}

constexpr std::string_view PET_LOCK = "You must be at least Level 20 and a Chunin to access Pets!";
constexpr std::string_view HUNTING_LOCK = "Unlocks on Level 20 and Rank Chunin!";
constexpr std::string_view EUDEMON_LOCK = "Unlocks on Level 10 !";

Button panel(std::string_view part, std::string_view target, bool optional = false) {
  return { part, Opens::Panel, target, optional };
}
Button external(std::string_view part, std::string_view target, bool optional = false) {
  return { part, Opens::External, target, optional };
}
Button gated(Button b, Gate gate, std::function<bool()> open, std::string_view lockOrNotice = {}) {
  b.gate = gate;
  b.open = std::move(open);
  b.lockOrNotice = lockOrNotice;
  return b;
}

std::vector<Button> shopButtons(bool newer) {
  std::vector<Button> b = { panel("btn_Shop", "Shop"), panel("btn_ClanShop", "ClanShop"),
                            panel("btn_PvpShop", "PvpShop"), panel("btn_CrewShop", "CrewShop"),
                            external("btn_StyleShop", "StyleShop", true) };
  if (!newer) {
    b.push_back(panel("btn_referalShop", "ReferralShop", true));
    b.push_back({ "btn_EventShop", Opens::PanelWithArg, "MaterialMarket", true, Gate::None, {}, {}, "EventShop" });
  }
  return b;
}

std::vector<Button> petButtons() {
  auto pets = [] { return level() >= 20 && rank() >= 3; };
  return { gated(panel("btn_PetShop", "PetShop"), Gate::Notice, pets, PET_LOCK),
           gated(panel("btn_PetVilla", "PetVilla"), Gate::Notice, pets, PET_LOCK),
           external("btn_PetCombination", "PetCombination") };
}

std::vector<Button> arenaButtons() {
  return { gated({ "btn_Pvp", Opens::Route, "PvP" }, Gate::Enable, [] { return hasFeature("pvp"); }),
           gated({ "btn_Arena", Opens::Route, "ShadowWar" }, Gate::Enable, [] { return true; }) };
}

std::vector<Button> sageButtons(bool newer) {
  std::vector<Button> b = { external("btn_SenjutsuShop", "SenjutsuShop") };
  if (!newer) b.push_back(external("btn_SenjutsuSkillShop", "SenjutsuSkillShop", true));
  b.push_back(gated({ "btn_equip", Opens::SageProfile, "equip" }, Gate::Enable, [] { return true; }));
  b.push_back(gated({ "btn_upgrade", Opens::SageProfile, "upgrade" }, Gate::Enable, hasSageMode));
  return b;
}

std::vector<ScrollMenu::Menu> makeMenus() {
  const auto huntingOld = [] { return level() >= 20 && rank() >= 3; };
  const auto eudemon = [] { return level() >= 10; };
  return {
    { "Popups.Scroll_Shop", false, false, shopButtons(false) },
    { "Popups.Scroll_Academy",
      false,
      false,
      { panel("btn_Academy", "Academy"),
        panel("btn_AdvancedAcademy", "AdvancedAcademy"),
        { "btn_TrainingGrounds", Opens::TrainingBattle, {}, true } } },
    { "Popups.Scroll_Battle",
      false,
      false,
      { external("btn_Mission_Room", "MissionRoom"),
        gated(
            external("btn_Hunting_House", "HuntingHouse"), Gate::Lock, [] { return level() >= 20; }, "huntingLock") } },
    { "Popups.Scroll_Hunting",
      false,
      false,
      { gated(external("btn_EudemonGarden", "EudemonGarden"), Gate::Lock, eudemon, "eudemonLock"),
        gated(external("btn_HuntingHouse", "HuntingHouse"), Gate::Lock, huntingOld, "huntingLock"),
        panel("btn_MaterialMarket", "MaterialMarket"), panel("btn_Blacksmith", "Blacksmith"),
        panel("btn_HuntingMarket", "HuntingMarket") } },
    { "Popups.Scroll_Arena", false, true, arenaButtons() },
    { "Popups.Scroll_Pet", false, false, petButtons() },
    { "Popups.Scroll_Senjutsu", false, true, sageButtons(false) },
    { "Popups.Scroll_Clan_Shop",
      false,
      false,
      { panel("btn_ClanShop", "ClanShop"), panel("btn_ClanItemUpgrade", "ClanItemUpgrade") } },
    { "Popups.New_Scroll_Shop", true, false, shopButtons(true) },
    { "Popups.New_Scroll_Academy",
      true,
      false,
      { panel("btn_Academy", "Academy"), panel("btn_AdvancedAcademy", "AdvancedAcademy") } },
    { "Popups.New_Scroll_Battle",
      true,
      false,
      { external("btn_Mission_Room", "MissionRoom"),
        gated(
            external("btn_HuntingHouse", "HuntingHouse"), Gate::Notice, [] { return level() >= 20 || rank() >= 3; },
            HUNTING_LOCK),
        gated(external("btn_EudemonGarden", "EudemonGarden"), Gate::Notice, eudemon, EUDEMON_LOCK) } },
    { "Popups.New_Scroll_Hunting",
      true,
      false,
      { gated(external("btn_EudemonGarden", "EudemonGarden"), Gate::Notice, eudemon, EUDEMON_LOCK),
        gated(
            external("btn_HuntingHouse", "HuntingHouse"), Gate::Notice, [] { return level() >= 20 || rank() >= 2; },
            HUNTING_LOCK),
        panel("btn_MaterialMarket", "MaterialMarket"), panel("btn_Blacksmith", "Blacksmith"),
        panel("btn_HuntingMarket", "HuntingMarket") } },
    { "Popups.New_Scroll_Arena", true, true, arenaButtons() },
    { "Popups.New_Scroll_Pet", true, false, petButtons() },
    { "Popups.New_Scroll_Senjutsu", true, true, sageButtons(true) },
  };
}

// The menus register under their names with one factory each.
const bool REGISTERED = [] {
  for (const ScrollMenu::Menu& m : ScrollMenu::menus())
    ScreenRegistry::instance().add(std::string(m.name),
                                   [&m](main& shell, const Value&) { return std::make_shared<ScrollMenu>(shell, m); });
  return true;
}();

// Every menu's table of parts: the close controls, its buttons (optional ones as such) and its lock clips.
struct PartsOfMenu {
  std::vector<std::string> names;
  std::vector<Screen::Part> parts;
};

const PartsOfMenu& partsOf(const ScrollMenu::Menu& menu) {
  static std::map<std::string_view, PartsOfMenu> all;
  auto [it, made] = all.try_emplace(menu.name);
  if (!made) return it->second;
  PartsOfMenu& p = it->second;
  p.names.reserve(2 + 2 * menu.buttons.size());  // the parts' names point into it
  auto add = [&](std::string_view name, bool required) {
    p.names.emplace_back(name);
    p.parts.push_back({ p.names.back(), Screen::Object, required });
  };
  add("bg", Screen::REQUIRED);
  add("btn_close", Screen::REQUIRED);
  for (const Button& b : menu.buttons) {
    add(b.part, !b.optional);
    if (b.gate == Gate::Lock) add(b.lockOrNotice, Screen::REQUIRED);
  }
  return p;
}

const bool PARTS_REGISTERED = [] {
  for (const ScrollMenu::Menu& m : ScrollMenu::menus()) PartsTables::add(m.name, partsOf(m).parts);
  return true;
}();

void neutralLook(const platform::display::DisplayObjectPtr& button) {
  platform::display::ColorTransform look;
  look.redOffset = look.greenOffset = look.blueOffset = 1;
  button->setColorTransform(look);
}

}  // namespace

const std::vector<ScrollMenu::Menu>& ScrollMenu::menus() {
  static const std::vector<Menu> all = makeMenus();
  return all;
}

const ScrollMenu::Menu* ScrollMenu::menu(std::string_view name) {
  for (const Menu& m : menus())
    if (m.name == name) return &m;
  return nullptr;
}

ScrollMenu::ScrollMenu(main& shell, const Menu& menu) : Screen(shell, menu.name, partsOf(menu).parts), m_menu(menu) {
  (void)REGISTERED;
  (void)PARTS_REGISTERED;
  if (m_menu.newer) {
    m_escape = std::make_unique<EscapeKeyManager>(art());
    m_escape->addListener(art(), [this] { closePanel(); });
  }
  wire("btn_close", [this] { closePanel(); });
  wire("bg", [this] { closePanel(); });
  for (const Button& b : m_menu.buttons) {
    if (b.gate == Gate::Lock) part(b.lockOrNotice)->setVisible(false);
    auto target = part(b.part);
    if (!target) continue;
    if (b.gate == Gate::Lock && !b.open()) {
      part(b.lockOrNotice)->setVisible(true);
      continue;
    }
    if (b.gate == Gate::Enable) {
      if (!b.open()) continue;
      if (m_menu.neutralLook) neutralLook(target);
    }
    wire(b.part, [this, &b] { press(b); });
  }
}

void ScrollMenu::press(const Button& b) {
  if (destroyed()) return;
  if (b.gate == Gate::Notice && !b.open()) return shell().getNotice(b.lockOrNotice);
  if (b.opens == Opens::TrainingBattle) {
    main& m = shell();
    closePanel();
    m.startTrainingGrounds();
    return;
  }
  switch (b.opens) {
    case Opens::Panel: shell().loadPanel("Panels." + std::string(b.target)); break;
    case Opens::PanelWithArg:
      shell().loadPanel("Panels." + std::string(b.target), false, std::string(b.argument));
      break;
    case Opens::External: shell().loadExternalSwfPanel(std::string(b.target), std::string(b.target)); break;
    case Opens::Route: LinkMenu::open(b.target); break;
    case Opens::SageProfile: return loadSageProfile(std::string(b.target));
    case Opens::TrainingBattle: return;
  }
  closePanel();
}

void ScrollMenu::loadSageProfile(std::string mode) {
  if (!m_assets) m_assets = shell().getLoader("assets");
  if (!m_assets) return shell().showMessage(PROFILE_UNAVAILABLE);
  if (!m_profileComplete) {
    m_profileComplete =
        m_assets->addListener(platform::LoaderEventKind::ItemComplete, guard([this](const platform::LoaderEvent& e) {
                                if (!e.item || e.item->key != m_profileKey) return;
                                auto loaded = platform::movie::Movie::load(m_assets->takeContent(m_profileKey));
                                m_assets->remove(m_profileKey);
                                m_profileKey.clear();
                                if (!loaded) return shell().showMessage(PROFILE_UNAVAILABLE);
                                SenjutsuProfile::openWithMovie(shell(), loaded.movie->makeRoot(), m_profileMode);
                                closePanel();
                              }));
    m_profileError =
        m_assets->addListener(platform::LoaderEventKind::Error, guard([this](const platform::LoaderEvent& e) {
                                if (!e.item || e.item->key != m_profileKey || !e.item->failed()) return;
                                m_assets->remove(m_profileKey);
                                m_profileKey.clear();
                                shell().showMessage(PROFILE_UNAVAILABLE);
                              }));
  }
  // A second press while the movie is on its way asks for it again in its latest mode.
  m_profileMode = std::move(mode);
  m_profileKey = "scrollmenu-sage-profile";
  platform::LoadOptions options;
  options.key = m_profileKey;
  m_assets->add(std::string(SenjutsuProfile::MOVIE_ADDRESS), options);
  m_assets->start();
}

void ScrollMenu::teardown() {
  if (m_assets) {
    m_assets->removeListener(m_profileComplete);
    m_assets->removeListener(m_profileError);
  }
  // A sage-mode menu empties the shared queue whatever it holds: a profile still loading is dropped with it.
  const bool sage = std::any_of(m_menu.buttons.begin(), m_menu.buttons.end(),
                                [](const Button& b) { return b.opens == Opens::SageProfile; });
  if (auto queue = m_assets ? m_assets : (sage ? shell().getLoader("assets") : nullptr)) queue->removeAll();
  m_assets.reset();
  m_profileKey.clear();
  m_escape.reset();
  GF::removeAllChild(this);
}

}  // namespace dw

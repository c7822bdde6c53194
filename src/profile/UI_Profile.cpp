/*
 * Shows the player's own character from the global Character record and lets them spread element
 * points before leaving. The constructor fills the badges, texts and figure, derives the free
 * points, then remembers the spread as a string. Each point button edits the Character fields in
 * place and runs getAttributePoints, which derives the free count and redraws the figures. Nothing
 * goes to the server until the player closes the screen or opens the friend view: both go through
 * sendPoints, which calls the server only if the spread differs from the remembered one. Teardown
 * then releases the stats panel, the figure and the clan banner.
 */
#include "profile/UI_Profile.h"

#include <algorithm>

#include "Managers/AssetsLoader.h"
#include "Managers/OutfitManager.h"
#include "Storage/Character.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/TalentLogoFix.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/log/Log.h"
#include "profile/ExtraStatsPanel.h"
#include "profile/ProfileCard.h"
#include "shell/PartsTable.h"
#include "shell/ScreenRegistry.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"
#include "tools/TalentLogoLab.h"

namespace dw {

DW_REGISTER_SCREEN(UI_Profile::NAME, UI_Profile);

namespace {

// The parts this screen needs on top of the shared profile card. An OPTIONAL part may be missing
// from the art, so code that fetches btn_extraStats has to test it for null; the other parts are
// used without a test.
constexpr Screen::Part OWN_PARTS[] = {
  { "add_wind", Screen::Object },
  { "add_fire", Screen::Object },
  { "add_lightning", Screen::Object },
  { "add_water", Screen::Object },
  { "add_earth", Screen::Object },
  { "sub_wind", Screen::Object },
  { "sub_fire", Screen::Object },
  { "sub_lightning", Screen::Object },
  { "sub_water", Screen::Object },
  { "sub_earth", Screen::Object },
  { "maxWind", Screen::Object },
  { "maxFire", Screen::Object },
  { "maxLightning", Screen::Object },
  { "maxWater", Screen::Object },
  { "maxEarth", Screen::Object },
  { "windDesc", Screen::Object },
  { "fireDesc", Screen::Object },
  { "lightningDesc", Screen::Object },
  { "waterDesc", Screen::Object },
  { "earthDesc", Screen::Object },
  { "txt_free", Screen::Text },
  { "btn_reset", Screen::Object },
  { "btn_close", Screen::Object },
  { "btn_rename", Screen::Object },
  { "btn_help", Screen::Object },
  { "btn_extraStats", Screen::Object, Screen::OPTIONAL },
  { "btn_viewAsFriend", Screen::Object },
  { "btn_Animation_Shop", Screen::Object },
  { "classMC.changeClassBtn", Screen::Clip },
};
const PartsTable PARTS = PartsTable {}.add(profilecard::PARTS).add(OWN_PARTS);
DW_REGISTER_PARTS(UI_Profile::NAME, PARTS);

// Indexed by Element, so the order has to follow the enum. The names are spelled out because the
// capital letter keeps named() from building them out of ELEMENT_NAMES.
constexpr std::array<std::string_view, UI_Profile::ELEMENTS> MAX_PARTS = { "maxWind", "maxFire", "maxLightning",
                                                                           "maxWater", "maxEarth" };
// Indexed by Element like MAX_PARTS: swapping two entries would put a text on the wrong element.
constexpr std::array<std::string_view, UI_Profile::ELEMENTS> ELEMENT_TIPS = {
  "Each point increases 0.4% dodge chance, 1 agility and 1% extra damage to Wind Ninjutsu",
  "Each point increases 0.4% extra damage to all types of damage, 0.4% chance to increase all types of damage by 30% "
  "for 1 turn (known as Combustion) and 1% extra damage to Fire Ninjutsu.",
  "Each point increases 0.4% critical chance, increase critical strike damage bonus by 0.8% and 1% extra damage to "
  "Thunder Ninjutsu.",
  "Each point increases the max CP by 30, 0.4% chance to remove all negative effect at the start of the turn (known "
  "as Purify), 1% extra damage to Water Ninjutsu and 1% healing bonus.",
  "Each point increases the max HP by 30, 0.4% chance to cause 30% damage taken to the attacker as well (known as "
  "Reactive Force) and 1% extra damage to Rock Ninjutsu!",
};
// Put before the id on screen and cut off again by copyText, so both places must use this one
// constant.
constexpr std::string_view ID_PREFIX = "ID  ";

std::string named(std::string_view prefix, std::string_view element) {
  return std::string(prefix) + std::string(element);
}

// Level and rank are kept as text in the record and parsed on each call, so a change to the record
// shows at the next redraw.
int level() { return platform::parseInt(Character::character_lvl); }
int rank() { return platform::parseInt(Character::character_rank); }

// A class, talent or id field that holds something ("", "0" and "null" hold nothing).
bool holds(const std::optional<std::string>& field) {
  return field && !field->empty() && *field != "0" && *field != "null";
}

void stopAt(const std::shared_ptr<MovieClip>& clip, int frame) {
  if (clip) clip->gotoAndStop(frame);
}

// The profile's figure texts: "<max> / <max>" for HP and CP, one decimal for the rest.
std::string twice(const Value& v) {
  const std::string t = platform::toString(v);
  return t + " / " + t;
}

}  // namespace

UI_Profile::UI_Profile(main& shell, const Value&) : Screen(shell, NAME, PARTS) {
  m_outfit = OutfitManager::create(true);
  getBasicData();
  getAttributePoints();
  m_pointsOnOpen = pointSignature();
  addPointListeners();
  addClanLogo();
}

UI_Profile::~UI_Profile() = default;

// Returns a reference into the global Character record, not a copy: whatever is written through it
// is at once what the rest of the program reads. Any value other than the first four elements
// lands on earth.
int32_t& UI_Profile::points(Element e) {
  switch (e) {
    case WIND: return Character::atrrib_wind;
    case FIRE: return Character::atrrib_fire;
    case LIGHTNING: return Character::atrrib_lightning;
    case WATER: return Character::atrrib_water;
    default: return Character::atrrib_earth;
  }
}

// Joins the five counts in enum order, for example "10/0/5/0/3". The slash keeps spreads apart
// that would otherwise read alike, such as 1 and 11 against 11 and 1. The free count is left out
// because it follows from the level and these five.
std::string UI_Profile::pointSignature() {
  std::string out;
  for (int e = 0; e < ELEMENTS; ++e) {
    if (e) out += '/';
    out += std::to_string(points(static_cast<Element>(e)));
  }
  return out;
}

// --- identity ----------------------------------------------------------------------------------------------------

void UI_Profile::getBasicData() {
  for (int e = 0; e < ELEMENTS; ++e)
    Tolvenhart::showDynamicTooltip(Screen::part(named(ELEMENT_NAMES[e], "Desc")), ELEMENT_TIPS[e]);
  // The close button saves first; the screen closes only once sendPoints runs its continuation.
  wire("btn_close", [this] { savePoints(); });
  wire("btn_rename", [this] { shell().loadPanel("Popups.Rename"); });
  showBadges();
  showClassBadge();

  const Value& id = Character::char_id;
  Screen::part<TextField>("txt_name")
      ->setHtmlText(Character::colorifyText(id, Character::character_name, Screen::part<TextField>("txt_name")));
  Screen::part<TextField>("txt_lvl")->setText("Lv. " + Character::character_lvl);
  Screen::part<TextField>("txt_id")->setText(std::string(ID_PREFIX) + platform::toString(id));
  const int32_t xp = platform::parseInt(Character::character_xp);
  const int32_t needed = m_statManager.calculate_xp(level());
  Screen::part<TextField>("txt_xp")->setText(std::to_string(xp) + " / " + std::to_string(needed));
  // A level without a table entry would divide by nothing: the bar stays empty.
  Screen::part("xpBar")->setScaleX(needed > 0 ? static_cast<double>(xp) / needed : 0);
  wire("txt_id", [this] { copyText("txt_id"); });
  wire("txt_name", [this] { copyText("txt_name"); });

  // Needs m_outfit, which is why the constructor creates it before calling getBasicData.
  m_outfit->fillOutfit(Screen::part<DisplayObjectContainer>("char_mc"), Character::character_weapon,
                       Character::character_back_item, Character::character_set, Character::character_hair,
                       Character::character_face, Character::character_color_hair, Character::character_color_skin,
                       OutfitManager::ownLogo(platform::toString(id)));
}

void UI_Profile::showBadges() {
  // Account type 0 is the free account: its emblem stays on frame 1 and a click on it offers the
  // upgrade. Any other type gets frame 2 and no click.
  const bool free = Character::account_type == 0;
  auto emblem = Screen::part<MovieClip>("emblemMC");
  stopAt(emblem, free ? 1 : 2);
  if (free) wire(emblem, [this] { shell().loadPanel("Popups.EmblemUpgrade"); });
  stopAt(Screen::part<MovieClip>("rankMC"), rank());

  const std::string* elements[] = { &Character::character_element_1, &Character::character_element_2,
                                    &Character::character_element_3 };
  for (int i = 0; i < 3; ++i) {
    auto badge = Screen::part<MovieClip>("element_" + std::to_string(i + 1));
    // The third element is closed to free accounts: whatever the record holds, the badge shows
    // frame 1 and leads to the upgrade. Elsewhere the frame is the element number plus one, so
    // element 0 gives frame 1 and element 3 gives frame 4.
    if (i == 2 && free) {
      stopAt(badge, 1);
      wire(badge, [this] { shell().loadPanel("Popups.EmblemUpgrade"); });
    } else {
      stopAt(badge, platform::parseInt(*elements[i]) + 1);
    }
  }

  showTalent(1, Character::character_talent_1, 3);
  // Either condition is enough: level 50 with a low rank, or rank 4 at a lower level. Otherwise
  // slots 2 and 3 stay on frame 4, even if the record names talents for them.
  const bool more = level() >= 50 || rank() > 3;
  stopAt(Screen::part<MovieClip>("talent_2"), 4);
  stopAt(Screen::part<MovieClip>("talent_3"), 4);
  if (more) {
    showTalent(2, Character::character_talent_2, 4);
    showTalent(3, Character::character_talent_3, 4);
  }
}

void UI_Profile::showTalent(int slot, const std::optional<std::string>& talent, int fallbackFrame) {
  auto badge = Screen::part<MovieClip>("talent_" + std::to_string(slot));
  if (!holds(talent)) return stopAt(badge, fallbackFrame);
  // A logo drawn by TalentLogoFix replaces the badge's own frames, so the label jump below runs
  // only when none came back.
  if (auto logo = TalentLogoFix::renderInto(badge, *talent, "PROFILE")) {
    TalentLogoLab::attach(logo, *talent, "PROFILE");
    return;
  }
  GF::gotoLabelSafe(badge.get(), *talent, Value(fallbackFrame));
}

void UI_Profile::showClassBadge() {
  auto badge = Screen::part<MovieClip>("classMC");
  auto button = Screen::part<MovieClip>("classMC.changeClassBtn");
  const bool hasClass = holds(Character::character_class);
  // Active means the button can be clicked; whether the badge is seen at all is decided separately
  // at the end. Without a class, rank 5 at level 60 shows the badge with a dead button, while
  // level 80 with rank 8 makes it live.
  const bool active = hasClass || (level() >= 80 && rank() >= 8);
  badge->gotoAndStop(hasClass ? std::string_view(*Character::character_class) : std::string_view("classNull"));
  if (active) {
    shell().initButtonOn(
        events(), button,
        [this](platform::display::Event&) { shell().loadExternalSwfPanel("SpecialClassChange", "SpecialClassChange"); },
        "Change");
  } else {
    // No handler is attached here, so the frame and the label are set by hand to make the idle
    // button still read "Change".
    button->gotoAndStop(1);
    if (auto label = std::dynamic_pointer_cast<TextField>(button->getChildByName("txt"))) label->setText("Change");
  }
  badge->setVisible(rank() >= 5 && (hasClass || level() >= 60 || rank() >= 7));
}

void UI_Profile::copyText(std::string_view which) {
  auto field = Screen::part<TextField>(which);
  std::string text = field->text();
  const bool id = which == "txt_id";
  // Only the bare id is copied: "ID  42" on screen puts "42" on the clipboard.
  if (id && text.starts_with(ID_PREFIX)) text.erase(0, ID_PREFIX.size());
  platform::Clipboard::current().setText(text);
  shell().showMessage(id ? "ID Copied!" : "Nickname Copied!");
}

// --- points ------------------------------------------------------------------------------------------------------

void UI_Profile::getAttributePoints() {
  // The free count is never adjusted step by step but derived from the level on each change: level
  // 60 with 45 points spent leaves 15. It can go below zero when the record holds more points than
  // the level gives, and the add buttons are then hidden.
  int32_t spent = 0;
  for (int e = 0; e < ELEMENTS; ++e) spent += points(static_cast<Element>(e));
  Character::atrrib_free = level() - spent;
  const int32_t free = Character::atrrib_free;
  for (int e = 0; e < ELEMENTS; ++e) {
    const auto element = static_cast<Element>(e);
    Screen::part<TextField>(named("txt_", ELEMENT_NAMES[e]))->setText(std::to_string(points(element)));
    Screen::part(named("add_", ELEMENT_NAMES[e]))->setVisible(free >= 1);
    Screen::part(named("sub_", ELEMENT_NAMES[e]))->setVisible(points(element) >= 1);
  }
  Screen::part<TextField>("txt_free")->setText(std::to_string(free) + " Available Points");

  Screen::part<TextField>("txt_hp")->setText(twice(StatManager::calculate_stats_with_data("hp")));
  Screen::part<TextField>("txt_cp")->setText(twice(StatManager::calculate_stats_with_data("cp")));
  // Agility is formatted from its exact value to one decimal, while the percent figures below are
  // printed as the calculation returns them.
  Screen::part<TextField>("txt_agility")->setText(StatManager::oneDecimal(StatManager::agilityExact()));
  for (const auto& [field, stat] : profilecard::PERCENT_FIGURES)
    Screen::part<TextField>(field)->setText(platform::toString(StatManager::calculate_stats_with_data(stat)) + "%");
  if (auto stats = Screen::part("btn_extraStats")) Tolvenhart::showDynamicTooltip(stats, "Stats");
}

void UI_Profile::addPoint(Element e) {
  // Only the element changes here; getAttributePoints takes the point off the free count. The test
  // must stay ahead of the increment, or the spread could exceed the level.
  if (Character::atrrib_free <= 0) return;
  ++points(e);
  getAttributePoints();
}

void UI_Profile::subPoint(Element e) {
  // Keeps a count from going negative, which would raise the free points above the level.
  if (points(e) <= 0) return;
  --points(e);
  getAttributePoints();
}

void UI_Profile::maxPoint(Element e) {
  // Only free points are poured: with none (or fewer than none, when the record holds more points than the
  // level gives) the element keeps what it has.
  if (Character::atrrib_free <= 0) return;
  // With 15 free and 10 in fire, fire becomes 25 and the derived free count drops to 0.
  points(e) += Character::atrrib_free;
  getAttributePoints();
}

void UI_Profile::resetPoints() {
  // Clears the spread on the client only, so the free count equals the level. The server hears of
  // it when the player leaves, and not at all if the old spread is put back first.
  for (int e = 0; e < ELEMENTS; ++e) points(static_cast<Element>(e)) = 0;
  getAttributePoints();
}

void UI_Profile::addPointListeners() {
  for (int i = 0; i < ELEMENTS; ++i) {
    const auto e = static_cast<Element>(i);
    wire(named("add_", ELEMENT_NAMES[i]), [this, e] { addPoint(e); });
    wire(named("sub_", ELEMENT_NAMES[i]), [this, e] { subPoint(e); });
    wire(MAX_PARTS[i], [this, e] { maxPoint(e); });
  }
  wire("btn_reset", [this] { resetPoints(); });
  Tolvenhart::showDynamicTooltip(Screen::part("btn_help"),
                                 "You can instantly maxed your element points by clicking on its icon.");
  Tolvenhart::showDynamicTooltip(Screen::part("btn_viewAsFriend"), "View as friend");
  Tolvenhart::showDynamicTooltip(Screen::part("btn_Animation_Shop"), "Animation");
  wire("btn_Animation_Shop", [this] { shell().loadPanel("Panels.Animation_Shop"); });
  wire("btn_viewAsFriend", [this] { openFriendProfile(); });
  wire("btn_extraStats", [this] { openStats(); });
}

void UI_Profile::openStats() {
  // Closes an earlier panel before replacing it, because m_stats remembers just one and teardown
  // can close only that one.
  if (m_stats) m_stats->close();
  m_stats = ExtraStatsPanel::create(buildStatSections(), buildStatGear(), buildStatPassives(), loadStatIcon);
  m_stats->attachTo(std::static_pointer_cast<DisplayObjectContainer>(shared_from_this()));
}

void UI_Profile::addClanLogo() {
  auto holder = Screen::part<DisplayObjectContainer>("clanLogoHolder");
  const auto& banner = Character::clan_banner;
  // The banner id names a movie of logos/: anything else (a path, an address) is never loaded.
  if (!ENABLE_CLAN_LOGO_ON_PROFILE || !holds(banner) || !AssetsLoader::isMovieId(*banner)) {
    holder->setVisible(false);
    return;
  }
  const std::string tip = "[" + std::to_string(Character::clan_id) + "] " + Character::clan_name.value_or("");
  shell().loadPanelAssetSwf("logos/" + *banner + ".dwm",
                            guard([this, holder, tip](platform::display::DisplayObjectPtr logo) {
                              if (!logo) return holder->setVisible(false);
                              logo->setScale(0.5);
                              holder->addChild(logo);
                              Tolvenhart::showDynamicTooltip(holder, tip);
                            }));
}

// --- leaving -----------------------------------------------------------------------------------------------------

void UI_Profile::sendPoints(std::function<void()> next) {
  // Compares the spread with the one at opening, so adding a point and taking it back sends
  // nothing. In that case next runs at once and m_leaving stays false.
  if (pointSignature() == m_pointsOnOpen) return next();
  m_leaving = true;
  // The list is positional: the five elements in enum order, then the free count.
  const Value args = Value::array({ Character::atrrib_wind, Character::atrrib_fire, Character::atrrib_lightning,
                                    Character::atrrib_water, Character::atrrib_earth, Character::atrrib_free });
  // Any refusal opens the error screen, and the profile goes on as after a success.
  call(
      "CharacterService.setPoints", args, [next](const Reply&) { next(); },
      Call { .refused = [this, next](const Reply& reply) {
        // The error has to be raised before next, since both callers' continuations destroy this
        // screen and nothing may use it afterwards.
        shell().getError(reply.error());
        next();
      } });
}

void UI_Profile::savePoints() {
  if (m_leaving) return;  // the call is out: one save per profile
  sendPoints([this] { close(); });
}

void UI_Profile::openFriendProfile() {
  // Shares the flag with savePoints, so neither button can start a second save or a second exit
  // while the call is out.
  if (m_leaving) return;
  sendPoints([this] {
    // The shell and the id are taken into locals because the screen is destroyed before the new
    // panel is opened.
    main& host = shell();
    const Value id = Character::char_id;
    // The points went to the server: the HUD's frame shows the HP and CP they give, as the friend view does.
    if (auto* hud = dynamic_cast<CharacterHud*>(host.HUD.get())) hud->loadFrame();
    // Destroying comes before loading: teardown empties the shell's "assets" loader and the static
    // figure clips, which could strip a friend view opened earlier.
    destroy();
    host.loadPanel(std::string(FRIEND_PROFILE), false, id);
  });
}

void UI_Profile::close() {
  // The cast gives null when there is no HUD or it is of another kind, and the refresh is then
  // skipped. The refresh comes first because it reaches the HUD through this screen's shell.
  if (auto* hud = dynamic_cast<CharacterHud*>(shell().HUD.get())) hud->loadFrame();
  destroy();
}

void UI_Profile::teardown() {
  // The stats panel is closed before the screen's own parts are emptied, as it was attached to
  // this screen. Both members are tested for null because the panel exists only if the player
  // opened it.
  if (m_stats) m_stats->close();
  m_stats = nullptr;
  if (m_outfit) m_outfit->destroy();
  m_outfit = nullptr;
  auto holder = Screen::part<DisplayObjectContainer>("clanLogoHolder");
  Tolvenhart::clearDynamicTooltip(holder);
  holder->removeChildren();
  if (auto assets = shell().getLoader("assets")) assets->removeAll();
  OutfitManager::clearStaticMc();
  GF::removeAllChild(Screen::part("char_mc").get());
}

}  // namespace dw

/*
 * Sets up the village map, whose buildings open the game's other screens, and handles two daily
 * event rewards. Both village screens share build(), which fills the season texts, wires the
 * buildings and makes the rest of the art ignore the pointer. A click goes to one of the open
 * methods, which derives the screen's name from the button's, checks level or rank where there is
 * a gate, and asks the shell to load the screen. The daily claims send a server call, and both
 * success and refusal end in showClaim().
 */
#include "village/Village.h"

#include <set>

#include "Managers/OutfitManager.h"
#include "Storage/Character.h"
#include "com/amf/Reply.h"
#include "com/net/Deployment.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/IgnorePointer.h"
#include "components/LinkMenu.h"
#include "platform/browser/Browser.h"
#include "platform/display/TextField.h"
#include "platform/log/Log.h"
#include "shell/main.h"
#include "skills/TalentShop.h"

namespace dw {

using namespace platform::display;

DW_REGISTER_SCREEN(Village::NAME, Village);
DW_REGISTER_SCREEN(HalloweenVillage::NAME, HalloweenVillage);

namespace {

// build() wires the required parts without a check, while it tests the optional ones first because
// either village's art may lack them.
constexpr Screen::Part PARTS[] = {
  { "btn_MissionRoom", Screen::Object, Screen::REQUIRED },
  { "btn_Recruit", Screen::Object, Screen::REQUIRED },
  { "btn_Headquarter", Screen::Object, Screen::REQUIRED },
  { "btn_TalentShop", Screen::Object, Screen::REQUIRED },
  { "btn_Encyclopedia", Screen::Object, Screen::REQUIRED },
  { "btn_Scroll_Shop", Screen::Object, Screen::REQUIRED },
  { "btn_Scroll_Academy", Screen::Object, Screen::REQUIRED },
  { "btn_Scroll_Battle", Screen::Object, Screen::REQUIRED },
  { "btn_Scroll_Hunting", Screen::Object, Screen::REQUIRED },
  { "btn_Scroll_Arena", Screen::Object, Screen::REQUIRED },
  { "btn_Scroll_Pet", Screen::Object, Screen::REQUIRED },
  { "btn_Scroll_Senjutsu", Screen::Object, Screen::REQUIRED },
  { "btn_Cooperative", Screen::Object, Screen::REQUIRED },
  { "clanBtn", Screen::Object, Screen::OPTIONAL },
  { "btnCrew", Screen::Object, Screen::OPTIONAL },
  { "btn_Market", Screen::Object, Screen::OPTIONAL },
  { "btn_Village2", Screen::Object, Screen::OPTIONAL },
  { "seasonTxt", Screen::Text, Screen::OPTIONAL },
  { "seasonCrewTxt", Screen::Text, Screen::OPTIONAL },
  { "seasonSwTxt", Screen::Text, Screen::OPTIONAL },
};
DW_REGISTER_PARTS(Village::NAME, PARTS);
DW_REGISTER_PARTS(HalloweenVillage::NAME, PARTS);

// The values are parsed anew at each call, so the gates below judge the character as it is at the
// click.
int level() { return platform::parseInt(Character::character_lvl); }
int rank() { return platform::parseInt(Character::character_rank); }

// The button's name without its first "btn_".
std::string stripButtonPrefix(const std::string& name) {
  // Only the first "btn_" is cut, wherever it stands: "btn_Scroll_Pet" becomes "Scroll_Pet", and a
  // name without it comes back unchanged. Screen names depend on this, so renaming a button
  // changes the screen it opens.
  const auto at = name.find("btn_");
  if (at == std::string::npos) return name;
  return name.substr(0, at) + name.substr(at + 4);
}

bool hasEvent(std::string_view word) {
  // Matches whole entries only. Despite the list's name, build() treats a listed word as a sign to
  // show the building.
  for (const std::string& e : Character::hide_event)
    if (e == word) return true;
  return false;
}

}  // namespace

Village::Village(main& shell, const Value&) : Screen(shell, NAME, PARTS) { build(); }

// Lets a derived village bring its own art name while it keeps the parts table and all of build().
Village::Village(main& shell, std::string_view artName) : Screen(shell, artName, PARTS) { build(); }

HalloweenVillage::HalloweenVillage(main& shell, const Value&) : Village(shell, NAME) {}

void Village::build() {
  shell().clearEvents();
  for (auto [name, value] : { std::pair { "seasonTxt", &Character::clan_season_number },
                              std::pair { "seasonCrewTxt", &Character::crew_season_number },
                              std::pair { "seasonSwTxt", &Character::sw_season_number } })
    if (auto text = part<TextField>(name)) text->setText(value->is_null() ? "" : platform::toString(*value));
  // The village starts on an empty host; the host adds it next.
  if (auto host = shell().loader()) OutfitManager::removeChildsFromClips(host.get());

  for (const char* name : { "btn_MissionRoom", "btn_Recruit", "btn_Headquarter" })
    wire(name, [this, name] { openExternalPanel(name); });
  wire("btn_TalentShop", [this] { openPanel("btn_TalentShop"); });
  wire("btn_Encyclopedia", [this] { openEncyclopedia(); });
  for (const char* name : { "btn_Scroll_Shop", "btn_Scroll_Academy", "btn_Scroll_Battle", "btn_Scroll_Hunting",
                            "btn_Scroll_Arena", "btn_Scroll_Senjutsu" })
    wire(name, [this, name] { openPopup(name); });
  wire("btn_Scroll_Pet", [this] { openPetScroll("btn_Scroll_Pet"); });
  wire("btn_Cooperative", [this] { openCooperative(); });
  if (part("btn_Market")) wire("btn_Market", [this] { openMarket(); });
  // The clan building takes the player into the clan subsystem through the router's clan route.
  if (part("clanBtn")) wire("clanBtn", [] { LinkMenu::open(LinkMenu::ClanWar); });
  if (part("btnCrew")) wire("btnCrew", [] { LinkMenu::open(LinkMenu::CrewWar); });
  // A village without the event hides the building and leaves it unwired. The check is made once,
  // while the screen is built, so a later change of the event list shows only in a new village.
  if (auto village2 = part("btn_Village2")) {
    const bool open = hasEvent("sky-village");
    village2->setVisible(open);
    if (open) wire("btn_Village2", [this] { openVillage2(); });
  }

  // Only the buildings take the pointer.
  std::set<const DisplayObject*> buttons;
  // A new building must be added to this list as well as wired, otherwise the loop below makes it
  // ignore the pointer. Optional parts that are absent are not inserted.
  for (const char* name :
       { "btn_MissionRoom", "btn_Recruit", "btn_Headquarter", "btn_TalentShop", "btn_Encyclopedia", "btn_Scroll_Shop",
         "btn_Scroll_Academy", "btn_Scroll_Battle", "btn_Scroll_Hunting", "btn_Scroll_Arena", "btn_Scroll_Pet",
         "btn_Scroll_Senjutsu", "btn_Cooperative", "clanBtn", "btnCrew", "btn_Market", "btn_Village2" })
    if (auto p = part(name)) buttons.insert(p.get());
  if (art())
    for (const DisplayObjectPtr& child : art()->children())
      if (!buttons.count(child.get())) ignorePointer(*child);
}

void Village::openExternalPanel(const std::string& button) {
  const std::string screen = stripButtonPrefix(button);
  shell().loadExternalSwfPanel(screen, screen);
}

void Village::openPanel(const std::string& button) {
  const std::string screen = stripButtonPrefix(button);
  // The talent gate applies to this one screen; other names go straight to the "Panels." prefix.
  if (screen == "TalentShop" && !TalentShop::jouninGateOpen()) return shell().getNotice(TALENT_LOCK);
  shell().loadPanel("Panels." + screen);
}

void Village::openPopup(const std::string& button) {
  const std::string screen = stripButtonPrefix(button);
  // Either condition opens the scroll, since it is locked only when both fail: level 80 with rank
  // 7 is refused, while level 81 with rank 1 and level 50 with rank 8 both pass.
  if (screen == "Scroll_Senjutsu" && level() <= 80 && rank() < 8) return shell().getNotice(SENJUTSU_LOCK);
  shell().loadPanel("Popups." + screen);
}

void Village::openPetScroll(const std::string& button) {
  // Here both conditions must hold: level 20 with rank 3 passes, level 30 with rank 2 is refused.
  // The rest is left to openPopup(), which loads "Popups.Scroll_Pet".
  if (level() < 20 || rank() < 3) return shell().getNotice(PET_LOCK);
  openPopup(button);
}

void Village::openEncyclopedia() {
  shell().loadPanel("Panels.Encyclopedia");
  shell().handleVillageHUDVisibility(false);
}

void Village::openCooperative() {
  if (level() < 20) return shell().getNotice(COOP_LOCK);
  // The loaded panel is also kept in the shell's pveMenu; a refused player leaves that field as it
  // was.
  shell().pveMenu = shell().loadPanel("Panels.PVE_Menu", true);
}

void Village::openMarket() {
  const std::string page = Deployment::webAddress("/blackmarket");
  if (!platform::Browser::current().open(page)) platform::Log::warning("market page not opened: " + page);
}

void Village::openVillage2() { shell().loadExternalSwfPanel("Village2", "village2"); }

void Village::easterEggDaily() {
  // The same handler serves success and refusal, so a refused claim is also reported by
  // showClaim().
  auto told = [this](const Reply& reply) { onClaimEasterEgg(reply); };
  call("HalloweenEvent2024.easterEgg", nullptr, told, Call { .cover = false, .refused = told });
}

void Village::onClaimEasterEgg(const Reply& reply) { showClaim(reply, "halloween"); }

void Village::ramadhanDaily() {
  // The flag is set when a reply arrives, not when the call is sent, and a refusal sets it too. It
  // belongs to this screen, so a newly built village may ask again.
  if (m_ramadhanClaimed) return;
  auto told = [this](const Reply& reply) { onClaimRamadhan(reply); };
  call("RamadhanEvent2025.getDailyReward", nullptr, told, Call { .cover = false, .refused = told });
}

void Village::onClaimRamadhan(const Reply& reply) {
  m_ramadhanClaimed = true;
  showClaim(reply, "ramadhan");
}

void Village::showClaim(const Reply& reply, std::string_view theme) {
  // A daily claim never opens the error screen: any refusal shows the server's text, or UNKNOWN_ERROR.
  if (!reply.ok()) {
    const std::string result = reply.message();
    // The reply's text is used only if the reply has a "result" and the message is not empty;
    // otherwise the fixed text appears.
    shell().showMessage(reply.has("result") && !result.empty() ? result : std::string(UNKNOWN_ERROR));
    return;
  }
  // addRewards() answers with a text when it turns the reward down, and an empty string means it
  // was taken. The reward display and the HUD refresh follow only in that second case, so the
  // player is not shown a reward that was not added.
  if (const std::string refused = Character::addRewards(reply["reward"]); !refused.empty())
    return shell().showMessage(refused);
  shell().giveReward(1, reply["reward"], theme);
  // The HUD shows figures the reward may have changed, so it is refreshed last. A HUD of another
  // type, or none, is skipped by the cast.
  if (auto* figures = dynamic_cast<CharacterHud*>(shell().HUD.get())) figures->setBasicData();
}

void Village::teardown() {
  // Without art there is nothing to clear, as in build(), which also tests art() before it visits
  // the children.
  if (art()) GF::removeAllChild(art().get());
}

}  // namespace dw

#include "clan/ClanBattleResults.h"

#include <cmath>

#include "Managers/OutfitManager.h"
#include "Storage/Character.h"
#include "clan/ClanBattle.h"
#include "clan/ClanBattleMode.h"
#include "clan/ClanVillage.h"
#include "com/utils/DisplayNames.h"
#include "net/Clan.h"
#include "platform/display/TextField.h"
#include "platform/loader/AssetLoader.h"
#include "platform/log/Log.h"
#include "shell/main.h"

namespace dw {

namespace {

// clang-format off
constexpr Screen::Part PARTS[] = {
  { "bgHolder", Screen::Object, Screen::OPTIONAL },
  { "winClanTxt", Screen::Text, Screen::REQUIRED },
  { "winRepTxt", Screen::Text, Screen::REQUIRED },
  { "winTotalRepTxt", Screen::Text, Screen::REQUIRED },
  { "loseClanTxt", Screen::Text, Screen::REQUIRED },
  { "loseRepTxt", Screen::Text, Screen::REQUIRED },
  { "loseTotalRepTxt", Screen::Text, Screen::REQUIRED },
  { "okBtn", Screen::Object, Screen::REQUIRED },
};
// clang-format on
DW_REGISTER_PARTS(ClanBattleResults::NAME, PARTS);
// The battle that ends a manual attack shows the result by name, with the finish's record (read first).
DW_REGISTER_SCREEN(ClanBattleResults::NAME, ClanBattleResults);

// The result shown on the screen host after a settled manual attack.
std::weak_ptr<ClanBattleResults>& shownOnHost() {
  static std::weak_ptr<ClanBattleResults> shown;
  return shown;
}

}  // namespace

std::string ClanBattleResults::wholeText(double n) { return platform::numberToString(std::round(n)); }

std::shared_ptr<ClanBattleResults> ClanBattleResults::onScreenHost(main& shell) {
  if (auto earlier = shownOnHost().lock()) earlier->destroy();
  auto results = std::make_shared<ClanBattleResults>(shell);
  shownOnHost() = results;
  shell.loader()->addChild(results);
  return results;
}

ClanBattleResults::ClanBattleResults(main& shell, ClanVillage* village, ClanBattle* list)
    : ClanPopup(shell, NAME, PARTS, village), m_withVillage(village != nullptr) {
  if (list) m_list = std::dynamic_pointer_cast<ClanBattle>(list->shared_from_this());
}

ClanBattleResults::ClanBattleResults(main& shell, const Value& record) : ClanBattleResults(shell) {
  if (const Typed<Result> got = clan::readAttackResult(record)) updateDisplay(*got);
}

void ClanBattleResults::updateDisplay(const Result& result) {
  wire("okBtn", [this] { onOk(); });
  text("winClanTxt", platform::getString(Character::clan_data, "name"));
  text("winRepTxt", platform::numberToString(result.gain));
  text("winTotalRepTxt", platform::numberToString(result.reputation));
  text("loseClanTxt", result.opponentName);
  text("loseRepTxt", "-");
  text("loseTotalRepTxt", wholeText(result.opponentReputation));
  if (result.prestige && Character::clan_char_data.is_object())
    Character::clan_char_data["prestige"] = clan::number(Character::clan_char_data, "prestige") + *result.prestige;
  if (auto v = village()) {
    v->char_data = Character::clan_char_data;
    v->setDisplay();
  }
}

// --- OK -------------------------------------------------------------------------------------------------------------

void ClanBattleResults::onOk() {
  if (m_pressed) return;
  m_pressed = true;
  auto self = std::static_pointer_cast<ClanBattleResults>(shared_from_this());
  main& m = shell();
  if (m_withVillage) {
    if (auto l = m_list.lock(); l && !l->destroyed()) l->setInput(true);
    destroy();
    return;
  }
  // The village's teardown would drop the clan client's sign-in, which the fresh clan data still needs.
  Clan::instance().delayDestroy(true);
  // The village is built anew from the fresh data, also after an attack the service settled at once.
  if (auto mode = std::dynamic_pointer_cast<ClanBattleMode>(m.man_pan)) mode->close();
  if (auto clanVillage = m.keptScreen(ClanVillage::NAME))
    if (auto* open = dynamic_cast<Destroyable*>(clanVillage.get())) open->destroy();
  m.man_pan = nullptr;
  OutfitManager::removeChildsFromClips(m.loader().get());
  // The screen host no longer holds this popup: the request keeps it until its answer. Only the service's own "not a
  // member" answer leads to founding a clan; any other refusal, and a reply of no known form, takes the player to
  // the village, told why.
  serve(Clan::request(&Clan::getClanData), [self](const service::Result& r) { self->onClanData(r); },
        { .refused =
              [self](const service::Result& r) {
                if (clan::notAMember(r, std::nullopt)) return self->onNoClan();
                self->toVillage(service::has(r, "errorMessage") ? service::refusal(r) : std::string(UNEXPECTED));
              },
          .faulted =
              [self](const service::Error&) {
                tellFault(self->shell());
                self->destroy();
              },
          .first = [] { Clan::instance().delayDestroy(false); } });
}

void ClanBattleResults::onClanData(const service::Result& result) {
  if (service::has(result, "clan") && service::has(result, "char")) {
    const Typed<clan::Records> records = clan::readClanData(result);
    if (records) {
      Character::clan_data = records->clan;
      Character::clan_char_data = records->member;
      shell().loadPanel(std::string(ClanVillage::NAME));
      return destroy();
    }
    platform::Log::warning("clan battle results: the clan data was refused: " + records.refusal());
  }
  toVillage(std::string(UNEXPECTED));
}

void ClanBattleResults::onNoClan() {
  shell().loadPanel("Panels.ClanCreate");
  destroy();
}

// The screen host is empty by now: the village and the HUD, and the notice why.
void ClanBattleResults::toVillage(const std::string& why) {
  main& m = shell();
  m.loadPanel("Panels.Village");
  m.loadPanel("Panels.HUD");
  m.getNotice(why);
  destroy();
}

// --- closing --------------------------------------------------------------------------------------------------------

void ClanBattleResults::teardown() {
  main& m = shell();
  if (m.combat) {
    if (auto* battle = dynamic_cast<Destroyable*>(m.combat.get())) battle->destroy();
    m.combat = nullptr;
  }
  auto empty = [&](std::string_view name, size_t above) {
    if (auto queue = m.getLoader(name); queue && queue->itemsTotal() > above) queue->removeAll();
  };
  empty("combat", 0);
  empty("assets", 0);
  m.battleCount = 0;
  empty("skills", 16);
  empty("talents", 8);
  empty("specialclass", 0);
  m_list.reset();
  ClanPopup::teardown();
}

}  // namespace dw

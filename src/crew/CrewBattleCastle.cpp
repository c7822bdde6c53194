// The crew war screen's castles outside phase 1: the attack popup and its result, the defence popup with its
// defenders, the role switch and the wall recovery.
#include <cmath>

#include "Storage/Character.h"
#include "com/utils/DisplayNames.h"
#include "crew/CrewBattle.h"
#include "crew/CrewBattleParts.h"
#include "crew/CrewWarData.h"
#include "net/Crew.h"
#include "net/ServiceRequest.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/runtime/Clock.h"
#include "shell/Confirmation.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

namespace {

// The same labels drive the clips nested inside the popups, such as popupReward and popupRecovery.
constexpr const char* IDLE = "idle";
constexpr const char* SHOW = "show";

// The clock gives milliseconds; the request bodies are built with whole seconds, so 1999 ms counts
// as 1.
int64_t unixSeconds() { return platform::epochMs() / 1000; }

using crew_parts::number;
using crew_parts::toLabel;
using crew_parts::whole;

std::string errorText(const service::Result& result) {
  return platform::toString(service::field(result, "errorMessage"));
}
// A code that is not a finite number becomes 0, because converting such a double to an integer is
// undefined. 0 matches none of the codes tested here: 402, 406 and 429.
int64_t codeOf(const service::Result& result) {
  const double code = platform::toNumber(service::field(result, "code"));
  return std::isfinite(code) ? static_cast<int64_t>(code) : 0;
}

}  // namespace

// The header only declares this type, so it need not know crew::RecoveryOffer.
struct CrewBattle::RecoveryView {
  crew::RecoveryOffer offer;
};

// --- the castle info -----------------------------------------------------------------------------------------------

void CrewBattle::renderCastleInfo(const std::shared_ptr<DisplayObjectContainer>& view) {
  // Callers pass a panel without testing it, so null is accepted. The figures are percentages: a
  // wall_hp of 75 shows as "75 %" and scales the bar to 0.75. The castle drawn is the selected one
  // at the time of the call.
  if (!view) return;
  const Value& record = castle(m_selectedCastle);
  const double wall = number(record, "wall_hp"), defenders = number(record, "defender_hp");
  text(view, "clanStatusMc.nameTxt", platform::getString(record, "owner_name"));
  text(view, "hpTxt", whole(wall) + " %");
  text(view, "hpTxt2", whole(defenders) + " %");
  if (auto bar = view->getChildByName("wallHpBar")) bar->setScaleX(wall / 100);
  if (auto bar = view->getChildByName("wallHpBar2")) bar->setScaleX(defenders / 100);
}

void CrewBattle::refreshCastle() {
  // The id is copied because m_castles may be replaced before the request is answered. Without a
  // record there is nothing to ask for.
  const Value id = platform::at(castle(m_selectedCastle), "id");
  if (id.is_null()) return;
  // The tap may move to another castle while the request runs, so the reply is filed under the
  // index it was sent for.
  const int index = m_selectedCastle;
  serve([id](HttpCallback done) { Crew::instance().getCastles(std::move(done), platform::toInt(id)); },
        [this, index](const service::Result& r) {
          const Value& list = service::field(r, "castles");
          // The list may have become shorter since the request, so the index is checked again
          // before it is written to.
          if (!list.is_array() || list.empty() || static_cast<size_t>(index) >= m_castles.size()) return;
          // The single record is wrapped in an array to pass through the same checks as a full
          // list; a refused one leaves the held record in place.
          const Typed<Value> one = crew::readCastles(Value::array({ list[0] }));
          if (!one) return shell().showMessage(one.refusal());
          m_castles[static_cast<size_t>(index)] = (*one)[0];
          // The record is stored either way, but drawn only if its castle is still selected;
          // otherwise an open popup would show another castle's figures.
          if (index != m_selectedCastle) return;
          renderCastleInfo(panel("popupattacksideph2"));
          renderCastleInfo(panel("popupdefendside"));
        },
        { .quiet = true });
}

// --- the attack ----------------------------------------------------------------------------------------------------

void CrewBattle::openPhaseTwoBattle() {
  setPopup("popupattacksideph2", true);
  auto view = panel("popupattacksideph2");
  if (!view) return;
  toLabel(view, "popupReward", IDLE);
  toLabel(view, "popupWarList", IDLE);
  // The held record is drawn at once so the popup is not blank, and refreshCastle draws it again
  // when the service answers.
  renderCastleInfo(view);
  refreshCastle();
  show(view, "Btn_Rank", false);
  // With nothing selected, -1 becomes a huge size_t, fails the comparison and gives an empty name.
  const std::string name = static_cast<size_t>(m_selectedCastle) < m_castleName.size()
                               ? platform::toString(m_castleName[static_cast<size_t>(m_selectedCastle)])
                               : std::string();
  text(view, "clanStatusMc.castleNameTxt", name);
  // Role 1 gets no fight button; switchRole moves the player between 1 and 2.
  show(view, "phase2fightBtn", m_role != 1);
  show(view, "skipMC.tick", Crew::instance().getSkipAnimation());
  // The setting lives in the Crew object rather than the popup, so it is kept when the popup
  // closes. The tick is drawn from the stored value after each change.
  if (auto skip = view->getChildByName("skipMC"))
    wire(skip, [this] {
      Crew& crew = Crew::instance();
      crew.setSkipAnimation(!crew.getSkipAnimation());
      show(panel("popupattacksideph2"), "skipMC.tick", crew.getSkipAnimation());
    });
  wireActions(view, { { "closeBtn", &CrewBattle::closeAttackSide },
                      { "phase2fightBtn", &CrewBattle::startAnimationPhaseTwo },
                      { "refreshBtn", &CrewBattle::refreshCastle },
                      { "rewardListBtn", &CrewBattle::openRewardCastle } });
}

void CrewBattle::startAnimationPhaseTwo() {
  // Compared with the last record received: 9 opens the stamina panel and 10 goes on. The service
  // decides in the end and may still answer 402, which battleFailed handles.
  if (number(m_charData, "stamina") < ATTACK_STAMINA) {
    shell().showMessage(STAMINA_SHORT);
    return openStaminaPopup();
  }
  // Skipping sends the attack directly. Otherwise only the animation is started here, and its
  // frame script calls sendBattlePhaseTwo, so both ways meet in that method.
  if (Crew::instance().getSkipAnimation()) return sendBattlePhaseTwo();
  popup("popuploading")->gotoAndPlay(SHOW);
}

// The loading popup is not in the list, since it has to stay visible while the rest of the board
// is hidden.
void CrewBattle::setBoardVisible(bool visible) {
  for (const char* name : { "popupattacksideph2", "clanStatusMc", "bg", "miniGameBtn", "rewardListHomeBtn", "backBtn",
                            "status", "popupNotification" })
    part(name)->setVisible(visible);
  for (int i = 0; i < CASTLES; ++i) part("clan_btn_" + std::to_string(i))->setVisible(visible);
}

void CrewBattle::sendBattlePhaseTwo() {
  // The board is brought back before the request goes out, so it is visible again whichever way
  // the request ends. After a skipped animation this changes nothing.
  setBoardVisible(true);
  const Value id = platform::at(castle(m_selectedCastle), "id");
  // The random text and the time are made anew for each attack, so the body cannot be built ahead
  // and reused.
  const Value body = Crew::phase2StartBody(id, service::randomText(24), unixSeconds());
  // The loading animation plays meanwhile, uncovered.
  serve(Crew::request(&Crew::startBattle, body), [this](const service::Result& r) { onBattleResult(r); },
        { .cover = false,
          .refused = [this](const service::Result& r) { battleFailed(r, std::nullopt); },
          .faulted = [this](const service::Error& error) { battleFailed(std::nullopt, error); },
          .single = true });
}

void CrewBattle::onBattleResult(const service::Result& result) {
  // A reply lacking this field is treated like a refusal, and battleFailed then looks for a code
  // in it.
  if (!service::has(result, "b")) return battleFailed(result, std::nullopt);
  // All figures are read before the popup opens. If one is refused, the result stays closed and
  // the stamina unchanged, but the castle is still fetched because the attack was already sent.
  const Typed<crew::Attack> attack = crew::readAttack(*result);
  if (!attack) {
    setPopup("popupResult", false);
    shell().getNotice(attack.refusal());
    return refreshCastle();
  }
  setPopup("popupResult", true);
  auto view = panel("popupResult");
  if (auto ok = view ? view->getChildByName("okBtn") : nullptr) wire(ok, [this] { setPopup("popupResult", false); });
  text(view, "lbl_battle_result", "Battle Result");
  text(view, "lbl_win", "Win");
  text(view, "lbl_lose", "Lose");
  text(view, "winClanTxt", attack->winner);
  text(view, "loseClanTxt", attack->loser);
  text(view, "loseTotalRepTxt", "Attack Damage: " + std::to_string(attack->damage));
  text(view, "getMeritTxt", "Merit Obtained: " + std::to_string(attack->merit));
  // Only the stamina is taken over from the reply. It goes into both the screen's record and the
  // shared one before initStatusDisplay, which draws from m_charData.
  m_charData["stamina"] = attack->stamina;
  Character::crew_char_data = m_charData;
  initStatusDisplay();
  refreshCastle();
}

// A battle the service refused by its code (402 no stamina, 406 the castle is the crew's own), or that failed.
void CrewBattle::battleFailed(const service::Result& result, const service::Error& error) {
  // Callers fill in one of the two arguments or neither: a refusal has a result, a failure an
  // error. A result with neither "b" nor a code lands in the last branch with an empty error text.
  // Every path ends by fetching the castle again, since its owner or walls may have changed.
  setPopup("popupResult", false);
  if (service::has(result, "code")) {
    const int64_t code = codeOf(result);
    if (code == 402) {
      shell().showMessage(STAMINA_SHORT);
      openStaminaPopup();
    } else if (code == 406) {
      shell().getNotice(TAKEN_BY_OWN);
    } else {
      shell().getNotice("Battle failed:\n" + errorText(result));
    }
  } else {
    shell().getNotice("Battle failed.\n" + error.value_or(""));
  }
  refreshCastle();
}

// --- the defence ---------------------------------------------------------------------------------------------------

void CrewBattle::askDefenders() {
  // Also serves the refresh button and the closing of the recovery popup, so the defence popup is
  // rebuilt from a new list each time.
  const Value id = platform::at(castle(m_selectedCastle), "id");
  // Too many requests is a message; any refusal has the castle asked for again.
  serve(Crew::request(&Crew::getDefenders, id), [this](const service::Result& r) { onGetDefendData(r); },
        { .needs = "defenders",
          .refused =
              [this](const service::Result& r) {
                if (codeOf(r) == 429)
                  shell().showMessage(service::refusal(r));
                else
                  tellRefusal(shell(), r);
                refreshCastle();
              },
          .faulted =
              [this](const service::Error& error) {
                // A failure without an error text passes without a notice.
                if (error) shell().getNotice(DEFENDERS_FAILED);
              } });
}

void CrewBattle::onGetDefendData(const service::Result& result) {
  const Typed<Value> defenders = crew::readDefenders(service::field(result, "defenders"));
  if (!defenders) return shell().getNotice(defenders.refusal().empty() ? DEFENDERS_FAILED : defenders.refusal());
  m_defendingData = *defenders;
  // A refreshed list may be shorter than the old one, so paging starts over instead of keeping a
  // page that may no longer exist.
  m_currentPage = 1;
  // Integer rounding up: 23 defenders give (23 + 9) / 10 = 3 pages and 10 give 19 / 10 = 1. An
  // empty list would give 0, so the minimum of 1 keeps the label at "1/1".
  m_totalPage = std::max(1, static_cast<int>((m_defendingData.size() + DEFENDERS_PAGE - 1) / DEFENDERS_PAGE));
  openPhaseTwoDefend();
}

void CrewBattle::openPhaseTwoDefend() {
  // Ownership was tested at the tap, but a poll may have replaced the castle list while the
  // defenders were being fetched, so it is tested again before the popup opens.
  if (!ownCastle(m_selectedCastle)) {
    shell().showMessage(TAKEN_OVER);
    return setPopup("popupdefendside", false);
  }
  setPopup("popupdefendside", true);
  auto view = panel("popupdefendside");
  if (!view) return;
  toLabel(view, "popupReward", IDLE);
  toLabel(view, "popupRecovery", IDLE);
  show(view, "DefendThisBtn", false);
  if (auto b = view->getChildByName("closeBtn")) wire(b, [this] { setPopup("popupdefendside", false); });
  wireActions(view, { { "recoveryBtn", &CrewBattle::getRecoveryData },
                      { "defendrewardListBtn", &CrewBattle::openRewardCastle },
                      { "refreshBtn", &CrewBattle::askDefenders } });
  // Paging only redraws from m_defendingData; a new list comes through askDefenders alone.
  wirePager(view, &CrewBattle::drawDefenders);
  const Value& record = castle(m_selectedCastle);
  text(view, "clanStatusMc.nameTxt", platform::getString(record, "owner_name"));
  // The first number is the size of the whole list, not of the page: 23 defenders in a crew of at
  // most 40 show "23 / 40" on each page.
  text(view, "clanStatusMc.numTxt",
       std::to_string(m_defendingData.size()) + " / " + whole(number(m_crewData, "max_members")));
  renderCastleInfo(view);
  refreshCastle();

  auto switcher = view->getChild<DisplayObjectContainer>("AttackerToDefBtn");
  if (switcher)
    if (auto change = switcher->getChild<MovieClip>("change")) change->gotoAndStop(std::max(1, m_role));
  const std::string limit = platform::getString(m_charData, "role_limit_at");
  auto timer = view->getChild<DisplayObjectContainer>("timer");
  // While role_limit_at holds a text, the timer takes the place of the switch button. Both
  // branches set both parts, because the popup is reused and would otherwise keep the state of its
  // last opening.
  if (!limit.empty()) {
    if (timer) timer->setVisible(true);
    text(timer, "timeTxt", limit);
    if (switcher) switcher->setVisible(false);
  } else {
    if (timer) timer->setVisible(false);
    if (switcher) {
      switcher->setVisible(true);
      // The popup is drawn again at each refresh, so the group is renewed to keep one confirmation
      // per tap.
      m_wirings.fresh("role switch").wireButton(switcher, [this] { confirmRoleSwitch(); });
    }
  }
  drawDefenders();
}

void CrewBattle::drawDefenders() {
  auto view = panel("popupdefendside");
  if (!view) return;
  const size_t count = m_defendingData.size();
  for (int i = 0; i < DEFENDERS_PAGE; ++i) {
    auto row = view->getChild<MovieClip>("member_" + std::to_string(i));
    if (!row) continue;
    // Each row is hidden first and shown only if it has a defender, so the last page does not keep
    // rows of the page before.
    row->setVisible(false);
    row->gotoAndStop(1);
    // With 23 defenders, page 3 has row 0 at (3 - 1) * 10 + 0 = 20 and row 2 at 22; row 3 gives
    // 23, which is past the end and stays hidden.
    const size_t k = static_cast<size_t>((m_currentPage - 1) * DEFENDERS_PAGE + i);
    if (k >= count) continue;
    const Value& defender = m_defendingData[k];
    row->setVisible(true);
    text(row, "nameTxt",
         "[" + platform::toString(platform::at(defender, "id")) + "] " + platform::getString(defender, "name"));
    text(row, "levelTxt", whole(number(defender, "level")));
    // The column named for stamina is filled from the defender's "hp".
    text(row, "staminaTxt", whole(number(defender, "hp")));
  }
  text(view, "pageTxt", std::to_string(m_currentPage) + "/" + std::to_string(m_totalPage));
}

void CrewBattle::confirmRoleSwitch() {
  confirm(ROLE_QUESTION, [this] { switchRole(); });
}

void CrewBattle::switchRole() {
  const Value id = platform::at(castle(m_selectedCastle), "id");
  serve(Crew::request(&Crew::switchRole, id),
        [this](const service::Result& r) {
          // Any other answer changes nothing on the screen.
          if (!service::isText(r, "ok")) return;
          // The new role is set locally: 1 becomes 2, and anything else, 0 included, becomes 1.
          // The next accepted stamina reply overwrites it with the service's role. updateRoleIcon
          // reads m_role, so it has to follow.
          m_role = m_role == 1 ? 2 : 1;
          show(panel("popupdefendside"), "AttackerToDefBtn", false);
          updateRoleIcon();
          shell().showMessage(ROLE_CHANGED);
        },
        { .faulted = [this](const service::Error& error) { shell().getNotice("Unable to switch role\n" + *error); },
          .single = true });
}

// --- the wall recovery ---------------------------------------------------------------------------------------------

void CrewBattle::getRecoveryData() {
  // Asks for the current offer and draws the recovery popup from it. It runs at the opening and
  // again after each successful recovery, so the buttons match what the player has left.
  const Value id = platform::at(castle(m_selectedCastle), "id");
  serve(Crew::request(&Crew::getRecoverLifeBar, id, Crew::recoveryBody(unixSeconds())),
        [this](const service::Result& r) {
          const Typed<crew::RecoveryOffer> offer = crew::readRecoveryOffer(*r);
          if (!offer) return shell().getNotice(offer.refusal());
          // The offer carries the current token count, so the shared account figure is brought up
          // to date before anything is drawn.
          Character::account_tokens = static_cast<int32_t>(offer->tokens);
          initStatusDisplay();
          openRecovery(RecoveryView { *offer });
        },
        { .needs = "n", .faulted = [this](const service::Error& error) {
           if (error) tellFault(shell());
         } });
}

void CrewBattle::openRecovery(const RecoveryView& view) {
  auto defence = panel("popupdefendside");
  if (!defence) return;
  // The recovery is a clip inside the defence popup, not one of the board's own popups, so it goes
  // through toLabel rather than setPopup.
  toLabel(defence, "popupRecovery", SHOW);
  auto holder = defence->getChild<MovieClip>("popupRecovery");
  auto recovery = holder ? holder->getChild<DisplayObjectContainer>("panel") : nullptr;
  if (!recovery) return;
  if (auto close = recovery->getChildByName("closeBtn"))
    wire(close, [this] {
      if (auto d = panel("popupdefendside")) toLabel(d, "popupRecovery", IDLE);
      // Leaving the recovery reloads the defenders, and their reply draws the whole defence popup
      // again.
      askDefenders();
    });
  const crew::RecoveryOffer& offer = view.offer;
  // The free amount comes from the offer, while the gourd and token figures in the tips below are
  // constants for display. The wall value that is finally shown comes from the service's reply.
  if (auto area = recovery->getChildByName("recoverytime"))
    Tolvenhart::showDynamicTooltip(
        area, "Claimable every 30 mins to recover " + std::to_string(offer.freeLife) + " life bar");
  if (auto area = recovery->getChildByName("item"))
    Tolvenhart::showDynamicTooltip(area, "Use Vitality Gourd to recover your life bar. " +
                                             std::to_string(RECOVER_PRICE_GOURD) + " gourd for " +
                                             std::to_string(RECOVER_LIFE_GOURD) + " Life bar");
  if (auto area = recovery->getChildByName("token"))
    Tolvenhart::showDynamicTooltip(area, "Use Token to recover your life bar. " + std::to_string(RECOVER_PRICE_TOKEN) +
                                             " tokens for " + std::to_string(RECOVER_LIFE_TOKEN) + " Life bar");
  const double wall = number(castle(m_selectedCastle), "wall_hp");
  text(recovery, "hpTxt", whole(wall) + " %");
  if (auto bar = recovery->getChildByName("wallHpBar")) bar->setScaleX(wall / 100);
  // Kept for recoverWall, which sends it back with the chosen method. It must come from the latest
  // offer, so each opening overwrites it.
  m_recoveryN = offer.n;
  Wiring& wiring = m_wirings.fresh("recovery");
  // The handler keeps the name as a bare pointer, so it must be a string literal, as in the three
  // calls below. The group was renewed above, so a button that is now disabled does not keep the
  // handler of an earlier offer.
  auto button = [&](const char* name, bool enabled, const std::string& label) {
    auto b = recovery->getChildByName(name);
    if (!b) return;
    if (enabled) {
      wiring.wireButton(
          b, [this, name] { recoverWall(name); }, label);
    } else {
      shell().initButtonDisable(b, {}, label);
    }
  };
  text(recovery, "timeTxt", offer.nextFree.empty() ? std::string("Claimable") : offer.nextFree);
  // An empty nextFree means the free claim is ready now; otherwise it holds the text shown as the
  // time and the button is disabled.
  button("btn_restore", offer.nextFree.empty(), "Claim");
  text(recovery, "refillAllNum", "Owned: x" + std::to_string(offer.gourds));
  button("btn_useItem", offer.gourds > 0, "Use");
  // 49 tokens leave the button disabled and 50 enable it. The gourd button needs just one, the
  // price given in its tip.
  button("btn_token", offer.tokens >= RECOVER_PRICE_TOKEN, "Use " + std::to_string(RECOVER_PRICE_TOKEN) + "T");
}

void CrewBattle::recoverWall(std::string_view button) {
  // The id and index are taken at the tap, so a later selection cannot redirect the answer. The
  // button's name is turned into a method number here, "btn_restore" giving 1.
  const Value id = platform::at(castle(m_selectedCastle), "id");
  const int index = m_selectedCastle;
  const Value body = Crew::recoverBody(recoveryMethod(button), unixSeconds(), m_recoveryN);
  // Too many requests is a message.
  serve(Crew::request(&Crew::recoverCastle, id, body),
        [this, index](const service::Result& r) {
          const Typed<crew::Recovered> done = crew::readRecovered(*r);
          if (!done) return shell().getNotice(done.refusal());
          shell().showMessage(RECOVERED);
          // The wall is written into the held record first, because both redraws below read it
          // from there. The index is checked since the list may have been replaced meanwhile.
          if (static_cast<size_t>(index) < m_castles.size())
            m_castles[static_cast<size_t>(index)]["wall_hp"] = done->wall;
          // Fetches a new offer, since the last one's counts, claim time and n belong to the
          // recovery just made.
          getRecoveryData();
          renderCastleInfo(panel("popupdefendside"));
        },
        { .needs = "a",
          .refused =
              [this](const service::Result& r) {
                // Returns early so that the player gets the short message alone and not the
                // general refusal as well.
                if (codeOf(r) == 429) return shell().showMessage(service::refusal(r));
                tellRefusal(shell(), r);
              },
          .faulted =
              [this](const service::Error& error) {
                if (error) shell().getNotice("Unable to recover wall");
              },
          .single = true });
}

}  // namespace dw

// The crew war screen's read-only views: a castle's reward, the reward lists of both phases, last season's rewards
// with the castles' final owners, and the minigame popup.
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "crew/CrewBattle.h"
#include "crew/CrewBattleParts.h"
#include "crew/CrewVillage.h"
#include "net/Crew.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

namespace {

// Each view here takes the same path: show the popup, fetch its panel, fill texts and icons from a
// reward record, then wire the buttons. Showing comes before the lookup because a popup's inner
// parts exist only while it shows. For the same reason, the castle, home and minigame popups empty
// their icon slots before they hide. Castle and home rewards come from the village while it lives
// and from the crew client otherwise. Last season's view is the one that asks the server, and it
// opens only once a usable reply is in.
constexpr const char* IDLE = "idle";
constexpr const char* SHOW = "show";
// Slots per phase in the home list; drawing and clearing both count to this, so the two loops
// cover the same slots.
constexpr int HOME_SLOTS = 6;

// A null id, a missing holder or a missing slot draws nothing and leaves the slot as it was, so
// callers can pass optional rewards unchecked.
void drawIcon(const std::shared_ptr<DisplayObjectContainer>& holder, const std::string& slot, const Value& id) {
  if (!holder || id.is_null()) return;
  if (auto target = holder->getChild<DisplayObjectContainer>(slot))
    Tolvenhart::loadItemIcon(target, platform::toString(id));
}

// Empties what an icon slot drew.
void emptyIcon(const std::shared_ptr<DisplayObjectContainer>& holder, const std::string& slot) {
  auto target = holder ? holder->getChild<DisplayObjectContainer>(slot) : nullptr;
  if (!target) return;
  // An icon may sit under either holder, so both are tried; only the children of the inner
  // iconHolder go, and the slot's own clips stay for the next draw.
  for (const char* icon : { "rewardIcon", "skillIcon" })
    if (auto h = target->getChild<DisplayObjectContainer>(icon))
      if (auto inner = h->getChild<DisplayObjectContainer>("iconHolder")) GF::removeAllChild(inner.get());
}

// Gives the array under the key, or a shared empty one when the value is missing or of another
// kind, so callers can loop without a check. The result is a reference, so the record must stay
// alive while it is used; the empty array is static for the same reason.
const Value& list(const Value& record, std::string_view key) {
  static const Value empty = Value::array();
  const Value& v = platform::at(record, key);
  return v.is_array() ? v : empty;
}

}  // namespace

// --- a castle's reward ---------------------------------------------------------------------------------------------

void CrewBattle::openRewardCastle() {
  // The reward clip sits inside whichever castle popup is open, so this choice must match it:
  // phase 1 has one popup for every castle, while later an own castle uses the defending side and
  // another's the phase 2 attacking side.
  const int phase = Crew::instance().getPhase();
  const char* host = phase == 1                    ? "popupattackside"
                     : ownCastle(m_selectedCastle) ? "popupdefendside"
                                                   : "popupattacksideph2";
  auto outer = panel(host);
  auto clip = outer ? outer->getChild<MovieClip>("popupReward") : nullptr;
  if (!clip) return;
  clip->gotoAndStop(SHOW);
  auto view = clip->getChild<DisplayObjectContainer>("panel");
  if (!view) return;
  // The cast turns a negative selection into a huge index, so -1 fails the same bounds test as a
  // castle past the end, and the name is then empty.
  const std::string name = static_cast<size_t>(m_selectedCastle) < m_castleName.size()
                               ? platform::toString(m_castleName[static_cast<size_t>(m_selectedCastle)])
                               : std::string();
  text(view, "rewardTxt", name + " Reward");
  Value village = m_village.lock() ? m_village.lock()->rewardData : Crew::instance().getRewardData();
  // Phase 1 shows the first reward of its list, the same for every castle; otherwise the castle's
  // own reward is shown. An empty list yields null, which drawIcon skips. The arms produce a
  // temporary, which the const reference keeps alive to the end of the method.
  const Value& reward = phase == 1 ? (list(village, "phase_1").empty() ? Value() : list(village, "phase_1")[0])
                                   : platform::at(castle(m_selectedCastle), "reward");
  drawIcon(view, "IconMc_0", reward);
  auto close = [this, clip, view] {
    m_wirings.drop("castle reward");
    // The slot is emptied while the clip still stands on the frame that holds it.
    emptyIcon(view, "IconMc_0");
    clip->gotoAndStop(IDLE);
  };
  Wiring& wiring = m_wirings.fresh("castle reward");
  for (const char* b : { "closeBtn", "okBtn" })
    if (auto button = view->getChildByName(b)) wiring.wire(button, close);
}

// --- the reward lists of both phases --------------------------------------------------------------------------------

void CrewBattle::openRewardListHome() {
  setPopup("popupRewardHome", true);
  auto view = panel("popupRewardHome");
  if (!view) return;
  // Kept as a named local because the two lists below are references that must stay valid through
  // both loops.
  const Value data = m_village.lock() ? m_village.lock()->rewardData : Crew::instance().getRewardData();
  const Value& one = list(data, "phase_1");
  const Value& two = list(data, "phase_2");
  // Phase 1 fills the IconMc0_ slots and phase 2 the IconMc_ ones. With eight rewards, the first
  // six are drawn and the last two are left out.
  for (size_t i = 0; i < one.size() && i < HOME_SLOTS; ++i) drawIcon(view, "IconMc0_" + std::to_string(i), one[i]);
  for (size_t i = 0; i < two.size() && i < HOME_SLOTS; ++i) drawIcon(view, "IconMc_" + std::to_string(i), two[i]);
  if (auto close = view->getChildByName("closeBtn"))
    wire(close, [this] {
      auto v = panel("popupRewardHome");
      // All slots are cleared, however many were drawn, and this happens before the popup hides
      // and its panel goes.
      for (int i = 0; i < HOME_SLOTS; ++i) {
        emptyIcon(v, "IconMc0_" + std::to_string(i));
        emptyIcon(v, "IconMc_" + std::to_string(i));
      }
      setPopup("popupRewardHome", false);
    });
}

// --- last season ---------------------------------------------------------------------------------------------------

void CrewBattle::openLastSeasonReward() {
  serve(Crew::request(&Crew::getLastSeasonRewards),
        [this](const service::Result& r) {
          // Without a castle array the popup never opens, so a bad reply leaves the screen as it
          // was.
          if (!service::field(r, "c").is_array()) return;
          const Value& season = *r;
          setPopup("lastpopupRewardHome", true);
          auto view = panel("lastpopupRewardHome");
          if (!view) return;
          if (auto close = view->getChildByName("closeBtn"))
            wire(close, [this] { setPopup("lastpopupRewardHome", false); });
          text(view, "titleTxt", "Season " + platform::toString(platform::at(season, "s")) + " Rewards");
          text(view, "titleTxt1", "Phase 1 Owner Reward");
          text(view, "titleTxt2", "Phase 2 Castle Reward");
          // Every row is drawn at once, so the paging controls have no use in this view.
          for (const char* name : { "prevPageBtn", "nextPageBtn", "pageTxt" })
            if (auto part = view->getChildByName(name)) part->setVisible(false);
          const Value& phase1 = list(platform::at(season, "r"), "phase1");
          if (!phase1.empty()) drawIcon(view, "icon", phase1[0]);
          // One row per castle of the board, and only for the castles the reply holds.
          const Value& castles = list(season, "c");
          for (size_t i = 0; i < m_castleName.size(); ++i) {
            const std::string n = std::to_string(i);
            // Rows and reply entries are matched by index. With seven castles on the board and
            // five in the reply, rows 5 and 6 are hidden.
            const bool held = i < castles.size();
            // Visibility is set both ways, so a row hidden by a shorter reply returns when a later
            // one holds it.
            for (const char* stem : { "name_", "owner_", "icon_" })
              if (auto part = view->getChildByName(stem + n)) part->setVisible(held);
            if (!held) continue;
            text(view, "name_" + n, platform::getString(castles[i], "name"));
            text(view, "owner_" + n, platform::getString(castles[i], "owner_p2_name"));
            drawIcon(view, "icon_" + n, platform::at(castles[i], "reward"));
          }
        },
        { .cover = false, .prefix = "Server Error: " });
}

// --- the minigame popup --------------------------------------------------------------------------------------------

void CrewBattle::openMiniGamePopup() {
  setPopup("popupMiniGame", true);
  auto view = panel("popupMiniGame");
  if (!view) return;
  // Without a village there is no second source here: the list is empty and the popup opens with
  // no icons drawn.
  const Value data = m_village.lock() ? m_village.lock()->minigameRewardData : Value::array();
  for (size_t i = 0; i < 2 && i < data.size(); ++i) drawIcon(view, "IconMc_" + std::to_string(i), data[i]);
  // Shared by both buttons, so claiming clears the icons and hides the popup just as closing does.
  auto close = [this] {
    auto v = panel("popupMiniGame");
    for (int i = 0; i < 2; ++i) emptyIcon(v, "IconMc_" + std::to_string(i));
    setPopup("popupMiniGame", false);
  };
  if (auto b = view->getChildByName("closeBtn")) wire(b, close);
  if (auto b = view->getChildByName("claimBtn"))
    wire(b, [this, close] {
      startMiniGame();
      close();
    });
}

// Hides whichever of the three popups is showing. The castle reward is not listed because it is a
// clip inside a castle popup, not a popup of its own.
void CrewBattle::closeRewardViews() {
  for (const char* name : { "popupRewardHome", "popupMiniGame", "lastpopupRewardHome" })
    if (popupShown(name)) setPopup(name, false);
}

}  // namespace dw

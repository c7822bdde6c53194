#pragma once
// The panel that closes every PvP battle, "yoq.duskwarden.pvp.BattleResult": victory or defeat as the viewpoint's
// fighter sees it (the player's own id, or the host's while watching), the battle's gold, experience, PvP points,
// trophies and up to four reward icons, and the rematch offer between the two fighters. The battle handler builds it
// once the end record's animations are over and keeps it on the shell's screen host above the battle.
//
// Rewards: the server has granted them already; the panel keeps the local record in step (every reward id, gold and
// XP as decimal text, PvP points) for a battle the player fought. A watched battle or a replay shows its record's
// rewards and credits nothing.
//
// Rematch (socket events): "Battle.rematch.invited" shows the one notice "rematch" while the offer is open; the
// rematch button and an accepted notice answer yes, a rejected notice and the ordinary close answer no, at most once
// ("Battle.rematch.answer" {accept}); "Battle.rematch.closed" ends the offer and draws the area without its button.
// closeForRematch closes the panel for the next battle: nothing sent, the lobby and the battle left to the caller.
// The ordinary close (btn_close, btn_claim, destroy) returns to the lobby and ends the battle.
//
// Art: victoryMC and defeatMC, each with btn_close, rematchMC (frame 1: btn_claim; frame 2: btn_claim and
// btn_rematch), goldMc.txt, xpMc.txt, txt_coin, txt_trophy, iconMc_0..3 (amountTxt, ownedTxt); inviteMC, the
// notice panel (txt, timerMC.bar, btn_accept, btn_reject). The parts table is in BattleResult.cpp.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Managers/PvPBattleHandler.h"
#include "pvp/PvPEvents.h"
#include "pvp/PvPSocket.h"
#include "shell/Screen.h"

namespace dw {

class InviteNotices;

class BattleResult : public Screen, public PvPBattleHandler::Result {
 public:
  static constexpr std::string_view NAME = "yoq.duskwarden.pvp.BattleResult";
  static constexpr std::string_view VICTORY = "VICTORY";
  static constexpr std::string_view DEFEAT = "DEFEAT";
  static constexpr std::string_view WAITING = "Waiting for your opponent...";
  static constexpr std::string_view REMATCH_SUBJECT = "a Rematch\nAccept?";
  static constexpr const char* REMATCH_KEY = "rematch";
  static constexpr const char* REMATCH_INVITED = "Battle.rematch.invited";
  static constexpr const char* REMATCH_CLOSED = "Battle.rematch.closed";
  static constexpr const char* REMATCH_ANSWER = "Battle.rematch.answer";
  static constexpr int ICONS = 4;

  explicit BattleResult(main& shell);
  ~BattleResult() override;

  // Builds the panel from the end record ("Battle.ended"'s payload). fought: the player fought this battle (not a
  // spectated one or a replay), so its rewards are credited. A record that does not read shows as an empty one
  // (defeat, nothing credited, no offer) and says why.
  void setResultData(const platform::Value& record, bool fought);

  void closePanel() { destroy(); }
  void closeResult() override { destroy(); }
  void closeForRematch() override;
  bool closed() const override { return destroyed(); }

  bool won() const { return m_won; }
  bool rematchOpen() const { return m_rematchOpen; }
  // The face shown ("victoryMC" or "defeatMC").
  const std::string& face() const { return m_face; }
  InviteNotices* invites() { return m_invites.get(); }

  void rematchClicked();

 private:
  void drawRematch();
  void answer(bool yes);
  void onInvited(const platform::Value& payload);
  void onClosed();
  std::string path(std::string_view part) const { return m_face + "." + std::string(part); }
  void teardown() override;

  std::optional<pvp::BattleEnd> m_data;
  std::string m_face { "defeatMC" };
  bool m_won { false };
  bool m_rematchOpen { false };
  bool m_forRematch { false };
  std::unique_ptr<InviteNotices> m_invites;
  std::vector<PvPSocket::Id> m_subscriptions;
};

}  // namespace dw

#pragma once
// The lobby's live matches, on the lobby's optional art part `liveMatchesMC`: the battles being fought now, from the
// socket's "System.listLiveMatches" reply to the request of the same name, four to a page with both fighters, the
// match type and the spectators. A public match is watched at once ("Battle.spectator.join" {roomId, password: null});
// one whose room has a password opens the lobby's join panel prefilled for spectating, where the player types it.
// What follows a watch request (the spectated battle, or the refusal) is the lobby's to handle.
//
// Every list the server sends while the panel's handler is registered replaces the one shown; its figures go through
// the reply reader with their ranges, and a list that does not stand changes nothing and says so. A shorter list
// keeps the page when it still exists, else shows its last page.
//
// Art: matchMC0..3 (btn_watch, matchTypeTxt, txt, and where the art has them playerNameTxt, playerTrophyTxt,
// enemyNameTxt, enemyTrophyTxt), btn_close, btn_prev, btn_next, btn_refresh, pageTxt.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/tween/Tweener.h"
#include "platform/value/Value.h"
#include "pvp/LobbyListPanel.h"
#include "pvp/PvPSocket.h"

namespace dw {

class PvP;

namespace pvp {

struct LiveMatch {
  platform::Value id;  // the room or match id as the list gave it ("" when it gave neither)
  bool requirePassword { false };
  std::string mode;
  int64_t spectators { 0 };
  struct Player {
    int64_t id { 0 };
    std::string name;
    int64_t trophy { 0 };
  };
  std::vector<Player> players;
};

}  // namespace pvp

class LiveMatches : public LobbyListPanel {
 public:
  static constexpr int PAGE = 4;
  static constexpr std::string_view NEEDS_PASSWORD = "This match requires password to spectate";
  static constexpr double SLIDE_SECONDS = 0.7;
  static constexpr double TOP = 150;

  LiveMatches(Screen& lobby, std::shared_ptr<platform::display::DisplayObjectContainer> art,
              platform::Tweener* tweener = platform::Tweener::shared());
  ~LiveMatches();

  void setContext(PvP* lobby) { m_lobby = lobby; }
  void activate();
  void requestLiveMatches();
  void refreshList() { requestLiveMatches(); }
  // Asks to spectate a room; no password is sent as null.
  void watch(const platform::Value& roomId, const std::optional<std::string>& password = std::nullopt);
  void changePage(std::string_view button) {
    LobbyListPanel::changePage(button, [this] { fillRows(); });
  }
  void closePanel();
  void deactivate();

  const std::vector<pvp::LiveMatch>& matches() const { return m_matches; }
  bool listening() const { return m_listId != 0; }

 private:
  void listen();
  void stopListening();
  void onList(const platform::Value& payload);
  void fillRows();
  void watchClicked(int slot);
  void removeListeners();
  void teardown() override;

  PvP* m_lobby { nullptr };
  platform::Tweener* m_tweener;
  std::vector<pvp::LiveMatch> m_matches;
  std::array<std::optional<pvp::LiveMatch>, PAGE> m_rows;
  PvPSocket::Id m_listId { 0 };
  platform::TweenId m_slide { 0 };
};

}  // namespace dw

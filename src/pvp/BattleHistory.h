#pragma once
// The lobby's battle history, on the lobby's art part `battleHistoryMC`: the player's past battles from
// "PvPService.getBattleActivity" four to a page (the host always on the player's side), the detail of one battle from
// "PvPService.getDetailBattle" (both fighters' skills, talents, gear, special class and heads), the battle id copied,
// and the replay: fetched when the detail opens, dropped (its download cancelled) when it closes or another opens, and
// played through the lobby's startReplay once it has come and reads.
//
// Every figure of both replies goes through the reply reader with its range; a reply that does not stand changes
// nothing and says so, as a failed call does ("Unknown Error" without the server's text).
//
// Art: activityMC0..3 (playerContent and enemyContent, each playerRankMC, playerNameTxt, playerTrophyTxt, lvTxt;
// winLoseTxt, winLoseTrophyTxt, dateTxt), btn_close, btn_prev, btn_next, pageTxt, and battleDetailMC: bg_close,
// btn_replay, txt_battleId, player_skill_0..7 and enemy_skill_0..7, player_talent_0..2 and enemy_talent_0..2,
// player_item_0..3 and enemy_item_0..3 (clothing, accessory, back item, weapon), player_classMC and enemy_classMC
// (a frame per special class and "classNull"), winLoseTxt, winLoseTrophyTxt, dateTxt, the fighters' name, trophy and
// level texts, player_head and enemy_head (hair, face).
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Bytes.h"
#include "platform/display/DisplayObject.h"
#include "platform/net/http/HttpClient.h"
#include "platform/value/Value.h"
#include "pvp/LobbyListPanel.h"

namespace dw {

class PvP;

namespace pvp {

// A fighter as the history shows it.
struct HistoryFighter {
  int64_t id { 0 };
  std::string name;
  int64_t trophy { 0 }, level { 1 }, rank { 0 };
  // The detail's only:
  std::vector<std::string> skills;
  std::array<std::string, 3> talents;  // "" for an empty slot
  // clothing, accessory, back item, weapon; none where nothing is worn.
  std::array<std::optional<std::string>, 4> gear;
  std::string hairstyle, face, hair_color, skin_color, special_class;
};

struct HistoryBattle {
  platform::Value id;  // as the list gave it
  bool won { false };
  std::string type, date;
  int64_t trophy { 0 };
  HistoryFighter host, enemy;
};

}  // namespace pvp

class BattleHistory : public LobbyListPanel {
 public:
  static constexpr int PAGE = 4;
  static constexpr int SKILLS = 8, TALENTS = 3, GEAR = 4;
  static constexpr std::string_view SEPARATOR = "    \u2014    ";
  static constexpr std::string_view COPIED = "Battle ID Copied!";
  static constexpr std::string_view CLASS_NULL = "classNull";

  BattleHistory(Screen& lobby, std::shared_ptr<platform::display::DisplayObjectContainer> art);
  ~BattleHistory();

  void setContext(PvP* lobby) { m_lobby = lobby; }
  void activate();
  void deactivate();
  void closePanel();

  // "btn_next" or "btn_prev".
  void changePage(std::string_view button) {
    LobbyListPanel::changePage(button, [this] { fillRows(); });
  }
  void openBattleDetail(const platform::Value& battleId);
  void closeBattleDetail();
  void copyBattleId();
  void playReplay();

  const std::vector<pvp::HistoryBattle>& battles() const { return m_battles; }
  const std::optional<pvp::HistoryBattle>& details() const { return m_details; }
  const std::string& detailBattleId() const { return m_detailBattleId; }
  bool replayReady() const { return m_replayBytes.has_value(); }
  bool replayDownloading() const { return m_replayLoader != 0; }

 private:
  void getActivityData();
  void activityReply(const platform::Value& raw);
  void fillRows();
  void detailReply(const platform::Value& raw);
  void initDetailsUI();
  void emptyDetail();
  void showTalent(const std::string& slot, const std::string& talent);
  void loadReplay();
  void closeReplay();
  void fail(const platform::Value& raw);
  void teardown() override;

  PvP* m_lobby { nullptr };
  std::vector<pvp::HistoryBattle> m_battles;
  bool m_hasList { false };
  std::optional<pvp::HistoryBattle> m_details;
  std::string m_detailBattleId;
  platform::HttpRequestId m_replayLoader { 0 };
  std::optional<platform::Bytes> m_replayBytes;
  std::array<platform::Value, PAGE> m_rowIds;
};

}  // namespace dw

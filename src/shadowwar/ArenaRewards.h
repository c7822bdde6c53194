#pragma once
// The Shadow War season rewards: the external screen "ArenaRewards" (swfpanels/ArenaRewards, art
// fixtures/art/ShadowWar.cpp; parts under panelMC), opened from the Shadow War home's menu, which stays open beneath.
// It reads the reward document of the game's web host ("/api/event/sw", a plain GET read as text, no headers or
// token of its own) and draws each reward list into the group clip its key names: the squad results, the winning
// squad, the best players overall, and in the league popup `leagueMC` the rewards by league. A slot of a reward with
// an amount above 1 carries the label "x" + amount at its bottom right.
#include <memory>
#include <string>
#include <string_view>

#include "platform/net/http/HttpClient.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class ArenaRewards : public Screen {
 public:
  static constexpr std::string_view NAME = "ArenaRewards";
  static constexpr std::string_view REWARD_API = "/api/event/sw";
  static constexpr std::string_view AMOUNT_LABEL = "amountLbl";

  ArenaRewards(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);
  ~ArenaRewards() override;

  // The amount part of a reward id: the text between its first ":" and the next ":" or the end ("" for none).
  static std::string amountOf(std::string_view rewardId);
  // The slot's amount label: hidden for no amount, an empty one or "1"; else "x" + amount at its bottom right (made
  // the first time).
  static void setAmount(platform::display::DisplayObjectContainer& slot, std::string_view rewardId);
  // The group clip's name of a key: the prefix and the key with its first "-" turned into "_".
  static std::string groupName(std::string_view prefix, std::string_view key);

  void openPopupLeague();
  void closePopupLeague();
  void closePanel() { destroy(); }
  // Whether the document came and was drawn.
  bool drawn() const { return m_drawn; }

 private:
  void getRewardData();
  void onLoaded(const platform::HttpResponse& response);
  void initUI(const platform::Value& data);
  void loadRewardIcons(const platform::Value& rewards, std::string_view prefix);
  void loadLeagueRewards(const platform::Value& rewards);
  void drawGroup(platform::display::DisplayObjectContainer& group, const platform::Value& list);
  void teardown() override;

  platform::HttpRequestId m_request { 0 };
  bool m_drawn { false };
};

}  // namespace dw

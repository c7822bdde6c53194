#pragma once
// The justice badge exchange, the external screen "JusticeBadge" (swfpanels/JusticeBadge, parts under panelMC),
// opened by the event menu: four rows of the game-data record "justice_badge" trade badges ("material_2110") for XP
// (a percent of the level's requirement, or the server's preview), gold, TP or SS. The server
// ("JusticeBadgeEvent2024") keeps the badge count and grants the rewards; an exchange names its row by its price.
// The screen lies over the village and the HUD. Art: fixtures/art/Events.cpp.
//
// What a caller may rely on:
// - A row's button answers only while the badges owned reach its price.
// - Level and XP after an exchange are the server's.
// - Closing removes only this screen's own listeners.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "com/amf/Reply.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class JusticeBadge : public Screen {
 public:
  static constexpr std::string_view NAME = "JusticeBadge";
  static constexpr std::string_view SERVICE = "JusticeBadgeEvent2024";
  static constexpr std::string_view MATERIAL_BADGE = "material_2110";
  static constexpr int ROWS = 4;

  struct Row {
    std::string id;
    int64_t requirement { 0 };
  };
  // The rows of the game-data record (fewer when it has fewer).
  static std::vector<Row> readRows();
  // The XP row's figure: the preview when above 0, else percent of the level's requirement, cut to a whole number.
  static int64_t xpOf(int64_t percent, int64_t levelRequirement, int64_t preview);
  // The whole number after the id's "_" (0 for none).
  static int64_t amountOf(std::string_view id);

  JusticeBadge(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);
  ~JusticeBadge() override;

  int64_t owned() const { return m_owned; }
  int64_t xpPreview() const { return m_xpPreview; }

 private:
  void getEventData();
  void eventDataResponse(const Reply& reply);
  void readXpPreview(const platform::Value& reply);
  // Draws the table.
  void initUI();
  void exchangeConfirmation(int row);
  void exchangeBadge();
  void onExchangeBadge(const Reply& reply);
  void teardown() override;

  std::vector<Row> m_rows;
  int64_t m_owned { 0 }, m_xpPreview { 0 };
  int m_selected { -1 };
};

}  // namespace dw

#pragma once
// The special deals, the external screen "SpecialDeals" (swfpanels/SpecialDeals, parts under panelMC), opened by the
// HUD's btn_SpecialDeals: the time-limited token packages of "SpecialDeals.getDeals", four cards a page, each with
// its name, its end text, its contents in a reward scroll pane and a buy button labelled with its token price.
// Buying asks for confirmation, sends "SpecialDeals.buy" with the deal's id, then says so, adds the reply's rewards to
// the record, shows them (theme "independence") and takes the price off the tokens; the deal stays on offer, the
// server decides whether it can be bought again. Art: fixtures/art/Packages.cpp.
//
// What a caller may rely on:
// - A deals reply that is no success, or whose figures do not stand, says so and closes the screen.
// - A refused or failed purchase changes nothing.
// - Closing takes the screen's movie out of the host and cancels only its own icon loads and tooltips.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "com/amf/Reply.h"
#include "components/Pager.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class RewardScrollPane;

class SpecialDeals : public Screen {
 public:
  static constexpr std::string_view NAME = "SpecialDeals";
  static constexpr std::string_view GET = "SpecialDeals.getDeals";
  static constexpr std::string_view BUY = "SpecialDeals.buy";
  static constexpr std::string_view BOUGHT = "You have successfully bought this package!";
  static constexpr std::string_view THEME = "independence";
  static constexpr std::string_view LOAD_FAILED = "The deals could not be loaded. Please try again.";
  static constexpr std::string_view BUY_FAILED = "The purchase could not be completed. Nothing was paid.";
  static constexpr int CARDS = 4;

  struct Deal {
    platform::Value id;
    std::string name, end;
    int64_t price { 0 };
    std::vector<std::string> items;
  };
  // The deals of a reply of status 1, or the refusal.
  static Typed<std::vector<Deal>> readDeals(const platform::Value& reply);
  static std::string confirmText(const Deal& deal);

  SpecialDeals(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);
  ~SpecialDeals() override;

  const std::vector<Deal>& deals() const { return m_deals; }
  int currentPage() const { return m_pager.page(); }
  int totalPage() const { return m_pager.pages(); }
  bool buying() const { return m_buying; }
  const RewardScrollPane* pane(int card) const;

 private:
  void onDeals(const Reply& reply);
  void fail(std::string_view message);
  void build();
  void drawCard(int card, std::optional<size_t> deal);
  void confirmBuy(size_t deal);
  void buy(size_t deal);
  void onBought(size_t deal, const Reply& reply);
  void showTokens();
  void teardown() override;

  std::vector<Deal> m_deals;
  // One reward pane a card, under the name the screen's design gives them.
  std::vector<std::unique_ptr<RewardScrollPane>> rewardPaneList;  // NOLINT(readability-identifier-naming)
  Pager m_pager { CARDS };
  bool m_buying { false }, m_built { false };
};

}  // namespace dw

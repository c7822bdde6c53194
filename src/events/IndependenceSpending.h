#pragma once
// The Independence event's spending track, the external screen "IndependenceSpending" (swfpanels/IndependenceSpending;
// parts under panelMC), on the service "IndependenceEvent2025": thirteen reward tiers, each reached when the tokens the
// character spent during the event (the server's count) come to its requirement, each claimed once. Opened from the
// Independence hub's spending button, over the hub, which stays beneath as it was; the track leaves the HUD alone.
// The tiers are the `spending` rows of the game data's "independence2025"; the server decides what is claimable and
// grants it, the track shows the state, asks for claims and adds a claimed tier's reward to the player record.
// Art: fixtures/art/SeasonalEvents.cpp.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class IndependenceSpending : public Screen {
 public:
  static constexpr std::string_view NAME = "IndependenceSpending";
  static constexpr std::string_view SERVICE = "IndependenceEvent2025";
  static constexpr std::string_view RECORD = "independence2025";
  static constexpr std::string_view THEME = "independence";
  static constexpr int TIERS = 13;

  struct Tier {
    std::string rewardId;  // "%s" replaced
    int64_t requirement { 0 }, quantity { 0 };
    // What a claim adds to the player record and shows: the id, with ":" and the quantity when above 1.
    std::string reward() const;
  };
  // The spending reply, kept while the track is open; the claimed flags follow the claims.
  struct State {
    int64_t spent { 0 };
    std::vector<bool> claimed;
  };

  IndependenceSpending(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);
  ~IndependenceSpending() override;

  const std::vector<Tier>& tiers() const { return m_tiers; }
  const std::optional<State>& state() const { return m_state; }

 private:
  void onState(const Reply& reply);
  // Tells why the track cannot be shown, and closes it.
  void closeTelling(const std::string& why);
  void draw();
  void claim(int index);
  void onClaimed(int index);
  void teardown() override;

  std::vector<Tier> m_tiers;
  std::optional<State> m_state;
};

}  // namespace dw

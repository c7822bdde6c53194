#pragma once
// The Fortune Festival's slot screen: the five-reel machine (events/SlotMachine) driven by the server, which
// charges each spin, picks the stops and names the wins. Two openers: the festival hub builds it on its clip gambaMC
// (embed(), with onClosed and onTokens), and the staff key F2 opens it as the external screen "SlotMachineEvent" on
// the movie GAMBA.
//
// A spin: "FortuneFestivalEvent.spinSlot"; its balances (absolute) go into the record, the board of five strip
// indexes is shown (the reels start, 350 ms later they are asked to stop on it), and once the last reel stands the
// wins are drawn, told in the status line, their item prizes booked (currencies came with the balances) and shown in
// one reward popup. The "?" button opens a help sheet drawn from "FortuneFestivalEvent.getSlotRewards" (cached until
// the next spin; one request at a time): the gear that five of a kind gives, owned or not, the odds per spin, the pity
// counter and the currency payouts. A fault on either call clears its pending state and says so, so that spin and
// help work again. With the staff icon lab on (labOn), the sheet's fitted icons can be picked, sized and moved by
// key, and their figures copied to the clipboard as lines of the icon table.
//
// The parts lie in panelMC, or in the hub's container itself.
// Art: fixtures/art/FortuneFestival.cpp (the hub's gambaMC and the movie GAMBA).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class SlotMachine;

class SlotMachineEvent : public Screen {
 public:
  static constexpr std::string_view NAME = "SlotMachineEvent";
  static constexpr std::string_view MOVIE = "GAMBA";
  static constexpr int64_t SHOW_RESULT_MS = 350;
  static constexpr std::string_view LINE_NAMES[] = { "middle", "top", "bottom", "V" };
  static constexpr std::string_view SPIN_FAILED = "Spin failed.";
  static constexpr std::string_view BAD_SPIN = "Bad spin response.";
  static constexpr std::string_view NO_WIN = "No win";
  static constexpr std::string_view WIN_GAP = "     ";
  static constexpr std::string_view HELP_FAULT = "The rewards could not be fetched.";
  static constexpr std::string_view LAB_HELP =
      "ICON LAB  -  click an icon, then +/- size, arrows move, Shift x10, R reset, P copy all";
  // The staff icon lab's own switch (a staff build's Shift+F2 flips it): the lab is on with it, the staff tools and a
  // staff account (type 99), all three. On, the help sheet's fitted icons can be picked and sized and moved by key,
  // and their figures copied as table lines.
  static inline bool ICON_LAB = false;
  static bool labOn();

  // The reward id a win pays by the payout table ("" for none): chips as the Fortune Token material, the currencies
  // as their reward ids, items and the blank nothing.
  static std::string rewardId(int symbol, int run);
  // A chance per spin as a percent: no decimals from 10 up, one from 1 up, two below ("50%", "2.3%", "0.15%").
  static std::string percent(double fraction);
  // A win's text: label x amount when both are given, else the table's text; then the line's name.
  static std::string winText(const platform::Value& win);
  // A win's reward ids: its `ids`, else its `id`, else the table's id.
  static std::vector<std::string> winIds(const platform::Value& win);
  // The kind's label on a gear card.
  static std::string kindLabel(std::string_view kind);

  SlotMachineEvent(main& shell, const std::shared_ptr<platform::display::DisplayObject>& content);
  ~SlotMachineEvent() override;
  // The screen on a clip of a host's art, standing where the clip stood.
  static std::shared_ptr<SlotMachineEvent> embed(
      main& shell, const std::shared_ptr<platform::display::DisplayObjectContainer>& clip);

  std::function<void()> onClosed;
  std::function<void()> onTokens;
  // The host leaves without the close steps: the machine, its pending stop and replies disarmed.
  void detach();

  void spin();
  void toggleHelp();

  const std::shared_ptr<SlotMachine>& machine() const { return m_slots; }
  std::string status() const;
  bool paying() const { return m_paying; }
  bool fetching() const { return m_fetching; }
  const std::shared_ptr<platform::display::Sprite>& help() const { return m_help; }
  // The lab's line ("" without one), how many icons of the sheet are fitted, and the keys it hears.
  std::string labLine() const { return m_labTxt ? m_labTxt->text() : ""; }
  size_t fittedIcons() const { return m_labHolders.size(); }
  std::shared_ptr<platform::display::MovieClip> fittedIcon(size_t i) const;
  void labKey(uint32_t keyCode, bool shift);

 private:
  void setStatus(std::string_view text);
  void onSpin(const Reply& reply);
  void applyBalances(const platform::Value& reply);
  void settle();
  void onRewards(const Reply& reply);
  void buildHelp();
  void closeHelp();
  struct LabIcon;
  void fitIcon(const std::shared_ptr<LabIcon>& icon);
  static void placeIcon(LabIcon& icon);
  void labCopyAll();
  void teardown() override;

  std::shared_ptr<platform::display::DisplayObjectContainer> m_panel;
  std::shared_ptr<SlotMachine> m_slots;
  std::shared_ptr<platform::display::TextField> m_status;
  bool m_paying { false };
  platform::Value m_last;
  std::shared_ptr<platform::display::Sprite> m_help;
  std::optional<platform::Value> m_rewards;
  bool m_fetching { false };
  uint64_t m_showTimer { 0 };
  bool m_detached { false };
  std::vector<std::shared_ptr<LabIcon>> m_labHolders;
  std::shared_ptr<LabIcon> m_labSel;
  std::shared_ptr<platform::display::TextField> m_labTxt;
  std::weak_ptr<platform::display::EventDispatcher> m_labStage;
  platform::display::EventListenerId m_labKeys { 0 };
};

}  // namespace dw

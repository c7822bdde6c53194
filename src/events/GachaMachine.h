#pragma once
// The gacha machines: one core, a member table each. The player pays one, three or six draws (one, two or six for
// the dragon gacha's) with the machine's gacha coin or with tokens; the server picks the prizes; the screen plays
// the machine, shows the prizes, and changes the record only once the server accepted the draw or claim. Beside the
// draws: the prize list in three tiers, the draw milestones, the personal and global prize histories, previews of
// prizes, and the top-up link. Members (external screens of swfpanels/, parts under panelMC; art:
// fixtures/art/Events.cpp):
//   ChristmasGacha, AnniversaryGacha   the event machines, opened over their event's screen
//   DailyGacha                         the daily lucky draw: the call leaves at the machine's 89th frame, the prize
//                                      tiers and milestones come from the server, it hides the village and the HUD
//   HalloweenGacha, SummerGacha2025,   the seasonal event machines, opened over their event menu: the call leaves at
//   IndependenceGacha                  the machine's 89th frame, the prize list lies in popupPrizeListMC.panelMC;
//                                      the Summer and Independence buttons lie in btnPanelMc and a milestone claim
//                                      closes their milestones
//   EasterGacha                        the Easter machine over the Easter menu: its own call names, the draw buttons
//                                      off until the machine is back at idle, Escape for the previews and the screen
//   FortuneFestivalGacha               the Fortune Festival's machine in the daily draw's ways, embedded in the
//                                      festival hub's clip (embed(), onClosed) or opened as a panel movie of its own
//   SummerGacha                        the Summer 2026 machine, opened over its event menu: the draw call leaves
//                                      at once and the machine plays on its reply, every prize slot previews an item
//                                      or a skill in the shell's preview popups, a milestone lies in its own clip
//                                      bonusMC.reward_0..7, and Escape closes the screen
//   DragonGacha                        the compact kind: no machine, skip, milestones, personal history or previews;
//                                      draws of one, two or six; its own reward popup; all three tiers paged; it
//                                      hides the village and the HUD
//
// A member names its row below and registers its screen and parts in GachaMachine.cpp (one line each beside the
// others); everything else is the core's. The parts are named below panelMC; the compact kind's stand one level
// deeper, in its inner panelMC.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "events/BossEvent.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class EscapeKeyManager;
class SkillPreviewPane;

class GachaMachine : public Screen {
 public:
  // Shell: every prize slot's preview button opens the shell's preview popup of its skill or item.
  enum class Previews { None, Skills, SkillsAndOutfits, Shell };
  enum class Shape { Machine, Compact };
  struct Member {
    std::string_view name, service;
    std::string_view record;  // the game-data record of its tiers and milestones ("" when the server sends them)
    std::string_view coin;  // the gacha coin's material id
    std::string_view theme;  // of the reward popup
    std::string_view title;
    std::array<int, 3> tokenPrices;
    int tierPage;  // slots a page of the middle and common tiers
    int historyRows;
    Previews previews;
    double skillScale;
    bool daily;  // the daily lucky draw's ways (see above)
    // Ways of the seasonal event machines (HalloweenGacha, SummerGacha2025, IndependenceGacha); the daily draw has
    // the first three as part of its own.
    bool nestedList { false };  // the prize list's parts lie in popupPrizeListMC.panelMC
    bool callAtMachine { false };  // the draw call leaves at the machine's 89th frame, the prizes show at its reply
    bool buttonPanel { false };  // the draw and list buttons lie in btnPanelMc, the list buttons labelled
    bool claimCloses { false };  // a milestone claim closes the milestones and leaves the coin count as it is
    Shape shape { Shape::Machine };
    // A member's own call names where they are not the core's (empty: the core's name).
    struct Calls {
      std::string_view data, draw, milestones, claim, personal, global;
    };
    Calls calls {};
    std::string_view claimTheme {};  // of a milestone claim's popup ("": the draw's theme)
    // The draw buttons stay off after an accepted draw until the machine is back at idle (its 96th frame), so that a
    // second draw cannot restart the machine over the first one's prizes; a refusal or the skip tick frees them at
    // once, since nothing plays then.
    bool holdDraws { false };
    bool escape { false };  // Escape closes the open preview, else the screen
    bool milestoneClips { false };  // each milestone in its own clip bonusMC.reward_<i>
  };
  static const Member CHRISTMAS, ANNIVERSARY, DAILY, HALLOWEEN, SUMMER_2025, INDEPENDENCE, DRAGON, EASTER, FORTUNE,
      SUMMER_2026;

  struct DrawButton {
    std::string_view name;
    bool tokens;
    int quantity;
    int price;  // tokens or coins deducted
  };
  // The five draw buttons in their order, with the member's prices.
  static std::array<DrawButton, 5> drawButtons(const Member& member);
  // The pages of a list: n entries, size a page; at least `least` (0 for the prize tiers, 1 for the histories).
  static int pagesOf(size_t n, int size, int least);
  // The part paths of a member's art (its parts table).
  static std::span<const Screen::Part> partsOf(const Member& member);

  // The machine's frames, 0-based: the reward popup (or, for the daily draw, the call) and the return to idle.
  static constexpr int REVEAL_FRAME = 88, IDLE_FRAME = 95;
  // The daily draw's call waits for the 89th frame; a machine that never gets there (stopped under a screen opened
  // over it) sends it once it is found stopped, looked at this often, so the draw still ends and the buttons come
  // back.
  static constexpr int64_t CALL_FALLBACK_MS = 3000;
  static constexpr int MILESTONES = 8, TOP_SLOTS = 2;
  // The compact kind's reward popup stops at its 14th frame (0-based 13); its "six" layout has six slots.
  static constexpr int POPUP_STOP_FRAME = 13, POPUP_SLOTS = 6;

  GachaMachine(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie, const Member& member);
  ~GachaMachine() override;

  // The machine built on a clip of a host screen's art (its parts under the clip's panelMC): the screen takes the
  // clip's place among its parent's children. With `onClosed` set the host gets control back when the machine
  // closes: the village and HUD stay hidden and the clip stays in the host's art.
  static std::shared_ptr<GachaMachine> embed(main& shell,
                                             const std::shared_ptr<platform::display::DisplayObjectContainer>& clip,
                                             const Member& member);
  std::function<void()> onClosed;
  // The host leaves without the machine's close steps: no popup, HUD, callback or removal, only the machine's own
  // frame actions, timers and replies revoked. Its art goes with the host's.
  void detach();
  bool hosted() const { return static_cast<bool>(onClosed); }

  const Member& member() const { return m_member; }
  bool skip() const { return m_skip; }
  // Whether the draw call waits for the machine's 89th frame.
  bool callsAtMachine() const { return m_member.daily || m_member.callAtMachine; }
  bool drawing() const { return m_pendingDraw.has_value(); }
  int middlePage() const { return m_tiers[1].page; }
  int tierPage(size_t tier) const { return m_tiers[tier].page; }
  int historyPage() const { return m_historyPage; }
  int historyPages() const { return m_historyPages; }
  const EscapeKeyManager* escapeKeys() const { return m_escape.get(); }

 private:
  struct Tier {
    std::vector<std::string> ids;
    int page { 1 }, pages { 0 };
  };
  struct Milestone {
    std::string id;
    int64_t requirement { 0 }, quantity { 1 };
    bool claimed { false };
  };

  std::string path(std::string_view part) const;  // a part of the machine (the compact kind's inner panelMC)
  std::string button(std::string_view part) const;  // a draw or list button
  std::string prizeList(std::string_view part) const;  // a part of the prize list
  std::string history(std::string_view part) const;  // a part of the history ("" the popup)
  std::string historyRow(int row) const;  // a history row, under history()
  bool compact() const { return m_member.shape == Shape::Compact; }
  // Whether a slot's preview button shows for items as well as skills.
  bool previewsItems() const {
    return m_member.previews == Previews::SkillsAndOutfits || m_member.previews == Previews::Shell;
  }
  std::string milestone(int index, std::string_view part) const;  // "iconMc", "txt_draw" or "btn_claim"
  int slotsOf(size_t tier) const;  // a tier's slots a page
  bool paged(size_t tier) const;
  std::string pageButton(size_t tier, bool next) const;  // under prizeList()
  void initMachine();
  void initCompact();
  void readRecord();
  void onData(const Reply& reply);
  // A refused opening: the compact kind closes with the server's text, any other tells it as the others do.
  void refusedData(const Reply& reply);
  void lockDraws(bool locked);
  void pressDraw(size_t index);
  void sendDraw();
  void getGachaRewardsRes(const Reply& reply);
  void showObtainedGachaRewards();
  void playGetRewardAnimation(const platform::Value& rewards);  // the compact kind's own popup
  void closePrizes();
  void stopMachine();
  void toggleSkip();
  void openMilestones();
  void onMilestones(const Reply& reply);
  void drawMilestones();
  void claim(int index);
  void onClaimed(const Reply& reply);
  void closeMilestones();
  void openPrizeList();
  void onPrizeList(const Reply& reply);
  void showPrizeList();
  void drawTier(size_t tier);
  void pageTier(size_t tier, bool next);
  void drawPageButtons();
  void closePrizeList();
  void openHistory(bool personal);
  void onHistory(const Reply& reply);
  void drawHistory();
  void pageHistory(bool next);
  void closeHistory();
  void preview(const std::string& id);
  void closeItemPreview();
  void closeSkillPreview();
  std::string callName(std::string_view own, std::string_view core) const;
  // A call of the member's service; the daily draw's take the session key before char_id.
  void send(std::string name, platform::Value args, std::function<void(const Reply&)> onOk, Call how);
  void writeBalances(std::optional<int64_t> coins);
  // How the machine tells a refused reply: a status above 1 shows the server's text as it is, any other the error
  // screen.
  void refusal(const Reply& reply);
  void teardown() override;

  const Member& m_member;
  std::array<Tier, 3> m_tiers;  // top, middle, common
  std::vector<Milestone> m_milestones;
  int64_t m_totalSpins { 0 };
  bool m_skip { false };
  bool m_drawsLocked { false };
  bool m_drawsHeld { false };  // an accepted draw keeps them off until the machine is back at idle
  bool m_detached { false };
  std::optional<size_t> m_pendingDraw;  // the draw button whose call is out or waits for the 89th frame
  bool m_callSent { false };
  uint64_t m_fallback { 0 };
  // The prizes of accepted draws still to be shown: each draw's own popup, in order, at the machine's 89th frame.
  std::vector<platform::Value> m_toReveal;
  int m_popupSlots { 0 };  // the slots of the compact popup's layout shown (0 while hidden)
  platform::Value m_history;
  int m_historyPage { 1 }, m_historyPages { 1 };
  std::unique_ptr<SkillPreviewPane> m_skillPreview;
  bossevent::OutfitPreview m_outfits;
  std::unique_ptr<EscapeKeyManager> m_escape;
};

}  // namespace dw

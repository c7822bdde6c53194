#pragma once
// The HUD: the head-up display over the village, the kept screen "Panels.HUD" (built once on the first request,
// raised above the village each time it shows, destroyed with the other kept screens). It shows the player's
// status frame (name, level, HP, CP, experience and for the highest ranks SP), the gold and token balances, the
// recruit count, the rank-progress bar toward the next exam and the mail badge; it carries the doors to the
// personal screens, the exams, the events and the paid packages, gathers the small round ones into an icon rail,
// polls for new mail every 60 s and ticks a server clock every second.
//
// The screen host hands it to the record when it shows it (Character::hud), and every write of a balance, the XP or
// the level redraws it (HudField). A screen that changes another figure it shows calls setBasicData (recruits, rank
// bar) or, after a change of stats, loadFrame (the status frame).
//
// Art: "Panels.HUD" (fixtures/art/HUD.cpp).
//   frame                 holder  status frame; its first child is the board (a vector shape)
//   frame.txt_name ... txt_sp  text  name (HTML), level, HP, CP, experience, SP
//   frame.xpBar, frame.spBar   object  bars filled by their horizontal scale (0 to 1)
//   frame.spBarBg, frame.spIcon, frame.black_bg  object  the SP row's backing and icon, the frame's dark backing
//   txt_gold, txt_token, txt_mcoin, rekrut  text  balances, premium coins (hidden), recruit count
//   notification          object  the mail badge, riding on the mail button in the rail
//   lvStatusBar.bar       clip    frames "lv0".."lv20"; parts rankbasetxt, ranktxt, txt (texts), iconBase, icon
//                                 (clips with frames "rank1".."rank9"); optional: a missing part ends the update
//   btn_*, buyTokens, buyMcoin  object  the feature buttons (HUD.cpp, FEATURE_BUTTONS)
//   rightIconUp, rightIconDown  object  the rail's arrows (optional: no rail without them)
#include <memory>
#include <string>
#include <string_view>

#include "Storage/CharacterFields.h"
#include "platform/display/TextField.h"
#include "platform/runtime/Runtime.h"
#include "shell/Screen.h"

namespace dw {

class IconCarousel;
class StatManager;

class HUD : public Screen, public CharacterHud {
 public:
  static constexpr std::string_view NAME = "Panels.HUD";

  static constexpr std::string_view TALENT_LOCK = "Must clear Jounin Exam first!";
  static constexpr std::string_view SENJUTSU_LOCK = "Must clear Senior Ninja Tutor Exam first!";
  static constexpr std::string_view PET_LOCK = "You must be at least Level 20 and a Chunin to access Pets!";
  static constexpr int64_t MAIL_POLL_MS = 60000;
  static constexpr int64_t CLOCK_TICK_MS = 1000;
  // Height of the frame's dark backing when it shows four rows (no SP row).
  static constexpr double FOUR_ROW_BACKING = 38.45;
  static constexpr int RECRUIT_LIMIT = 2;

  HUD(main& shell, const platform::Value& argument = nullptr);
  ~HUD() override;

  // Balances, recruit count and rank bar from the record. Cheap: texts and frames only.
  void setBasicData() override;
  // The status frame from the record and the stat rules.
  void loadFrame() override;
  // The mail badge follows has_notification of the record.
  void checkNotification();

  // True when the event catalogue's feature list names the panel "AnniversarySkillSelection".
  static bool getSkillSelectionVisible();
  // The clock's text for an instant (seconds since the epoch), from its UTC calendar fields:
  // "Fri 2 Jan 1970 - 01:00:00".
  static std::string clockTextFor(double seconds);

  // The clock's text field, null when no clock is drawn.
  const std::shared_ptr<platform::display::TextField>& clockText() const { return m_clockText; }
  const std::shared_ptr<platform::display::DisplayObject>& worldchat() const { return m_worldchat; }
  IconCarousel* rightCarousel() const { return m_rightCarousel.get(); }
  int64_t lastMailId() const { return m_lastMailId; }

 protected:
  void teardown() override;

 private:
  void wireFeatureButtons();
  void wireClipButton(const std::string& name, std::function<void()> open);
  void openPanel(const std::string& button);
  void openExternalPanel(const std::string& button);
  void petLock(const std::string& button);
  void openChat();

  void buildRail();

  void startMailPoll();
  void checkNewMail();
  void onMailPoll(const Reply& reply);

  void drawServerClock();
  bool growFrame(double rowStep);
  void tickServerClock();

  bool m_spRowHidden { false };
  bool m_rankBarHidden { false };
  std::unique_ptr<StatManager> m_statManager;
  uint64_t m_mailPollTimer { 0 };
  uint64_t m_clockTimer { 0 };
  std::shared_ptr<platform::display::TextField> m_clockText;
  int64_t m_lastMailId { -1 };
  int64_t m_tournamentNoticeMatch { -1 };
  std::shared_ptr<platform::display::DisplayObject> m_worldchat;
  std::unique_ptr<IconCarousel> m_rightCarousel;
};

}  // namespace dw

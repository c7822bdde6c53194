#pragma once
// The crew hall, the controller of the movie swfpanels/CrewHall that the crew village opens from its hall building;
// its art is the movie's `panelMC`, which covers the village (hidden meanwhile) until the hall closes. After an
// opening animation the art stops on a tab's frame ("profile", "announcement", "member_list", "history"); each tab's
// controls sit in that frame's `panelMc`, so they are looked up anew whenever a tab is shown.
//
// The four tabs' pages each have a parts table of their own, resolved when the tab shows, and their wiring goes with
// the page; a popup's controls come with its "show" frame, so each opening wires them anew.
//
// - Profile: the crew's figures and buildings; leaders (master and elder) see the recruit, management and disband
//   buttons, everybody else the quit button. Donations of gold or tokens, the member slots and the rename (master),
//   the recruit popup with the invitation and the join requests (8 a page), the season reward pages and the damage
//   bonus list are popups of this tab.
// - Members: 12 a page, the choice kept by character id across pages; leaders kick, the master hands the crew on or
//   makes an elder.
// - Announcement: read-only for members, saved by leaders. History: newest first.
// After every change the hall fetches the crew record again and redraws the tab on show. A request that fails on its
// way (kick, make master, make elder, leave) changes nothing and says so; at 40 member slots the slot popup shows
// the limit without a buy button. The hall closes with the village (through the crew client's screens).
//
// Art: fixtures/art/Crew.cpp (crewHall).
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "components/MemberPager.h"
#include "net/Crew.h"
#include "net/CrewData.h"
#include "platform/display/MovieClip.h"
#include "shell/Screen.h"
#include "shell/ScreenView.h"

namespace dw {

class CrewRewardPages;
class CrewVillage;

class CrewHall : public Screen {
 public:
  static constexpr std::string_view NAME = "CrewHall";
  static constexpr int MEMBER_ROWS = 12, REQUEST_ROWS = 8, MAX_TOTAL_MEMBERS = 40, SLOT_PRICE = 10;
  static constexpr int HISTORY_LINES = 10;

  CrewHall(main& shell, CrewVillage& village, const platform::display::DisplayObjectPtr& root);
  ~CrewHall() override;

  // --- rules ---
  // The member slot offer at a limit: the new limit (10 more, up to 40) and its price (the new limit x 10); no buy
  // at 40 or more.
  struct SlotOffer {
    int64_t limit { 0 }, price { 0 };
    bool buy { false };
    bool operator==(const SlotOffer&) const = default;
  };
  static SlotOffer slotOffer(int64_t maxMembers);

  // --- state ---
  const std::string& tab() const { return m_tab; }
  const platform::Value& members() const { return m_members.list(); }
  int64_t selectedMember() const { return m_members.chosenNumber(); }
  const platform::Value& requests() const { return m_requests.list(); }
  int64_t selectedRequest() const { return m_requests.chosenNumber(); }
  // The tab's controls on show (the art's current `panelMc`) and a part of them by path.
  std::shared_ptr<platform::display::DisplayObjectContainer> page() const;
  platform::display::DisplayObjectPtr at(std::string_view path) const { return childAt(path); }
  std::shared_ptr<platform::display::MovieClip> clip(std::string_view path) const;

  void showTab(std::string_view tab);
  void refreshData();
  void close();

  platform::Value crew_data, char_data;

 protected:
  void teardown() override;

 private:
  std::shared_ptr<CrewVillage> village() const;
  bool leader() const;
  bool master() const;
  // Shows the tab's frame and makes its page.
  void goTo(std::string_view tab);
  // A part of the tab's page.
  template <class T = platform::display::DisplayObject>
  std::shared_ptr<T> tabPart(std::string_view name) const {
    return m_page ? m_page->part<T>(name) : nullptr;
  }
  void idle(std::string_view popup);
  // The popup's wiring made anew for an opening, and the one of an open popup (null when the tab shown has none).
  Wiring& popup(std::string_view popup);
  Wiring* opened(std::string_view popup) const;
  void ask(std::string_view question, std::function<void()> onYes, bool onHost = false);
  void closeWithVillage();

  void initProfile();
  void initAnnouncement();
  void initMember();
  void initHistory();

  void onMembers(const service::Result& result);
  void drawMembers();
  void selectMember(int row);
  // An action on the chosen member: without a choice the notice; else the question, and once the player agrees the
  // call for the member's character id, then done on its success.
  using MemberCall = void (Crew::*)(const platform::Value&, HttpCallback);
  void onChosenMember(std::string_view unchosen, std::string_view question, MemberCall call,
                      std::function<void()> done);
  void kick();
  void makeMaster();
  void makeElder();

  void openManagement();
  void openIncreaseMember();
  void buySlots();
  void openRename();
  void confirmRename();
  void saveAnnouncement();
  void openQuit();
  void confirmQuit();

  void openRecruit();
  void invite();
  void openRequests();
  void onRequests(const service::Result& result);
  void drawRequests();
  void selectRequest(int row);
  enum class Answer { Accept, Reject, RejectAll };
  void answer(Answer answer);
  void openDonate(bool gold);
  void donate();
  void showDamageBonusFaq();

  std::weak_ptr<CrewVillage> m_village;
  std::shared_ptr<platform::display::MovieClip> m_panel;
  std::string m_tab;
  std::unique_ptr<Page> m_page;
  Wirings m_popups { *this };
  bool m_opened { false };
  MemberPager m_members { MEMBER_ROWS }, m_requests { REQUEST_ROWS };
  bool m_donateGold { true };
  std::unique_ptr<CrewRewardPages> m_rewardPages;
  std::shared_ptr<void> m_crewScreen;
};

}  // namespace dw

#pragma once
// The clan hall, a child of the clan village that covers it: four tabs (general, announcement, members, history)
// and the season reward board. The general tab shows the clan's figures and the building boosts; the master and the
// elder also save and publish the announcement and see the invite button. The members tab lists the members 12 a
// page; a member chosen there is kept by character id (a reload of the list clears the choice), and the master may
// kick a member or make and unmake the elder. The management box renames the clan and swaps master and elder
// (master only) and opens the logo picker (for everybody, one at a time); the quit box leaves the clan, or disbands it for the master, once the word is typed. Closing the
// hall fetches the season and the clan data and shows the village with them.
//
// The history is shown newest first, every entry of it. A failed swap, leave or disband says so and keeps the hall
// (the player is not moved as if it had worked). Replies about a member name the member the request was sent for.
//
// Art: "Panels.ClanHall" (fixtures/art/ClanHall.cpp).
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "clan/ClanPopup.h"
#include "components/MemberPager.h"
#include "net/ClanData.h"
#include "shell/Screen.h"

namespace dw {

class ClanLogoSelection;
class ClanVillage;
class Confirmation;

class ClanHall : public ClanPopup {
 public:
  static constexpr std::string_view NAME = "Panels.ClanHall";
  static constexpr int MEMBER_ROWS = 12;
  static constexpr double REWARD_BOARD_WIDTH = 1570;
  static constexpr std::string_view UPDATED = "Announcement has been updated!";
  static constexpr std::string_view PUBLISHED = "The announcement has been published to your members mailbox";
  static constexpr std::string_view PUBLISH_FAILED = "Unable to publish the announcement. Please try again later";
  static constexpr std::string_view SELECT_FIRST = "Select a member first!";
  static constexpr std::string_view NO_ELDER = "Your clan don't have elder";
  static constexpr std::string_view WRONG_WORD = "Wrong confirmation text";
  static constexpr std::string_view RENAMED = "Clan Name Successfully Renamed!";
  static constexpr std::string_view SWAPPED = "Elder Successfully Promoted to Master!";

  ClanHall(main& shell, ClanVillage& village);

  // The history text shown newest first, each entry followed by "<br />"; a text without a separator as it is.
  static std::string historyNewestFirst(std::string_view text);
  // One row of the season reward board: its title, prizes and the amounts from the season's reward record.
  struct RewardRow {
    std::string key, title, tokens, reputation, prize4, amount;
  };
  static std::vector<RewardRow> rewardRows(const platform::Value& rewards);
  // The board's three icons: the record's m5_reward, m4_reward, m3_reward, else the stock icons.
  static std::vector<std::string> rewardIcons(const platform::Value& rewards);
  // A figure with its digits grouped in threes by ",".
  static std::string grouped(int64_t figure);
  // The onigiri gift's figures: price x amount, the tax on it (cut to a whole number) and both together.
  struct GiftFigures {
    int64_t cost { 0 }, tax { 0 }, total { 0 };
    bool operator==(const GiftFigures&) const = default;
  };
  static GiftFigures giftFigures(int64_t price, int64_t amount, double taxRate);
  // The gift's amount after a step of 100 up (when it stays within the most) or down (while above 100).
  static int64_t giftStep(int64_t amount, int64_t most, bool up);
  static constexpr std::string_view GIFT_LEADERS_ONLY = "Only the Clan Leader/Elder can Gift onigiri to members.";

  void displayTab(std::string_view tab);
  void refreshData();
  void refreshClanLogo();
  const std::string& tab() const { return m_tab; }
  // The member chosen on the members tab, by character id.
  const MemberPager& members() const { return m_members; }

  platform::Value clan_data, char_data;
  // The open logo picker (empty while none is): it forgets itself here when it closes.
  std::weak_ptr<ClanLogoSelection> _logoPicker;

 protected:
  void teardown() override;

 private:
  bool master() const { return clan::isMaster(clan_data); }
  bool leader() const { return clan::isMaster(clan_data) || clan::isElder(clan_data); }
  void keep(const clan::Records& records);

  void setGeneralInfo();
  void setLeaders();
  void setAnnouncementInfo();
  void saveAnnouncement();
  void publishAnnouncement();
  void fetchHistory();
  void openRewardPanel();
  void closeRewardPanel();

  void close();
  void loadClanData();
  void lost();

  void getAndSetMembersInfo();
  void displayMembers();
  void selectMember(int row);
  void showMemberActions();
  void kick();
  void elder(bool promote);
  void onElder(const platform::Value& charId, const service::Result& result);
  void openProfile();
  void getOnigiriLimit();
  void openOnigiri(const platform::Value& charId, const std::string& name, const service::Result& result);
  void showGift();
  void sendOnigiri();

  void openManagement();
  void closeManagement();
  void confirmRename();
  void swapMaster();
  void openQuit();
  void confirmQuit();
  void onQuit();

  std::string m_tab;
  MemberPager m_members { MEMBER_ROWS };
  // The gift dialog's member and figures.
  struct Gift {
    platform::Value charId;
    int64_t amount { 100 }, most { 0 }, price { 0 };
    double taxRate { 0 };
  } m_gift;
  platform::display::DisplayObjectPtr m_profile;
};

}  // namespace dw

#pragma once
// The friends screen: the external screen "Social" (art swfpanels/Social, fixtures/art/Social.cpp), whose controller
// drives the movie's `panelMC`. Four tabs paged as the server pages them (all friends, favourites, incoming requests,
// recommended players); a search of the friend list; an add-friend box that finds any player by id and sends a
// request; removing one friend, a selection kept across pages and tabs, or all friends behind a typed confirmation;
// favourites; other players' profiles; the friendship shop. The recruit controls and the friend battle sit on the
// friend list too: allow recruit, keep recruits, a friend recruited for the next battles, every recruit dropped, and
// a friendly battle against a friend in the battle screen, after which the shell opens this screen again.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"
#include "shell/ScreenView.h"

namespace platform {
class LoaderQueue;
}

namespace dw {

class OutfitManager;

class Social : public Screen {
 public:
  static constexpr std::string_view NAME = "Social";
  static constexpr int FRIEND_SLOTS = 8, REQUEST_SLOTS = 4, RECOMMEND_SLOTS = 5;
  static constexpr std::string_view TABS[] = { "allfriend", "favorite", "request", "recommendation" };
  static constexpr std::string_view UNFRIEND_ALL = "UNFRIEND ALL";
  static constexpr int BATTLE_LEVEL = 10;
  // The most entries one page of a list may bring; a longer page is refused.
  static constexpr size_t MOST_ENTRIES = 1000;

  Social(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);
  ~Social() override;

  void selectTab(std::string_view tab);
  void nextPage();
  void prevPage();

  const std::string& currentTab() const { return m_tab; }
  int currentPage() const { return m_page; }
  int totalPage() const { return m_totalPage; }
  bool selectMode() const { return m_selectMode; }
  const std::vector<int64_t>& selection() const { return m_selection; }
  bool recruitable() const { return m_recruitable; }
  static constexpr std::string_view BANNER_KEY = "clanBanner";

 private:
  using DisplayObjectPtr = platform::display::DisplayObjectPtr;

  // Sends a FriendService or CharacterService call with the character's id and session key first; the reply
  // reaches `onOk` only with status 1, otherwise refused() tells it.
  void send(const std::string& name, std::vector<platform::Value> more,
            std::function<void(const platform::Value&)> onOk);
  // The friends' one way of telling a refusal: its result, or "Unknown Error", as a message.
  void refused(const Reply& reply);
  void reloadFriends();
  void sendList(int page);

  // The page figures the server sent, the list shown and its page text written.
  void showPage(const char* list, int current, int total);
  // The slots of a list: each hidden, then those the page's entries fill shown with their entry, and handed with
  // its id to the list's own drawer (wired through a wiring made fresh for the list).
  using SlotDrawer = std::function<void(Wiring& wiring, const DisplayObjectPtr& slot, int n,
                                        const platform::Value& entry, int64_t id)>;
  void drawSlots(const std::string& slotName, int slots, const platform::Value& entries, const char* wiringName,
                 const SlotDrawer& drawSlot);
  void drawFriends(const platform::Value& reply);
  void drawRequests(const platform::Value& reply);
  void drawRecommendations(const platform::Value& reply);
  void drawHead(const DisplayObjectPtr& owner, const platform::Value& sets);
  void drawEntry(const DisplayObjectPtr& slot, const platform::Value& entry);
  void tintFrame(const DisplayObjectPtr& slot, const platform::Value& id);
  void hidePages();

  void openOptions(int slot, int64_t id);
  void closeOptions();
  void openProfile(int64_t id, bool skillsHidden);

  void enterSelectMode();
  void toggleEntry(int slot, int64_t id);
  void toggleAll();
  void updateSelectAll();
  void removeSelected();
  void cancelSelect();
  void confirmUnfriendAll();

  void search();
  void openAddFriend();
  void findPlayer();
  void drawCard(const platform::Value& card);
  void drawTalents(const DisplayObjectPtr& content, const platform::Value& data);
  void loadBanner(const DisplayObjectPtr& content, const platform::Value& clan);

  void toggleRecruitable();
  void toggleKeepRecruits();
  void recruit(int64_t id);
  void removeRecruits();
  void setRemoveRecruitButton();
  void startFriendBattle();
  void onBattleStarted(const platform::Value& reply);

  void teardown() override;
  // A list reply the screen cannot use: the player is told, nothing changes.
  void refuse(const std::string& why);

  std::string m_tab { "allfriend" };
  int m_page { 1 }, m_totalPage { 1 };
  int m_totalFriends { 0 }, m_limitFriends { 0 }, m_totalRequests { 0 };
  bool m_recruitable { true };
  int64_t m_selectedFriendId { 0 };
  int m_selectedIndex { -1 }, m_selectedDepth { -1 };
  bool m_selectMode { false };
  std::vector<int64_t> m_selection;
  platform::Value m_friends, m_requests, m_recommendations, m_card;
  std::vector<std::shared_ptr<OutfitManager>> m_heads;
  // The screen's own loader queue (the found player's clan banner) and its listener of the banner's arrival.
  std::shared_ptr<platform::LoaderQueue> m_queue;
  uint64_t m_bannerListener { 0 };
  // The rows of each list and the option menu, wired anew each time they are drawn.
  Wirings m_wirings { *this };
};

}  // namespace dw

#pragma once
// The clan hall's join requests and invitations, a child of the hall opened by its invite button (master and elder):
// the requests that players sent to the clan, 8 a page with the page count from the reply's `total`, each answered
// by accepting it or rejecting it (or all of them) after a confirmation that stays open until an answer succeeds;
// a success reloads the list 1000 ms later and redraws the hall's general tab and the clan village from the records
// they hold. The invite box looks a character up by the id typed ("CharacterService.getInfo"), shows its card with
// its hair and face, and sends the clan's invitation to it. Closing the popup, by either close button or with the
// hall, cancels a pending reload; replies that come afterwards change nothing.
//
// Art: "Panels.ClanMemberRequest" (fixtures/art/ClanHall.cpp); confirmations are the shell's "Confirmation".
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "clan/ClanPopup.h"

namespace dw {

class ClanHall;

class ClanMemberRequest : public ClanPopup {
 public:
  static constexpr std::string_view NAME = "Panels.ClanMemberRequest";
  static constexpr int ROWS = 8;
  static constexpr int64_t RELOAD_MS = 1000;
  static constexpr std::string_view SELECT_FIRST = "Please select a member first!";
  static constexpr std::string_view NOT_FOUND = "Character not found";

  ClanMemberRequest(main& shell, ClanVillage* village, ClanHall& hall);

  // The page count of a list of `total` requests.
  static int pagesOf(int64_t total);

  const platform::Value& members() const { return m_members; }
  int currentPage() const { return m_page; }
  int totalPage() const { return m_pages; }
  // The index of the chosen request in the list, -1 when none is chosen.
  int selectedIndex() const { return m_selected; }
  // The character the last successful search found ("" before one).
  const std::string& foundCharId() const { return m_charId; }
  bool reloadPending() const { return !m_reloads.empty(); }
  void close();

 protected:
  void teardown() override;

 private:
  enum class Answer { Accept, Reject, RejectAll };
  void getMembersTable();
  void displayMembers();
  void hideRows();
  void selectMember(int row);
  void changePage(int step);
  void askToAnswer(Answer answer);
  void send(Answer answer, const platform::Value& charId);
  void onAnswered(Answer answer);
  void openInviteBox();
  void searchCharacter();
  void searchCallback(const platform::Value& reply);
  void loadPart(const std::string& id, const std::string& part);
  void sendInvite();

  std::weak_ptr<ClanHall> m_hall;
  platform::Value m_members = platform::Value::array();
  int m_page { 0 }, m_pages { 0 };
  int m_selectedRow { -1 }, m_selected { -1 };
  std::string m_charId;
  platform::Value m_charData, m_charSets;
  // Every success arms a reload of its own.
  std::vector<uint64_t> m_reloads;
};

}  // namespace dw

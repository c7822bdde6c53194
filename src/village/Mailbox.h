#pragma once
// The mailbox "Panels.Mailbox": the character's mail as the server keeps it, four to a page, and the view of one
// mail with its title, sender, date, body and its action: accept a friend request (kind 2), accept an invitation
// (kinds 3 and 6), show the attached rewards (kind 4) or claim them (kind 5, while unclaimed). Under the list, claim
// all and delete all ask for a confirmation first. Every call goes to "MailService.executeService" with the
// sub-command and its own argument list (char_id, sessionkey and the mail's id where there is one).
//
// What a caller may rely on:
// - Nothing of a mail is changed locally: every return to the list fetches it again, and a list reply puts the
//   page back to 1.
// - Opening any mail clears the record's unread-mail flag and asks the HUD to redraw its mail badge.
// - Claimed rewards, one mail's or all, are added to the record and the HUD's balances are redrawn.
// - A delete the server refuses is never reported as done: its text, or else the error screen, says so.
// - Body links open in the browser; an address written without a web scheme opens as https.
//
// Art (fixtures/art/Mailbox.cpp): a clip of two frames, 1 the list and 2 the mail view; the view's `actionHolder`
// shows an invitation on frame 1 and a friend request on frame 2 (each with btn_acceptinvite), and on frame 5 the
// reward slots rewardIcon_0..rewardIcon_12, each with amountTxt and iconMc holding ownedTxt, amtTxt, rewardIcon and
// skillIcon. The parts table in Mailbox.cpp lists the rest.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "components/Pager.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"
#include "shell/ScreenView.h"

namespace dw {

class Mailbox : public Screen {
 public:
  static constexpr std::string_view NAME = "Panels.Mailbox";
  static constexpr std::string_view SERVICE = "MailService.executeService";
  static constexpr int ROWS = 4;
  static constexpr int REWARD_SLOTS = 13;
  // The most mails one list may bring; a longer list is refused.
  static constexpr size_t MOST_MAILS = 10000;
  static constexpr std::string_view DELETED = "Mail has been deleted!";
  static constexpr std::string_view OWNED = "Owned";

  // Mail kinds.
  static constexpr int FRIEND_REQUEST = 2, INVITATION = 3, REWARDS_SHOWN = 4, REWARDS_TO_CLAIM = 5, INVITATION_2 = 6;

  struct Mail {
    platform::Value key;  // the mail's id as the server sent it, sent back in every call about it
    std::string id, title, sender, date, body, rewards;
    int type { 0 };
    bool claimed { false };
    bool viewed { false };
  };
  // One reward entry: the id before ":", the count after it (0 when none).
  struct RewardEntry {
    std::string id;
    std::string countText;
    int count { 0 };
  };

  Mailbox(main& shell, const platform::Value& argument = nullptr);

  // The entries of a mail's rewards, at most the slots' number.
  static std::vector<RewardEntry> rewardEntries(std::string_view rewards);
  // The address a body link opens: https in front of one without a web scheme.
  static std::string linkAddress(std::string_view text);

  void getMails();
  void changePage(bool next);
  void openMailInfo(int row);
  void claimRewards();
  void confirmationMessage(std::string_view verb);
  void deleteMail();
  void acceptAction();
  void openLink(std::string_view text);
  void backToMails();
  void onClose() { destroy(); }

  const std::vector<Mail>& mails() const { return m_mails; }
  int page() const { return m_pager.page(); }
  int totalPages() const { return m_pager.pages(); }
  const Mail* currentMail() const { return m_hasCurrent ? &m_current : nullptr; }

 private:
  using Args = std::vector<platform::Value>;
  // The sub-command with the mail's id when withMail; onRefused answers a refusal itself (null: it is told).
  void send(std::string_view command, bool withMail, void (Mailbox::*onOk)(const Reply&),
            void (Mailbox::*onRefused)(const Reply&), bool withCover);
  void showFrame(int frame);
  void wireRows();
  void addButtonListeners();
  void updatePageText();
  void setDisplay();
  void drawRow(int row, std::optional<size_t> mail);
  void displayRewardIcons();
  // The rewards granted and the HUD redrawn; a list out of range changes nothing, is told and gives false.
  bool applyRewards(const platform::Value& rewards);
  void onGetMails(const Reply& reply);
  void onClaimMailRewards(const Reply& reply);
  void claimAllResponse(const Reply& reply);
  void onResponse(const Reply& reply);
  void onDeleteMail(const Reply& reply);
  void onAccepted(const Reply& reply);

  std::vector<Mail> m_mails;
  Pager m_pager { ROWS };
  Mail m_current;
  bool m_hasCurrent { false };
  // The accept button of the mail shown: a fresh view answers one press.
  Wirings m_wirings { *this };
};

}  // namespace dw

/*
 * Runs a two-state panel: a list page fed by a pager, and the view of one mail copied out of that
 * list. The constructor wires the list and asks for the mails; a reply that passes its checks
 * replaces m_mails and restarts the pager, whose drawn hook repaints the rows and the page label.
 * Pressing a row copies its mail into m_current, and the claim, delete and accept calls take their
 * key from that copy, so a mail must be opened before they run. Their replies lead back to the
 * list through backToMails, except a refused claim, which leaves the mail on view.
 */
#include "village/Mailbox.h"

#include <algorithm>

#include "Storage/Character.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "platform/browser/Browser.h"
#include "platform/display/Event.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/log/Log.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"
#include "village/HUD.h"

namespace dw {

using platform::display::TextEvent;

DW_REGISTER_SCREEN(Mailbox::NAME, Mailbox);

namespace {

// clang-format off
constexpr Screen::Part PARTS[] = {
  { "btn_close", Screen::Object, Screen::REQUIRED },
  { "listMc", Screen::Clip, Screen::REQUIRED },
  { "listMc.mail_0", Screen::Holder, Screen::REQUIRED },
  { "listMc.mail_1", Screen::Holder, Screen::REQUIRED },
  { "listMc.mail_2", Screen::Holder, Screen::REQUIRED },
  { "listMc.mail_3", Screen::Holder, Screen::REQUIRED },
  { "listMc.btn_prev", Screen::Object, Screen::REQUIRED },
  { "listMc.btn_next", Screen::Object, Screen::REQUIRED },
  { "listMc.txt_page", Screen::Text, Screen::REQUIRED },
  { "listMc.btn_claim", Screen::Object, Screen::REQUIRED },
  { "listMc.btn_delete", Screen::Object, Screen::REQUIRED },
  { "contentMc", Screen::Clip, Screen::REQUIRED },
  { "contentMc.titleTxt", Screen::Text, Screen::REQUIRED },
  { "contentMc.senderTxt", Screen::Text, Screen::REQUIRED },
  { "contentMc.dateTxt", Screen::Text, Screen::REQUIRED },
  { "contentMc.bodyTxt", Screen::Text, Screen::REQUIRED },
  { "contentMc.backBtn", Screen::Object, Screen::REQUIRED },
  { "contentMc.deleteBtn", Screen::Object, Screen::REQUIRED },
  { "contentMc.btn_claim", Screen::Object, Screen::REQUIRED },
  { "contentMc.actionHolder", Screen::Clip, Screen::REQUIRED },
};
// clang-format on
DW_REGISTER_PARTS(Mailbox::NAME, PARTS);

const std::string ROW_NAMES[Mailbox::ROWS] = { "listMc.mail_0", "listMc.mail_1", "listMc.mail_2", "listMc.mail_3" };

// The action part's frames.
constexpr int ACTION_INVITATION = 1, ACTION_FRIEND = 2, ACTION_REWARDS = 5;

// The id is read twice: as the untouched value that goes back to the server, so that its type
// survives the round trip, and as text. The claimed and viewed marks come as numbers, and anything
// but 0 counts as set.
Mailbox::Mail mailOf(const Value& row) {
  Mailbox::Mail m;
  m.key = platform::at(row, "mail_id");
  m.id = platform::getString(row, "mail_id");
  m.title = platform::getString(row, "mail_title");
  m.sender = platform::getString(row, "mail_sender");
  m.date = platform::getString(row, "sent_date");
  m.body = platform::getString(row, "mail_body");
  m.rewards = platform::getString(row, "mail_rewards");
  m.type = platform::getInt(row, "mail_type");
  m.claimed = platform::getInt(row, "mail_claimed") != 0;
  m.viewed = platform::getInt(row, "mail_viewed") != 0;
  return m;
}

}  // namespace

Mailbox::Mailbox(main& shell, const Value&) : Screen(shell, NAME, PARTS) {
  showFrame(1);
  wire("btn_close", [this] { onClose(); });
  addButtonListeners();
  // The rows stay hidden until a list has arrived, so the art's own sample texts cannot pass for
  // mail.
  for (const std::string& row : ROW_NAMES) part(row)->setVisible(false);
  wireRows();
  // This hook is the one place that repaints the rows and the page label. It is attached before
  // the first show so that even the empty list is drawn through it.
  m_pager.attach(*this, { .drawn = [this] {
    setDisplay();
    updatePageText();
  } });
  m_pager.show(0);
  getMails();
}

// --- static rules ------------------------------------------------------------------------------------------------

std::vector<Mailbox::RewardEntry> Mailbox::rewardEntries(std::string_view rewards) {
  // Splits on commas first and on the first colon of each piece second. "a:2,b" gives id "a" with
  // text "2" and count 2, then id "b" with an empty text and count 0. Reading stops once
  // REWARD_SLOTS entries are held.
  std::vector<RewardEntry> out;
  if (rewards.empty()) return out;
  size_t start = 0;
  while (start <= rewards.size() && static_cast<int>(out.size()) < REWARD_SLOTS) {
    const size_t comma = rewards.find(',', start);
    const std::string_view entry =
        rewards.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    const size_t colon = entry.find(':');
    RewardEntry e;
    // Without a colon the position is npos, and substr then takes the whole piece as the id.
    e.id = std::string(entry.substr(0, colon));
    if (colon != std::string_view::npos) {
      e.countText = std::string(entry.substr(colon + 1));
      e.count = platform::parseInt(e.countText);
    }
    out.push_back(std::move(e));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

// Eight characters are enough to recognise the longer scheme. Only this short copy is lowered for
// the test, so a scheme in capitals is accepted and the text goes back with its case untouched.
std::string Mailbox::linkAddress(std::string_view text) {
  std::string lower(text.substr(0, 8));
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  if (lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0) return std::string(text);
  return "https://" + std::string(text);
}

// --- the list ----------------------------------------------------------------------------------------------------

void Mailbox::showFrame(int frame) {
  // The two parts are switched by hand besides the frame, so the list and the mail never show
  // together even when the art is not a MovieClip and has no frame to move to.
  if (auto clip = std::dynamic_pointer_cast<MovieClip>(art())) clip->gotoAndStop(frame);
  part("listMc")->setVisible(frame == 1);
  part("contentMc")->setVisible(frame == 2);
}

void Mailbox::wireRows() {
  // The row number is captured by value, so each handler keeps its own number after the loop has
  // moved on.
  for (int r = 0; r < ROWS; ++r) wire(ROW_NAMES[r], [this, r] { openMailInfo(r); });
}

void Mailbox::addButtonListeners() {
  wire("listMc.btn_prev", [this] { changePage(false); });
  wire("listMc.btn_next", [this] { changePage(true); });
  wire("listMc.btn_claim", [this] { confirmationMessage("claim"); });
  wire("listMc.btn_delete", [this] { confirmationMessage("delete"); });
}

// Builds the argument list as the sub-command, followed by the open mail's key when withMail is
// set. The key is copied at this moment, so opening another mail later does not change a call
// already on its way. A null onRefused leaves the refusal to the call's default answer.
void Mailbox::send(std::string_view command, bool withMail, void (Mailbox::*onOk)(const Reply&),
                   void (Mailbox::*onRefused)(const Reply&), bool withCover) {
  Value args = Value::array({ std::string(command) });
  if (withMail) args.push_back(m_current.key);
  Call how { .cover = withCover, .session = Session::InCommand };
  if (onRefused) how.refused = [this, onRefused](const Reply& r) { (this->*onRefused)(r); };
  call(
      std::string(SERVICE), std::move(args), [this, onOk](const Reply& r) { (this->*onOk)(r); }, std::move(how));
}

void Mailbox::getMails() { send("getMails", false, &Mailbox::onGetMails, nullptr, true); }

void Mailbox::onGetMails(const Reply& r) {
  if (!r["mails"].is_array()) {
    // The list shown stays; the player learns the fetch failed.
    shell().getError(r.error());
    return;
  }
  // The whole list is read, and each reward count checked, before the list shown is replaced.
  const Typed<std::vector<Mail>> read = r.read([](Figures& f) {
    std::vector<Mail> mails;
    for (const Value& row : f.list("mails", MOST_MAILS)) {
      // A row that is not an object is skipped and the rest of the list is still taken.
      if (!row.is_object()) continue;
      Mail mail = mailOf(row);
      // An entry without a count text has no figure to check. One count out of range refuses the
      // list as a whole, and the list on show then stays as it was.
      for (const RewardEntry& entry : rewardEntries(mail.rewards))
        if (!entry.countText.empty()) f.of(Value(entry.countText), "reward count", range::count);
      mails.push_back(std::move(mail));
    }
    return mails;
  });
  if (!read) {
    platform::Log::warning("mailbox: the mail list was refused: " + read.refusal());
    shell().showMessage(read.refusal());
    return;
  }
  // The mails must be in place before the pager is shown, because its drawn hook reads m_mails by
  // index at once.
  m_mails = *read;
  m_pager.show(m_mails.size());
}

void Mailbox::updatePageText() { part<TextField>("listMc.txt_page")->setText(m_pager.label()); }

void Mailbox::setDisplay() {
  for (int r = 0; r < ROWS; ++r) drawRow(r, m_pager.row(r));
}

void Mailbox::changePage(bool next) { m_pager.step(next); }

// An empty index means the page has no mail for this row. With 6 mails, page 2 fills rows 0 and 1
// with mails 4 and 5 and hides rows 2 and 3.
void Mailbox::drawRow(int r, std::optional<size_t> i) {
  auto row = part<DisplayObjectContainer>(ROW_NAMES[r]);
  row->setVisible(i.has_value());
  if (!i) return;
  const Mail& mail = m_mails[*i];
  text(row, "titleTxt", mail.title);
  text(row, "senderTxt", mail.sender);
  text(row, "dateTxt", mail.date);
  show(row, "new_mc", !mail.viewed);
}

// --- one mail ----------------------------------------------------------------------------------------------------

void Mailbox::openMailInfo(int row) {
  // The row counts within the page, so the pager turns it into an index of the whole list. A press
  // on a row without a mail does nothing.
  const std::optional<size_t> i = m_pager.row(row);
  if (!i) return;
  // A copy, not a reference: a list reply may replace m_mails while this mail is still on view.
  m_current = m_mails[*i];
  m_hasCurrent = true;
  // Marks the mail read on the server; the reply tells nothing the screen needs.
  call(std::string(SERVICE), Value::array({ "openMail", m_current.key }), nullptr,
       Call { .cover = false, .session = Session::InCommand, .refused = [](const Reply&) {} });

  showFrame(2);
  wire("contentMc.backBtn", [this] { backToMails(); });
  wire("contentMc.deleteBtn", [this] { deleteMail(); });
  events().addListener(part("contentMc.bodyTxt"), TextEvent::LINK, [this](Event& e) {
    if (auto* link = dynamic_cast<TextEvent*>(&e)) openLink(link->text);
  });
  part<TextField>("contentMc.titleTxt")->setText(m_current.title);
  part<TextField>("contentMc.senderTxt")->setText(m_current.sender);
  part<TextField>("contentMc.dateTxt")->setText(m_current.date);
  part<TextField>("contentMc.bodyTxt")->setHtmlText(m_current.body);
  // The same button serves each mail in turn, so it is hidden first and comes back only for an
  // unclaimed mail of kind REWARDS_TO_CLAIM.
  part("contentMc.btn_claim")->setVisible(false);

  auto action = part<MovieClip>("contentMc.actionHolder");
  action->setVisible(true);
  switch (m_current.type) {
    case FRIEND_REQUEST:
    case INVITATION:
    case INVITATION_2: {
      // Both invitation kinds share one frame; the accept button is looked up after the frame
      // change because it belongs to the frame shown.
      action->gotoAndStop(m_current.type == FRIEND_REQUEST ? ACTION_FRIEND : ACTION_INVITATION);
      auto accept = action->getChildByName("btn_acceptinvite");
      m_wirings.fresh("accept").wire(accept, [this] { acceptAction(); });
      break;
    }
    case REWARDS_SHOWN:
    case REWARDS_TO_CLAIM:
      action->gotoAndStop(ACTION_REWARDS);
      displayRewardIcons();
      if (m_current.type == REWARDS_TO_CLAIM && !m_current.claimed) {
        part("contentMc.btn_claim")->setVisible(true);
        wire("contentMc.btn_claim", [this] { claimRewards(); });
      }
      break;
    // A mail of another kind, such as type 0, has nothing to act on and shows only its texts.
    default: action->setVisible(false); break;
  }

  Character::has_notification = false;
  if (auto* hud = dynamic_cast<HUD*>(shell().HUD.get())) hud->checkNotification();
}

void Mailbox::displayRewardIcons() {
  auto action = part<MovieClip>("contentMc.actionHolder");
  const std::vector<RewardEntry> entries = rewardEntries(m_current.rewards);
  // Runs over every slot and not just the entries: with 2 rewards, slots 2 to 12 have to be
  // hidden, since an earlier mail may have left them showing.
  for (int s = 0; s < REWARD_SLOTS; ++s) {
    auto slot = action->getChild<DisplayObjectContainer>("rewardIcon_" + std::to_string(s));
    if (!slot) continue;
    if (s >= static_cast<int>(entries.size())) {
      slot->setVisible(false);
      continue;
    }
    const RewardEntry& entry = entries[static_cast<size_t>(s)];
    slot->setVisible(true);
    show(slot, "amountTxt", false);
    auto icon = slot->getChild<DisplayObjectContainer>("iconMc");
    if (!icon) continue;
    show(icon, "ownedTxt", false);
    // A currency's icon writes its own amount; the slot's strip shows only a count.
    text(icon, "amtTxt", entry.count > 0 ? "x" + entry.countText : "");
    show(icon, "amtTxt", entry.count > 0);
    // The id may name a skill or an item, so both are asked before the owned mark is put on.
    if (Character::hasSkill(entry.id) > 0 || Character::isItemOwned(entry.id)) {
      text(icon, "ownedTxt", OWNED);
      show(icon, "ownedTxt", true);
    }
    Tolvenhart::loadItemIcon(icon, entry.id);
  }
}

void Mailbox::openLink(std::string_view text) {
  const std::string address = linkAddress(text);
  if (!platform::Browser::current().open(address)) platform::Log::warning("mail link not opened: " + address);
}

// The record's balances redraw the HUD as the rewards are written.
bool Mailbox::applyRewards(const Value& rewards) {
  // An empty text from addRewards means the rewards went in; any other text is the reason they did
  // not, and the player is shown it.
  if (const std::string refusal = Character::addRewards(rewards); !refusal.empty()) {
    shell().showMessage(refusal);
    return false;
  }
  return true;
}

void Mailbox::claimRewards() {
  // One handler serves both outcomes, because it tells success from refusal by the reply's own
  // status.
  send("claimReward", true, &Mailbox::onClaimMailRewards, &Mailbox::onClaimMailRewards, true);
}

void Mailbox::onClaimMailRewards(const Reply& reply) {
  if (reply.ok()) {
    // Empties the picture holders before the view is left. A reward's picture may sit in the item
    // holder or the skill holder, so both are tried, and a path that does not exist is passed
    // over.
    auto action = part<MovieClip>("contentMc.actionHolder");
    for (int s = 0; s < REWARD_SLOTS; ++s)
      if (auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(
              action->getChildByPath("rewardIcon_" + std::to_string(s) + ".iconMc")))
        for (const char* picture : { "rewardIcon.iconHolder", "skillIcon.iconHolder" })
          if (auto place = std::dynamic_pointer_cast<DisplayObjectContainer>(holder->getChildByPath(picture)))
            GF::removeAllChild(place.get());
    // The reward popup follows only when the record took the rewards; the return to the list
    // happens either way, as the reply was a success.
    if (applyRewards(reply["rewards"])) shell().giveReward(1, reply["rewards"]);
    backToMails();
  } else if (reply.is(0)) {
    // Status 0 goes to the error screen and every other refusal shows its message. Neither leaves
    // the mail.
    shell().getError(reply.error());
  } else {
    shell().getNotice(reply.message());
  }
}

void Mailbox::deleteMail() { send("deleteMail", true, &Mailbox::onDeleteMail, &Mailbox::onDeleteMail, true); }

void Mailbox::onDeleteMail(const Reply& reply) {
  // A non-null "result" decides first, whatever the status, and the server's own message is shown.
  // Without one, the status chooses between the fixed text and the error screen.
  if (reply.has("result") && !reply["result"].is_null())
    shell().getNotice(reply.message());
  else if (reply.ok())
    shell().getNotice(DELETED);
  else
    shell().getError(reply.error());
  backToMails();
}

void Mailbox::acceptAction() {
  // Dropped before the call goes out, so a second quick press cannot send the acceptance twice.
  m_wirings.drop("accept");
  const bool friendRequest = m_current.type == FRIEND_REQUEST;
  send(friendRequest ? "acceptFriendRequest" : "acceptInvitation", true, &Mailbox::onAccepted, &Mailbox::onAccepted,
       true);
}

void Mailbox::onAccepted(const Reply& reply) {
  shell().getNotice(reply.message());
  backToMails();
}

// The old rows are visible again at once and stay until the reply to getMails redraws them.
void Mailbox::backToMails() {
  showFrame(1);
  wireRows();
  getMails();
  addButtonListeners();
}

// --- claim all and delete all ------------------------------------------------------------------------------------

void Mailbox::confirmationMessage(std::string_view verb) {
  // The choice is kept as a bool because verb is only a view, and its text may be gone when the
  // player answers. Any verb but "claim" takes the delete branch.
  const bool claim = verb == "claim";
  confirm("Are you sure that you want to " + std::string(verb) + " all mail that contain rewards?", [this, claim] {
    if (claim)
      send("claimAllRewards", false, &Mailbox::claimAllResponse, nullptr, false);
    else
      send("deleteAllMails", false, &Mailbox::onResponse, nullptr, false);
  });
}

void Mailbox::claimAllResponse(const Reply& reply) {
  const Value& rewards = reply["rewards"];
  // A null, an empty text and an empty array all mean that nothing was paid. In those cases the
  // record and the popup are left out, but the message is still shown.
  const bool granted =
      !rewards.is_null() && platform::toString(rewards) != "" && !(rewards.is_array() && rewards.empty());
  if (granted && applyRewards(rewards)) shell().giveReward(1, rewards);
  shell().showMessage(reply.message());
  backToMails();
}

void Mailbox::onResponse(const Reply&) { backToMails(); }

}  // namespace dw

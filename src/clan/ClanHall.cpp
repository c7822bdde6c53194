/*
 * Drives the clan's main popup: four tabs, and boxes for management, leaving, gifts and season
 * rewards. Tab changes pass through displayTab, which resets the view and calls the chosen tab's
 * filler; the general and announcement tabs draw from clan_data, while members and history are
 * fetched first. Actions go out through serve, and their answers update the records and redraw
 * what they touch. The popups opened from here share clan_data, and keep replaces it together with
 * char_data after a fetch. Closing fetches the season, then the clan data, then loads the village
 * panel and destroys the hall; code that destroys the hall from inside an answer first takes a
 * shared pointer to it.
 */
#include "clan/ClanHall.h"

#include <algorithm>
#include <cmath>

#include "Managers/OutfitManager.h"
#include "Storage/Character.h"
#include "clan/ClanDonation.h"
#include "clan/ClanLogoSelection.h"
#include "clan/ClanMemberRequest.h"
#include "clan/ClanUpgrade.h"
#include "clan/ClanVillage.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/HistoryText.h"
#include "com/utils/HtmlText.h"
#include "components/LinkMenu.h"
#include "net/Clan.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "profile/UI_Friend_Profile.h"
#include "shell/Confirmation.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

namespace {

// clang-format off
constexpr Screen::Part PARTS[] = {
  { "btn_general", Screen::Clip, Screen::REQUIRED },
  { "btn_announcement", Screen::Clip, Screen::REQUIRED },
  { "btn_members", Screen::Clip, Screen::REQUIRED },
  { "btn_history", Screen::Clip, Screen::REQUIRED },
  { "btn_close", Screen::Object, Screen::REQUIRED },
  { "btn_reward", Screen::Object, Screen::OPTIONAL },
  { "rewardMc", Screen::Clip, Screen::OPTIONAL },
  { "clanLogoHolder", Screen::Holder, Screen::REQUIRED },
  { "generalMC", Screen::Holder, Screen::REQUIRED },
  { "generalMC.clan_name", Screen::Text, Screen::REQUIRED },
  { "generalMC.clan_id", Screen::Text, Screen::REQUIRED },
  { "generalMC.clan_master", Screen::Text, Screen::REQUIRED },
  { "generalMC.clan_elder", Screen::Text, Screen::REQUIRED },
  { "generalMC.clan_tokens", Screen::Text, Screen::REQUIRED },
  { "generalMC.clan_golds", Screen::Text, Screen::REQUIRED },
  { "generalMC.ramenmc", Screen::Clip, Screen::REQUIRED },
  { "generalMC.ramenlvl", Screen::Text, Screen::REQUIRED },
  { "generalMC.ramendesc", Screen::Text, Screen::REQUIRED },
  { "generalMC.hotspringmc", Screen::Clip, Screen::REQUIRED },
  { "generalMC.hotspringlvl", Screen::Text, Screen::REQUIRED },
  { "generalMC.hotspringdesc", Screen::Text, Screen::REQUIRED },
  { "generalMC.templemc", Screen::Clip, Screen::REQUIRED },
  { "generalMC.templelvl", Screen::Text, Screen::REQUIRED },
  { "generalMC.templedesc", Screen::Text, Screen::REQUIRED },
  { "generalMC.traininghallmc", Screen::Clip, Screen::REQUIRED },
  { "generalMC.traininghalllvl", Screen::Text, Screen::REQUIRED },
  { "generalMC.traininghalldesc", Screen::Text, Screen::REQUIRED },
  { "generalMC.btn_invite", Screen::Object, Screen::REQUIRED },
  { "generalMC.btn_quit", Screen::Object, Screen::REQUIRED },
  { "generalMC.btn_gold", Screen::Object, Screen::REQUIRED },
  { "generalMC.btn_token", Screen::Object, Screen::REQUIRED },
  { "generalMC.btn_manage", Screen::Object, Screen::REQUIRED },
  { "announcementMC", Screen::Holder, Screen::REQUIRED },
  { "announcementMC.announcementTxt", Screen::Text, Screen::REQUIRED },
  { "announcementMC.btn_save", Screen::Object, Screen::REQUIRED },
  { "announcementMC.btn_publish", Screen::Object, Screen::REQUIRED },
  { "historyMC", Screen::Holder, Screen::REQUIRED },
  { "historyMC.historyTxt", Screen::Text, Screen::REQUIRED },
  { "historyMC.btn_next", Screen::Object, Screen::REQUIRED },
  { "historyMC.btn_prev", Screen::Object, Screen::REQUIRED },
  { "membersMC", Screen::Holder, Screen::REQUIRED },
  { "membersMC.txt_total_members", Screen::Text, Screen::REQUIRED },
  { "membersMC.txt_page", Screen::Text, Screen::REQUIRED },
  { "membersMC.btn_next", Screen::Object, Screen::REQUIRED },
  { "membersMC.btn_prev", Screen::Object, Screen::REQUIRED },
  { "membersMC.btn_remove", Screen::Object, Screen::REQUIRED },
  { "membersMC.btn_promote", Screen::Object, Screen::REQUIRED },
  { "membersMC.btn_profile", Screen::Object, Screen::REQUIRED },
  { "membersMC.btn_demote", Screen::Object, Screen::OPTIONAL },
  { "membersMC.btn_send", Screen::Object, Screen::OPTIONAL },
  { "clanManagementMC", Screen::Holder, Screen::REQUIRED },
  { "clanManagementMC.btn_renameClan", Screen::Object, Screen::REQUIRED },
  { "clanManagementMC.btn_swapMaster", Screen::Object, Screen::REQUIRED },
  { "clanManagementMC.btn_increaseMember", Screen::Object, Screen::REQUIRED },
  { "clanManagementMC.btn_changeBanner", Screen::Object, Screen::REQUIRED },
  { "clanManagementMC.btn_close", Screen::Object, Screen::REQUIRED },
  { "clanManagementMC.clanRenameMC", Screen::Holder, Screen::REQUIRED },
  { "clanManagementMC.clanRenameMC.warningTxt", Screen::Text, Screen::REQUIRED },
  { "clanManagementMC.clanRenameMC.nameTxt", Screen::Text, Screen::REQUIRED },
  { "clanManagementMC.clanRenameMC.btn_close", Screen::Object, Screen::REQUIRED },
  { "clanManagementMC.clanRenameMC.btn_confirm", Screen::Object, Screen::REQUIRED },
  { "quitMC", Screen::Holder, Screen::REQUIRED },
  { "quitMC.titleTxt", Screen::Text, Screen::REQUIRED },
  { "quitMC.warningTxt", Screen::Text, Screen::REQUIRED },
  { "quitMC.quitTxt", Screen::Text, Screen::REQUIRED },
  { "quitMC.btn_close", Screen::Object, Screen::REQUIRED },
  { "quitMC.btn_confirm", Screen::Object, Screen::REQUIRED },
  { "sendOnigiriMC", Screen::Holder, Screen::OPTIONAL },
  { "sendOnigiriMC.member_name", Screen::Text, Screen::OPTIONAL },
  { "sendOnigiriMC.onigiri_limit", Screen::Text, Screen::OPTIONAL },
  { "sendOnigiriMC.char_tokens", Screen::Text, Screen::OPTIONAL },
  { "sendOnigiriMC.tax", Screen::Text, Screen::OPTIONAL },
  { "sendOnigiriMC.numTxt", Screen::Text, Screen::OPTIONAL },
  { "sendOnigiriMC.tokenCost", Screen::Text, Screen::OPTIONAL },
  { "sendOnigiriMC.btn_close", Screen::Object, Screen::OPTIONAL },
  { "sendOnigiriMC.btnNext", Screen::Object, Screen::OPTIONAL },
  { "sendOnigiriMC.btnPrev", Screen::Object, Screen::OPTIONAL },
  { "sendOnigiriMC.btn_send", Screen::Object, Screen::OPTIONAL },
};
// clang-format on
DW_REGISTER_PARTS(ClanHall::NAME, PARTS);

// These names serve twice: with "btn_" in front they name the tab buttons, and displayTab compares
// against them to pick a filler. A new tab needs an entry here, a clip in TAB_CLIPS and a branch
// there.
constexpr const char* TABS[] = { "general", "announcement", "members", "history" };
constexpr const char* TAB_CLIPS[] = { "generalMC", "announcementMC", "membersMC", "historyMC" };
// The order matters: the index is also the building number passed to clan::level and the first
// index of ClanUpgrade::EFFECTS.
constexpr const char* BUILDING_PARTS[] = { "ramen", "hotspring", "temple", "traininghall" };
constexpr int HISTORY_LINES = 10;
// The rate is a factor on the cost and not a percentage: 0.1 adds a tenth, and the upper bound of
// 10 would add ten times the cost.
constexpr Range TAX_RATE { "tax rate", 0, 10, false };
constexpr const char* STOCK_ICONS[] = { "skill_6001", "wpn_6004", "back_6001" };

std::string tabButton(std::string_view tab) { return "btn_" + std::string(tab); }

// Cuts off a fraction for display, so 7.8 reads "7"; a value that is not finite reads "0".
std::string whole(const Value& v) {
  const double n = platform::toNumber(v);
  return platform::numberToString(std::isfinite(n) ? std::trunc(n) : 0);
}

// A figure of the reward record as an integer, or the default when the field is absent or null.
int64_t figureOr(const Value& rewards, std::string_view key, int64_t fallback) {
  const Value& v = platform::at(rewards, key);
  // The fallback stands in for a missing figure, not for a bad one: a field that is present but
  // gives no finite number becomes 0.
  if (v.is_null()) return fallback;
  const double n = platform::toNumber(v);
  return std::isfinite(n) ? static_cast<int64_t>(std::trunc(n)) : 0;
}

// The text after the first ":" of a reward id, followed by "x"; "" without one; the default when absent.
std::string amountOr(const Value& rewards, std::string_view key, std::string_view fallback) {
  const Value& v = platform::at(rewards, key);
  if (v.is_null()) return std::string(fallback);
  const std::string id = platform::toString(v);
  // An id ending in ":25" gives "25x". An id without a colon gives an empty text, so the label
  // stays blank and does not fall back to the default.
  const auto colon = id.find(':');
  return colon == std::string::npos ? "" : id.substr(colon + 1) + "x";
}

// The missing elder is recognised by a null name. setLeaders shows "-" for it and swapMaster
// refuses to go on.
bool noElder(const Value& clan) { return platform::at(clan, "elder_name").is_null(); }

}  // namespace

// --- rules ---------------------------------------------------------------------------------------------------------

std::string ClanHall::historyNewestFirst(std::string_view text) {
  // A text without the separator holds nothing to reorder and is passed on unchanged.
  if (text.find(history::SEPARATOR) == std::string_view::npos) return std::string(text);
  return history::newestFirst(text);
}

// Commas go in from the right, so an insertion does not shift the positions still to come: 1234567
// becomes "1234,567" and then "1,234,567". The sign is left off until the end, otherwise -123456
// would come out as "-,123,456".
std::string ClanHall::grouped(int64_t figure) {
  std::string digits = std::to_string(figure < 0 ? -figure : figure);
  // g++ 12 warns that the copy inside this insert may overlap itself (-Wrestrict), on a path where the string is
  // longer than any string can be: a false warning of its inlined std::string code, silenced here only.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<size_t>(i), ",");
#pragma GCC diagnostic pop
  return figure < 0 ? "-" + digits : digits;
}

// Turns the season's reward record into one row per rank group, with each missing field filled
// from the table, so the board can be drawn even without a record.
std::vector<ClanHall::RewardRow> ClanHall::rewardRows(const Value& rewards) {
  struct Row {
    const char* key;
    const char* title;
    const char* tokens;
    int64_t tokensDefault;
    const char* rep;
    int64_t repDefault;
    const char* reward;
    const char* amountDefault;
  };
  // The first column becomes part of the label names looked up in the art ("lbl_" + key), so
  // "forth" must keep its spelling here unless the art changes too. A null reward marks the rows
  // without a fourth prize.
  const Row rows[] = {
    { "first", "Champion", "tokens_1", 1200, "m5_rep", 500000, nullptr, "" },
    { "second", "1st Runner Up", "tokens_2", 1000, "m4_rep", 375000, nullptr, "" },
    { "third", "2nd Runner Up", "tokens_3", 800, "m3_rep", 200000, nullptr, "" },
    { "forth", "4th", "tokens_4", 600, "m2_rep", 50000, "m2_reward", "25x" },
    { "last", "5th - 10th", "tokens_5_10", 500, "m1_rep", 10000, "m1_reward", "10x" },
  };
  std::vector<RewardRow> out;
  for (const Row& r : rows) {
    RewardRow row;
    row.key = r.key;
    row.title = r.title;
    row.tokens = std::to_string(figureOr(rewards, r.tokens, r.tokensDefault)) + " Tokens";
    row.reputation = grouped(figureOr(rewards, r.rep, r.repDefault)) + " Reputation points\nto get:";
    // Rows without a reward id get empty texts, which overwrite whatever the labels held before.
    row.prize4 = r.reward ? "Stamina Rolls" : "";
    row.amount = r.reward ? amountOr(rewards, r.reward, r.amountDefault) : "";
    out.push_back(std::move(row));
  }
  return out;
}

// The tax is cut down to whole tokens before it is added. A price of 3 for 100 pieces at a rate of
// 0.125 costs 300, the tax of 37.5 counts as 37, and the total is 337.
ClanHall::GiftFigures ClanHall::giftFigures(int64_t price, int64_t amount, double taxRate) {
  GiftFigures f;
  f.cost = price * amount;
  const double tax = static_cast<double>(f.cost) * taxRate;
  f.tax = std::isfinite(tax) ? static_cast<int64_t>(std::trunc(tax)) : 0;
  f.total = f.cost + f.tax;
  return f;
}

// A step that would pass the limit is dropped, not shortened: with a limit of 250, 100 goes to 200
// and stays there. Going down stops at 100. As openOnigiri starts at 100, the amount remains a
// multiple of 100.
int64_t ClanHall::giftStep(int64_t amount, int64_t most, bool up) {
  if (up) return amount + 100 > most ? amount : amount + 100;
  return amount <= 100 ? amount : amount - 100;
}

// The position in the result is the number of the icon holder on the board. A missing field
// therefore yields an empty string and is not left out, which would move the later icons into the
// wrong holders.
std::vector<std::string> ClanHall::rewardIcons(const Value& rewards) {
  if (rewards.is_null()) return { STOCK_ICONS[0], STOCK_ICONS[1], STOCK_ICONS[2] };
  std::vector<std::string> out;
  for (const char* key : { "m5_reward", "m4_reward", "m3_reward" }) {
    const Value& v = platform::at(rewards, key);
    out.push_back(v.is_null() ? "" : platform::toString(v));
  }
  return out;
}

// --- building ------------------------------------------------------------------------------------------------------

ClanHall::ClanHall(main& host, ClanVillage& village) : ClanPopup(host, NAME, PARTS, &village) {
  // The hall starts from the records already held in Character and needs no request to draw its
  // first tab.
  clan_data = Character::clan_data;
  char_data = Character::clan_char_data;
  // The test for a null part is needed because "sendOnigiriMC" is optional in the art.
  for (const char* hidden : { "sendOnigiriMC", "quitMC", "clanLogoHolder", "clanManagementMC" })
    if (auto p = part(hidden)) p->setVisible(false);
  if (auto board = part<MovieClip>("rewardMc")) {
    board->gotoAndStop("idle");
    board->setVisible(false);
  }
  // Frame 2 is the button at rest and frame 1 the open tab, as displayTab uses them.
  for (const char* tab : TABS) {
    part<MovieClip>(tabButton(tab))->gotoAndStop(2);
    wire(tabButton(tab), [this, tab] { displayTab(tab); });
  }
  wire("btn_close", [this] { close(); });
  if (part("btn_reward")) wire("btn_reward", [this] { openRewardPanel(); });
  for (const char* clip : TAB_CLIPS) part(clip)->setVisible(false);
  displayTab("general");
}

// loadClanData and refreshData both hand their answer over here, so the clan and member records
// change together.
void ClanHall::keep(const clan::Records& records) {
  clan_data = records.clan;
  char_data = records.member;
  keepRecords(records);
}

// --- tabs ----------------------------------------------------------------------------------------------------------

void ClanHall::displayTab(std::string_view tab) {
  // Everything is reset first, whichever tab was open, so calling this for the tab already shown
  // simply redraws it; the donation and slot popups count on that when they close. The name must
  // be one of TABS, since its button is used without a null test.
  for (const char* t : TABS) part<MovieClip>(tabButton(t))->gotoAndStop(2);
  for (const char* clip : TAB_CLIPS) part(clip)->setVisible(false);
  if (auto reward = part("btn_reward")) reward->setVisible(false);
  closeRewardPanel();
  m_tab = std::string(tab);
  part<MovieClip>(tabButton(tab))->gotoAndStop(1);
  if (tab == "general") {
    part("generalMC")->setVisible(true);
    if (auto reward = part("btn_reward")) reward->setVisible(true);
    setGeneralInfo();
  } else if (tab == "announcement") {
    part("announcementMC")->setVisible(true);
    setAnnouncementInfo();
  } else if (tab == "members") {
    part("membersMC")->setVisible(true);
    getAndSetMembersInfo();
  } else if (tab == "history") {
    // The history clip is not shown here as the others are: it stays hidden until fetchHistory has
    // an answer.
    fetchHistory();
  }
}

// Draws from clan_data alone and sends no request, so it can be called after any change to the
// record.
void ClanHall::setGeneralInfo() {
  part("clanLogoHolder")->setVisible(false);
  const std::string general = "generalMC.";
  text(general + "clan_name", platform::getString(clan_data, "name"));
  const Value& ownId = clan::ownId(clan_data);
  // An id that is not above 0 is shown as "-R-" in place of a number.
  text(general + "clan_id", platform::toNumber(ownId) > 0 ? whole(ownId) : "-R-");
  setLeaders();
  text(general + "clan_tokens", whole(platform::at(clan_data, "tokens")));
  text(general + "clan_golds", whole(platform::at(clan_data, "golds")));
  for (int b = 0; b < 4; ++b) {
    // The level is used as an array index and a frame number, so it is held within 0 to 3. Level 2
    // shows frame 3 and "Level 2"; a record saying 5 is drawn as level 3.
    const int level = std::clamp(clan::level(clan_data, b), 0, 3);
    const std::string name = BUILDING_PARTS[b];
    part<MovieClip>("generalMC." + name + "mc")->gotoAndStop(level + 1);
    text(general + name + "lvl", "Level " + std::to_string(level));
    text(general + name + "desc", ClanUpgrade::EFFECTS[b][level]);
  }
  part("generalMC.btn_invite")->setVisible(leader());
  // The popups opened from this tab are added as children of the hall, and teardown finds them
  // there to destroy them.
  wire("generalMC.btn_invite",
       [this] { addChild(std::make_shared<ClanMemberRequest>(shell(), village().get(), *this)); });
  wire("generalMC.btn_gold", [this] { addChild(std::make_shared<ClanDonateGolds>(shell(), village().get(), *this)); });
  wire("generalMC.btn_token",
       [this] { addChild(std::make_shared<ClanDonateTokens>(shell(), village().get(), *this)); });
  wire("generalMC.btn_quit", [this] { openQuit(); });
  wire("generalMC.btn_manage", [this] { openManagement(); });
}

// Kept apart from setGeneralInfo so that refreshData can bring the two names up to date without
// redrawing the rest of the tab.
void ClanHall::setLeaders() {
  part<TextField>("generalMC.clan_master")->setText(platform::getString(clan_data, "master_name"));
  part<TextField>("generalMC.clan_elder")
      ->setText(noElder(clan_data) ? "-" : platform::toString(platform::at(clan_data, "elder_name")));
}

void ClanHall::setAnnouncementInfo() {
  part("clanLogoHolder")->setVisible(false);
  auto field = part<TextField>("announcementMC.announcementTxt");
  field->setText(platform::getString(clan_data, "announcement"));
  // The field is locked and the buttons are hidden before the rights are looked at. Without this
  // reset, a player who lost the rank while the hall was open would still find the field editable
  // from an earlier visit.
  part("announcementMC.btn_save")->setVisible(false);
  part("announcementMC.btn_publish")->setVisible(false);
  field->setType(TextField::Type::Dynamic);
  field->setSelectable(false);
  if (!leader()) return;
  field->setType(TextField::Type::Input);
  field->setSelectable(true);
  part("announcementMC.btn_save")->setVisible(true);
  part("announcementMC.btn_publish")->setVisible(true);
  wire("announcementMC.btn_save", [this] { saveAnnouncement(); });
  wire("announcementMC.btn_publish", [this] { publishAnnouncement(); });
}

void ClanHall::saveAnnouncement() {
  // The text is taken when the button is pressed and captured, so the records receive exactly what
  // was sent, even if the player types on before the answer comes.
  const std::string text = part<TextField>("announcementMC.announcementTxt")->text();
  serve(Clan::request(&Clan::updateAnnouncement, text),
        [this, text](const service::Result&) {
          // Both records take the text at once. If the tab is opened again before refreshData has
          // its answer, setAnnouncementInfo already finds the new announcement.
          clan_data["announcement"] = text;
          Character::clan_data["announcement"] = text;
          part<TextField>("announcementMC.announcementTxt")->setText(text);
          shell().getNotice(UPDATED);
          refreshData();
        },
        { .single = true });
}

void ClanHall::publishAnnouncement() {
  // The request carries no text: what is typed in the field but not yet saved is not part of it.
  serve(Clan::request(&Clan::publishAnnouncement),
        [this](const service::Result& r) {
          if (service::isText(r, "ok")) shell().showMessage(PUBLISHED);
        },
        { .faulted = [this](const service::Error&) { shell().getNotice(PUBLISH_FAILED); }, .single = true });
}

void ClanHall::fetchHistory() {
  // The tab shows with the answer, whatever it is.
  serve(Clan::request(&Clan::getHistory),
        [this](const service::Result& r) {
          // An answer without "histories" counts as an empty text and leaves the field as it was.
          const std::string text =
              service::has(r, "histories") ? platform::toString(service::field(r, "histories")) : "";
          if (text.empty()) return;
          // The entries are put in order on the raw text, and the markup filter then runs on the
          // result, just before it is handed to the field as HTML.
          part<TextField>("historyMC.historyTxt")->setHtmlText(HtmlText::allowSimpleMarkup(historyNewestFirst(text)));
        },
        { .cover = false, .first = [this] {
           part("historyMC")->setVisible(true);
           part("clanLogoHolder")->setVisible(false);
         } });
  wire("historyMC.btn_next", [this] {
    auto field = part<TextField>("historyMC.historyTxt");
    field->setScrollV(field->scrollV() + HISTORY_LINES);
  });
  wire("historyMC.btn_prev", [this] {
    auto field = part<TextField>("historyMC.historyTxt");
    field->setScrollV(field->scrollV() - HISTORY_LINES);
  });
}

// --- the season reward board ---------------------------------------------------------------------------------------

void ClanHall::openRewardPanel() {
  // The board is optional in the art, so a hall without it ignores the call.
  auto board = part<MovieClip>("rewardMc");
  if (!board) return;
  board->setVisible(true);
  // Art that lacks a "show" label falls back to its first frame.
  if (!board->gotoAndStop("show")) board->gotoAndStop(1);
  // Fitting: scaled to the board width and centred on the hall's bottom-most child.
  if (board->width() > 0 && board->scaleX() != 0) {
    // Dividing by the current scale recovers the unscaled width, so opening the board again gives
    // the same size and does not scale it twice. A board 400 wide at scale 0.5 has a natural width
    // of 800.
    const double natural = board->width() / board->scaleX();
    board->setScale(REWARD_BOARD_WIDTH / natural);
    if (numChildren() > 0) {
      // Measured after the scaling and in the hall's coordinates, so the two centres can be
      // compared. If the background spans 0 to 800 and the board 100 to 500, the centres are 400
      // and 300 and the board moves right by 100. On a second opening the difference is 0.
      const auto bottom = getChildAt(0)->getBounds(this);
      const auto own = board->getBounds(this);
      board->setX(board->x() + (bottom.x + bottom.width / 2) - (own.x + own.width / 2));
      board->setY(board->y() + (bottom.y + bottom.height / 2) - (own.y + own.height / 2));
    }
  }
  text(board, "lbl_tournament", "Clan Season Rewards");
  text(board, "lbl_date", "Current Season");
  text(board, "lbl_reputation",
       "At the end of the season all members of the clans that have the highest reputation will gain Ranking "
       "Rewards, and all members of the clans that achieve the reputation points required for Reputation Rewards "
       "will also get Reputation Rewards.");
  text(board, "lbl_RankingReward", "Ranking Rewards");
  text(board, "lbl_ReputationReward", "Reputation Rewards");
  // The row key builds the label names, so each row of rewardRows fills its own group of labels on
  // the board.
  for (const RewardRow& row : rewardRows(Character::clan_season_rewards)) {
    const std::string key = "lbl_" + row.key;
    text(board, key, row.title);
    text(board, key + "_prize_1", "Clan Clothing");
    text(board, key + "_prize_2", row.tokens);
    text(board, key + "_prize_3", row.reputation);
    text(board, key + "_prize_4", row.prize4);
    text(board, key + "_prize_4_1", row.amount);
    text(board, key + "_prize_5", "");
  }
  if (auto detail = board->getChildByName("detailBtn")) detail->setVisible(false);
  const auto icons = rewardIcons(Character::clan_season_rewards);
  // Holders are matched by index. An empty id and the literal id "empty" both mean there is no
  // icon to load.
  for (size_t i = 0; i < icons.size(); ++i) {
    auto holder = board->getChild<DisplayObjectContainer>("rewardIcon" + std::to_string(i));
    if (!holder || icons[i].empty() || icons[i] == "empty") continue;
    Tolvenhart::loadItemIcon(holder, icons[i]);
  }
  if (auto closeBtn = board->getChildByName("closeBtn")) wire(closeBtn, [this] { closeRewardPanel(); });
}

// Also called by displayTab on each tab change, so it must cope with a board that is missing or
// already closed.
void ClanHall::closeRewardPanel() {
  auto board = part<MovieClip>("rewardMc");
  if (!board) return;
  if (!board->gotoAndStop("idle")) board->gotoAndStop(1);
  board->setVisible(false);
}

// --- closing and the clan data -------------------------------------------------------------------------------------

void ClanHall::close() {
  // A season that cannot be reached keeps the hall.
  serve(Clan::request(&Clan::getSeason),
        [this](const service::Result& r) {
          // An answer with nothing in it is treated like a failed request: the player gets the
          // same notice and the hall stays.
          if (r->is_null() || (r->is_string() && r->get<std::string>().empty()))
            return shell().getNotice(LinkMenu::CLAN_UNREACHABLE);
          // This read serves as a check: a bad timestamp is refused here, before any of the season
          // fields in Character are overwritten. A missing one passes with the default of 0.
          const Typed<Value> season = Reply(*r).read([&](Figures& f) {
            f.get("timestamp", clan::range::seconds, 0);
            return *r;
          });
          if (!season) return shell().showMessage(season.refusal());
          // Each field is stored only when the answer has it, so a partial answer leaves the other
          // season values as they were.
          if (service::has(r, "timestamp")) Character::clan_timestamp = service::field(r, "timestamp");
          if (service::has(r, "season")) Character::clan_season = service::field(r, "season");
          if (service::has(r, "open_ended"))
            Character::clan_season_open_ended = platform::toBoolean(service::field(r, "open_ended"));
          // The last step of closing: the hall goes away in loadClanData, once the clan records
          // have arrived.
          loadClanData();
        },
        { .faulted = [this](const service::Error&) { shell().getNotice(LinkMenu::CLAN_UNREACHABLE); } });
}

// Ends the hall on success, which is why both close and kick finish here; refreshData is the
// variant that keeps it open.
void ClanHall::loadClanData() {
  serve(Clan::request(&Clan::getClanData),
        [this](const service::Result& r) {
          const Typed<clan::Records> records = clan::readClanData(r);
          if (!records) {
            // A refusal may come without a text. Nothing is shown then, and in either case the
            // hall stays open with its old records.
            if (!records.refusal().empty()) shell().showMessage(records.refusal());
            return;
          }
          // destroy may drop the last outside owner of the hall while this lambda still runs, so a
          // shared pointer is held to the end. The records are kept before the village panel
          // loads, and the hall is destroyed last because its shell is still needed.
          auto self = shared_from_this();
          keep(*records);
          shell().loadPanel(std::string(ClanVillage::NAME));
          destroy();
        },
        { .faulted = [this](const service::Error&) { lost(); } });
}

// Fetches the records behind an open hall. An answer that cannot be read is dropped without a
// message and the old records stay, but a failed request goes to lost and closes the clan area.
void ClanHall::refreshData() {
  serve(Clan::request(&Clan::getClanData),
        [this](const service::Result& r) {
          const Typed<clan::Records> records = clan::readClanData(r);
          if (!records) return;
          keep(*records);
          setLeaders();
        },
        { .cover = false, .faulted = [this](const service::Error&) { lost(); } });
}

// The clan's records could not be had: the clan area closes.
void ClanHall::lost() {
  // The hall is held until the end of the method, because the shell is still used after the
  // village panel has been removed.
  auto self = shared_from_this();
  shell().removeLoadedPanel(ClanVillage::NAME);
  tellFault(shell());
  destroy();
}

void ClanHall::refreshClanLogo() {
  part<DisplayObjectContainer>("clanLogoHolder")->removeChildren();
  part("clanLogoHolder")->setVisible(false);
}

// --- members -------------------------------------------------------------------------------------------------------

void ClanHall::getAndSetMembersInfo() {
  // The members tab is filled only by the answer; until then it shows what the art or the previous
  // visit left there.
  part("clanLogoHolder")->setVisible(false);
  serve(Clan::request(&Clan::getMembersInfo),
        [this](const service::Result& r) {
          // The char_id is the one figure without a default, as kicking, promoting, gifts and
          // profiles all address a member by it. The other figures are for display and may be
          // missing.
          const Typed<Value> list = service::readEntries(*r, "members", 10000, [](Figures& g) {
            g.get("char_id", range::id);
            g.get("level", range::level, 1);
            g.get("stamina", clan::range::stamina, 0);
            g.get("reputation", clan::range::reputation, 0);
            g.get("gold_donated", range::balance, 0);
            g.get("token_donated", range::balance, 0);
          });
          // Returns before m_members is touched, so a refused answer leaves the earlier list and
          // page in place.
          if (!list) return shell().showMessage(list.refusal());
          // A fresh list: the choice made on the one before goes with it.
          m_members.reset(*list);
          displayMembers();
          part<TextField>("membersMC.txt_total_members")->setText(std::to_string(m_members.size()));
          // The page is redrawn only if the step succeeded, so a click past either end changes
          // nothing.
          wire("membersMC.btn_next", [this] {
            if (m_members.next()) displayMembers();
          });
          wire("membersMC.btn_prev", [this] {
            if (m_members.previous()) displayMembers();
          });
          wire("membersMC.btn_remove", [this] { kick(); });
          wire("membersMC.btn_promote", [this] { elder(true); });
          wire("membersMC.btn_profile", [this] { openProfile(); });
          if (part("membersMC.btn_demote")) wire("membersMC.btn_demote", [this] { elder(false); });
          // The row clips are looked up by name and are not in PARTS, so art with fewer rows than
          // MEMBER_ROWS simply has fewer that react.
          auto rows = part<DisplayObjectContainer>("membersMC");
          for (int row = 0; row < MEMBER_ROWS; ++row)
            if (auto clip = rows->getChildByName("member_" + std::to_string(row)))
              wire(clip, [this, row] { selectMember(row); });
          // This is the state with nobody chosen. Once a row is clicked, showMemberActions narrows
          // remove and promote down to master() and the profile button appears.
          part("membersMC.btn_remove")->setVisible(leader());
          part("membersMC.btn_promote")->setVisible(leader());
          if (auto demote = part("membersMC.btn_demote")) demote->setVisible(false);
          if (auto send = part("membersMC.btn_send")) send->setVisible(false);
          if (part("membersMC.btn_send")) wire("membersMC.btn_send", [this] { getOnigiriLimit(); });
          part("membersMC.btn_profile")->setVisible(false);
        },
        { .prefix = "Error: ", .needs = "members" });
}

// Draws the current page only. Each row goes back to frame 1, which clears the highlight, and rows
// beyond the end of the list are hidden.
void ClanHall::displayMembers() {
  part<TextField>("membersMC.txt_page")->setText(m_members.label(" / "));
  auto membersMC = part<DisplayObjectContainer>("membersMC");
  for (int row = 0; row < MEMBER_ROWS; ++row) {
    auto clip = membersMC->getChild<MovieClip>("member_" + std::to_string(row));
    if (!clip) continue;
    clip->gotoAndStop(1);
    const Value* record = m_members.at(row);
    if (!record) {
      clip->setVisible(false);
      continue;
    }
    const Value& m = *record;
    clip->setVisible(true);
    text(clip, "member_name", platform::getString(m, "name"));
    text(clip, "member_level", whole(platform::at(m, "level")));
    text(clip, "member_stamina", whole(platform::at(m, "stamina")));
    text(clip, "member_reputation", whole(platform::at(m, "reputation")));
    text(clip, "member_gold_donated", whole(platform::at(m, "gold_donated")));
    text(clip, "member_token_donated", whole(platform::at(m, "token_donated")));
  }
}

void ClanHall::selectMember(int row) {
  // A row without a member behind it cannot be chosen, and the earlier choice keeps its highlight
  // and buttons.
  if (!m_members.choose(row)) return;
  auto membersMC = part<DisplayObjectContainer>("membersMC");
  for (int r = 0; r < MEMBER_ROWS; ++r)
    if (auto clip = membersMC->getChild<MovieClip>("member_" + std::to_string(r))) clip->gotoAndStop(1);
  part("membersMC.btn_profile")->setVisible(true);
  // Used without a null test: the click that leads here was wired on this very clip, so it exists.
  membersMC->getChild<MovieClip>("member_" + std::to_string(row))->gotoAndStop(2);
  showMemberActions();
  // The gift is offered to the master and the elder, for the member chosen.
  if (auto send = part("membersMC.btn_send")) send->setVisible(leader() && part("sendOnigiriMC"));
}

// Reads the role from the chosen record, so onElder calls it again after changing that role.
void ClanHall::showMemberActions() {
  const Value* chosen = m_members.chosen();
  const bool isElder = chosen && platform::getString(*chosen, "role") == "elder";
  part("membersMC.btn_remove")->setVisible(master());
  auto demote = part("membersMC.btn_demote");
  // An elder loses the promote button only where the art has a demote button to take its place;
  // without one, promote stays visible to the master.
  part("membersMC.btn_promote")->setVisible(master() && !(demote && isElder));
  if (demote) demote->setVisible(master() && isElder);
}

void ClanHall::kick() {
  const Value* chosen = m_members.chosen();
  if (!chosen) return shell().getNotice(SELECT_FIRST);
  // The id is copied before the question is asked, because the choice in the list can change while
  // the confirmation is open. The member named in the question is the one removed.
  const Value charId = platform::at(*chosen, "char_id");
  confirm("Are you sure that you want to remove " + platform::getString(*chosen, "name") + " from your clan?",
          [this, charId] {
            serve(Clan::request(&Clan::kickMember, charId), [this](const service::Result&) { loadClanData(); },
                  { .single = true });
          });
}

void ClanHall::elder(bool promote) {
  const Value* chosen = m_members.chosen();
  if (!chosen) return shell().getNotice(SELECT_FIRST);
  // Captured with the request so that onElder can tell which member the answer belongs to.
  const Value charId = platform::at(*chosen, "char_id");
  serve(Clan::request(promote ? &Clan::promoteElder : &Clan::demoteElder, charId),
        [this, charId](const service::Result& r) { onElder(charId, r); }, { .single = true });
}

void ClanHall::onElder(const Value& charId, const service::Result& result) {
  // The reply is about the member it was asked for, whoever is chosen now.
  Value* asked = nullptr;
  // The list may have been fetched again since the request. If the member is no longer in it,
  // asked stays null and the message shows the id in place of the name.
  for (Value& m : m_members.list())
    if (service::sameId(platform::at(m, "char_id"), charId)) asked = &m;
  const std::string name = asked ? platform::getString(*asked, "name") : platform::toString(charId);
  const std::string role = platform::getString(*result, "role");
  // The role is written into the list before the buttons are redrawn, since showMemberActions
  // reads it from there. The redraw is skipped when another member has been chosen meanwhile.
  if (asked && service::has(result, "role")) (*asked)["role"] = role;
  if (service::sameId(m_members.chosenId(), charId)) showMemberActions();
  // Only the role "member" is announced as a demotion; any other text is announced as a promotion.
  shell().giveMessage(role == "member" ? name + " is no longer an elder." : name + " is promoted as elder!");
  refreshData();
}

void ClanHall::openProfile() {
  const Value* chosen = m_members.chosen();
  if (!chosen) return shell().getNotice(SELECT_FIRST);
  // A profile opened earlier is destroyed first, so the hall has at most one on screen.
  if (m_profile)
    if (auto* d = dynamic_cast<Destroyable*>(m_profile.get())) d->destroy();
  auto profile =
      std::make_shared<UI_Friend_Profile>(shell(), platform::toString(platform::at(*chosen, "char_id")), true);
  m_profile = profile;
  // The profile hangs on the shell's loader and not on the hall, so it would outlive the hall if
  // teardown did not destroy it through m_profile.
  shell().loader()->addChild(profile);
}

// --- the onigiri gift ----------------------------------------------------------------------------------------------

void ClanHall::getOnigiriLimit() {
  const Value* chosen = m_members.chosen();
  if (!chosen) return shell().getNotice(SELECT_FIRST);
  if (!leader()) return shell().getNotice(GIFT_LEADERS_ONLY);
  // Id and name are captured together, so the gift box opens for the member asked about even if
  // another row is chosen before the answer arrives.
  const Value charId = platform::at(*chosen, "char_id");
  const std::string name = platform::getString(*chosen, "name");
  serve(Clan::request(&Clan::getOnigiriInfo, charId), [this, charId, name](const service::Result& r) {
    if (service::has(r, "info") && service::has(r, "onigiri")) openOnigiri(charId, name, r);
  });
}

void ClanHall::openOnigiri(const Value& charId, const std::string& name, const service::Result& result) {
  struct Limit {
    int64_t most, price;
    double taxRate;
  };
  // All three figures are checked before m_gift or the box changes, so a refused answer does not
  // open it with half its data.
  const Typed<Limit> limit = Reply(*result).read([](Figures& f) {
    const int64_t most = f.get("remaining", range::count, 0), price = f.get("price", range::amount, 0);
    return Limit { most, price, f.real("tax_rate", TAX_RATE, 0) };
  });
  if (!limit) return shell().showMessage(limit.refusal());
  // The gift starts at 100 pieces, the smallest amount giftStep goes down to.
  m_gift = Gift { charId, 100, limit->most, limit->price, limit->taxRate };
  part("sendOnigiriMC")->setVisible(true);
  part<TextField>("sendOnigiriMC.member_name")->setText(name);
  part<TextField>("sendOnigiriMC.onigiri_limit")->setText(platform::toString(service::field(result, "info")));
  // The buttons change m_gift.amount and leave the rest to showGift, so the number, the tax and
  // the total cannot drift apart.
  wire("sendOnigiriMC.btnNext", [this] {
    m_gift.amount = giftStep(m_gift.amount, m_gift.most, true);
    showGift();
  });
  wire("sendOnigiriMC.btnPrev", [this] {
    m_gift.amount = giftStep(m_gift.amount, m_gift.most, false);
    showGift();
  });
  wire("sendOnigiriMC.btn_send", [this] { sendOnigiri(); });
  wire("sendOnigiriMC.btn_close", [this] { part("sendOnigiriMC")->setVisible(false); });
  showGift();
}

// Works everything out afresh from m_gift and the current token balance, so it has to run after a
// change to either.
void ClanHall::showGift() {
  const GiftFigures f = giftFigures(m_gift.price, m_gift.amount, m_gift.taxRate);
  part<TextField>("sendOnigiriMC.char_tokens")->setText(std::to_string(Character::account_tokens.get()));
  part<TextField>("sendOnigiriMC.tax")
      ->setText("Price: " + std::to_string(f.cost) + " + " + std::to_string(f.tax) + " Tax");
  part<TextField>("sendOnigiriMC.numTxt")->setText(std::to_string(m_gift.amount));
  part<TextField>("sendOnigiriMC.tokenCost")->setText(std::to_string(f.total));
}

void ClanHall::sendOnigiri() {
  // Told it may not give, the player gives nothing.
  if (Character::account_type == 0 && Character::emblem_duration == -1)
    return shell().giveMessage("Must be Permanent Emblem User!");
  // Only the receiver and the amount are sent. The price that showGift displays is the hall's own
  // calculation; what leaves the balance below is the price in the answer.
  serve(Clan::request(&Clan::giveOnigiri, m_gift.charId, m_gift.amount),
        [this](const service::Result& r) {
          if (!service::has(r, "info")) return;
          struct Sent {
            int64_t amount, price;
          };
          const Typed<Sent> sent = Reply(*r).read([](Figures& f) {
            return Sent { f.get("amount", range::count, 0), f.get("price", range::amount, 0) };
          });
          if (!sent) return shell().showMessage(sent.refusal());
          shell().giveMessage(std::to_string(sent->amount) + " Onigiri Successfully Sent!");
          part<TextField>("sendOnigiriMC.onigiri_limit")->setText(platform::toString(service::field(r, "info")));
          // Subtracted in 64 bits and held at 0: a balance of 150 against a price of 200 leaves 0.
          // The balance must be stored before showGift, which displays it.
          const int64_t left = static_cast<int64_t>(Character::account_tokens.get()) - sent->price;
          Character::account_tokens = static_cast<int32_t>(left > 0 ? left : 0);
          showGift();
        },
        { .single = true });
}

// --- management ----------------------------------------------------------------------------------------------------

void ClanHall::openManagement() {
  part("clanManagementMC")->setVisible(true);
  // The rename box lies inside the management box and is hidden on each opening, so it appears
  // only after its own button is pressed.
  part("clanManagementMC.clanRenameMC")->setVisible(false);
  for (const char* button : { "btn_renameClan", "btn_swapMaster", "btn_increaseMember" })
    part(std::string("clanManagementMC.") + button)->setVisible(master());
  // The warning is written at the click and not when the box opens, so it quotes the rename cost
  // held at that time.
  wire("clanManagementMC.btn_renameClan", [this] {
    part<TextField>("clanManagementMC.clanRenameMC.warningTxt")
        ->setText("Attention:\n- Rename Clan Cost " + std::to_string(Character::clan_rename_cost) +
                  " Tokens\n- Rename Clan Will Cost Clan Tokens\n- 30 Days Cooldown After Rename\n- Clan Rename is "
                  "Closed 7 Days Before Final Day");
    part("clanManagementMC.clanRenameMC")->setVisible(true);
  });
  wire("clanManagementMC.clanRenameMC.btn_confirm", [this] { confirmRename(); });
  wire("clanManagementMC.clanRenameMC.btn_close", [this] { closeManagement(); });
  wire("clanManagementMC.btn_swapMaster", [this] { swapMaster(); });
  wire("clanManagementMC.btn_increaseMember",
       [this] { addChild(std::make_shared<ClanIncreaseMembers>(shell(), village().get(), *this)); });
  wire("clanManagementMC.btn_changeBanner", [this] {
    // While the weak pointer still finds a picker, further clicks do nothing, so two pickers
    // cannot lie on top of each other. Once it has been released, the button works again.
    if (!_logoPicker.expired()) return;
    auto picker = std::make_shared<ClanLogoSelection>(shell(), *this);
    _logoPicker = picker;
    addChild(picker);
  });
  wire("clanManagementMC.btn_close", [this] {
    part("clanManagementMC")->setVisible(false);
    closeConfirmation();
  });
}

// Clears the typed name as well as hiding the box, so the next rename starts with an empty field.
// The management box's own close button leaves the name in place.
void ClanHall::closeManagement() {
  part<TextField>("clanManagementMC.clanRenameMC.nameTxt")->setText("");
  part("clanManagementMC")->setVisible(false);
  closeConfirmation();
}

void ClanHall::confirmRename() {
  // The name goes out as typed; no rule is applied to it here. It is captured so that the question
  // and the request show the same name.
  const std::string name = part<TextField>("clanManagementMC.clanRenameMC.nameTxt")->text();
  confirm("Are you sure that you want to change your clan name to " + name + " ?", [this, name] {
    serve(Clan::request(&Clan::renameClan, name),
          [this](const service::Result& r) {
            // An answer other than "ok" leaves the box open with the typed name still in it.
            if (!service::isText(r, "ok")) return;
            shell().showMessage(RENAMED);
            closeManagement();
            setGeneralInfo();
          },
          { .single = true });
  });
}

void ClanHall::swapMaster() {
  // Tested before the question, as without an elder there is nobody to swap with.
  if (noElder(clan_data)) return shell().showMessage(NO_ELDER);
  confirm("Are you sure that you want to swap master and elder?", [this] {
    // A request that failed on its way did not swap anything: the player is told and the hall stays.
    serve(Clan::request(&Clan::swapMaster),
          [this](const service::Result&) {
            // The new names come with the answer to this fetch, which redraws them through
            // setLeaders.
            refreshData();
            shell().showMessage(SWAPPED);
            part("clanManagementMC")->setVisible(false);
            closeConfirmation();
            setGeneralInfo();
          },
          { .single = true });
  });
}

// --- leaving -------------------------------------------------------------------------------------------------------

void ClanHall::openQuit() {
  part("quitMC")->setVisible(true);
  // The word asked for depends on master(), and confirmQuit applies the same test to what was
  // typed.
  part<TextField>("quitMC.titleTxt")->setText(master() ? "Type DISBAND to Confirm" : "Type QUIT to Confirm");
  part<TextField>("quitMC.warningTxt")
      ->setText("Attention:\n- Must Type in Upper Case\n- Can't Quit/Disband Clan on Final Day");
  wire("quitMC.btn_close", [this] { part("quitMC")->setVisible(false); });
  wire("quitMC.btn_confirm", [this] { confirmQuit(); });
}

void ClanHall::confirmQuit() {
  // Decided once and captured, so the word checked, the question asked and the request sent all
  // speak of the same action. The comparison is exact: "quit" in lower case is refused.
  const bool disband = master();
  if (part<TextField>("quitMC.quitTxt")->text() != (disband ? "DISBAND" : "QUIT"))
    return shell().showMessage(WRONG_WORD);
  confirm(disband ? "Are you sure that you want to disband this clan?"
                  : "Are you sure that you want to quit from your clan?",
          [this, disband] {
            // The player is still in the clan when the request did not reach the service: the hall stays.
            serve(Clan::request(disband ? &Clan::disbandClan : &Clan::quitFromClan),
                  [this](const service::Result&) { onQuit(); }, { .prefix = "Error: ", .single = true });
          });
}

void ClanHall::onQuit() {
  // Held because destroy at the end may release the hall while it is still running. The clan
  // village is taken down before the ordinary village and the HUD are loaded, and the hall goes
  // last since each step needs its shell.
  auto self = shared_from_this();
  if (auto host = shell().loader()) OutfitManager::removeChildsFromClips(host.get());
  shell().removeLoadedPanel(ClanVillage::NAME);
  shell().loadPanel("Panels.Village");
  shell().loadPanel("Panels.HUD");
  destroy();
}

// --- teardown ------------------------------------------------------------------------------------------------------

void ClanHall::teardown() {
  // The profile is not a child of the hall, so the loop below would not reach it.
  if (m_profile)
    if (auto* d = dynamic_cast<Destroyable*>(m_profile.get())) d->destroy();
  m_profile = nullptr;
  // The hall's own popups (requests, donations, slots) go with it.
  for (const auto& child : std::vector<platform::display::DisplayObjectPtr>(children()))
    if (auto popup = std::dynamic_pointer_cast<ClanPopup>(child)) popup->destroy();
  // The base teardown comes after the popups are gone, as they were opened on this hall and hold a
  // link to it.
  ClanPopup::teardown();
  OutfitManager::removeChildsFromClips(this);
}

}  // namespace dw

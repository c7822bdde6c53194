/*
 * Drives an overview panel that switches between profile, conversion and redemption views, which
 * take turns being visible. The constructor resolves the parts and starts the panel's timeline;
 * its frame script runs setUp once, which fills the fields from Character and wires the buttons.
 * Balances live in Character: typing an amount changes only the displayed figures, and the record
 * changes when a server reply is accepted in onConverted or onRedeemed. showBalances copies the
 * record to the panel, so it has to run after the record is written.
 */
#include "account/Headquarter.h"

#include <cmath>
#include <optional>
#include <utility>

#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "amf/amfConnect.h"
#include "com/amf/Reply.h"
#include "com/net/Deployment.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "platform/browser/Browser.h"
#include "platform/display/Event.h"
#include "platform/display/TextField.h"
#include "shell/PartsTable.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_FEATURE(Headquarter::NAME, Headquarter);

namespace {

// The parts below panelMC, the panel whose timeline opens the screen.
const PartsTable PARTS =
    PartsTable { { "rankMC", Screen::Clip },   { "txt_name", Screen::Text }, { "txt_id", Screen::Text },
                 { "txt_rank", Screen::Text }, { "classMC", Screen::Clip },  { "txt_class", Screen::Text } }
        .rows("element_", 3, PartsTable {}, Screen::Clip, 1)
        .add({ { "txt_gold", Screen::Text },
               { "txt_token", Screen::Text },
               { "emblemMC", Screen::Clip },
               { "emblemTxt", Screen::Text },
               { "headHolder", Screen::Holder },
               { "btn_info" },
               { "btn_convert" },
               { "btn_redeem", Screen::Object, Screen::OPTIONAL },
               { "btn_website" },
               { "btn_apply" },
               { "btn_close" },
               { "convertMc", Screen::Holder },
               { "convertMc.insertedToken", Screen::Text },
               { "convertMc.gainedGold", Screen::Text },
               { "convertMc.ownedGold", Screen::Text },
               { "convertMc.ownedToken", Screen::Text },
               { "convertMc.btn_cvgold" },
               { "redeemMc", Screen::Holder, Screen::OPTIONAL },
               { "redeemMc.insertedCode", Screen::Text, Screen::OPTIONAL },
               { "redeemMc.btn_redeemveycode", Screen::Object, Screen::OPTIONAL } });
// Names in PARTS are relative to this clip: "convertMc.gainedGold" is the field gainedGold in
// convertMc inside panelMC.
constexpr std::string_view ROOT = "panelMC";
DW_REGISTER_PARTS_UNDER(Headquarter::NAME, ROOT, PARTS);

// The order matches the codes array in setUp, which uses one index for both.
constexpr const char* ELEMENTS[] = { "element_1", "element_2", "element_3" };

// Figures as the panel prints them: whole numbers without a point.
std::string figure(double value) { return platform::numberToString(value); }

// The record keeps gold as text, hence the parse, while tokens are already numeric. Both are
// returned as double so that preview can calculate in one type.
double gold() { return platform::parseNumber(Character::character_gold.get()); }
double tokens() { return Character::account_tokens.get(); }

// "", "0" and "null" name no class.
bool holdsClass(const std::optional<std::string>& id) { return id && !id->empty() && *id != "0" && *id != "null"; }

// Shown by redeem() when a refusal carries no error text and when the call itself faults.
constexpr std::string_view INVALID_CODE = "Invalid or already-used code.";

}  // namespace

// Works from its arguments alone and writes nothing to the record. With "2.7" typed, 500 gold and
// 10 tokens, the whole part is 2, so gainedGold is 2000, ownedGold 2500 and ownedTokens 8.
Headquarter::Preview Headquarter::preview(std::string_view typed, double ownedGold, double ownedTokens) {
  Preview p;
  p.ownedGold = ownedGold;
  p.ownedTokens = ownedTokens;
  const double amount = platform::parseNumber(typed);
  // The limit is tested before the balance, so 2000000 typed by a player with 5 tokens gets the
  // limit notice. Exactly 1000000 passes this test.
  if (amount > MAX_CONVERT) {
    p.refusal = "Maximum Convert is 1.000.000 Token";
    return p;
  }
  // Compares the amount before its fraction is dropped: 1.5 with 1 token owned is refused,
  // although its whole part would be covered.
  if (amount > ownedTokens) {
    p.refusal = "You Can't Convert More Than Your Owned Token";
    return p;
  }
  // NaN compares false with everything, so unreadable text passes both tests above and has to be
  // turned into 0 here, or it would spread into all three figures.
  const double whole = std::isnan(amount) ? 0 : std::trunc(amount);
  p.gainedGold = whole * GOLD_PER_TOKEN;
  p.ownedGold = ownedGold + p.gainedGold;
  p.ownedTokens = ownedTokens - whole;
  return p;
}

// Resolves the clips the views switch between and leaves the rest to setUp, which the panel's
// timeline triggers. m_redeemMc stays null unless the whole redeem view is there, and
// hasRedeemView() relies on that.
Headquarter::Headquarter(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : Screen(shell, NAME,
             Options { .parts = PARTS, .movie = movie, .root = ROOT, .hidesVillage = true, .external = true }) {
  m_panel = std::dynamic_pointer_cast<MovieClip>(childAt(""));
  // An empty clip stands in when the root is not a MovieClip, so the calls on m_panel here, in
  // setUp and in teardown need no null check.
  if (!m_panel) m_panel = std::make_shared<MovieClip>();
  m_convertMc = part<DisplayObjectContainer>("convertMc");
  // Without its panel, field and button there is no redeem view at all.
  if (part("redeemMc") && part("redeemMc.btn_redeemveycode") && part("btn_redeem"))
    m_redeemMc = part<DisplayObjectContainer>("redeemMc");
  else if (auto panel = part("redeemMc"))
    panel->setVisible(false);
  // The panel plays its opening; the screen is set up when the panel's own timeline reaches its 43rd frame.
  m_panel->addFrameScript(SETUP_FRAME - 1, guard([this] { setUp(); }));
  // Started after the script is attached, because setUp is reached through that script alone;
  // until it runs, the buttons have no handlers from this class.
  m_panel->play();
}

// --- set-up --------------------------------------------------------------------------------------------------------

void Headquarter::setUp() {
  // The timeline could reach the set-up frame again; the flag keeps a second pass from wiring the
  // handlers and adding the head twice.
  if (m_setUp) return;
  m_setUp = true;
  m_panel->stop();
  // Hidden first and shown again further down for the accounts that may use it.
  part("btn_apply")->setVisible(false);
  m_convertMc->setVisible(false);
  if (m_redeemMc) m_redeemMc->setVisible(false);

  // Rank is parsed because it selects both a frame and a name. The range test bounds the index
  // into RANK_NAMES; for a rank outside 1 to 9 txt_rank keeps the text it had.
  const int rank = platform::parseInt(Character::character_rank);
  part<MovieClip>("rankMC")->gotoAndStop(rank);
  if (rank >= 1 && rank <= 9) text("txt_rank", Character::RANK_NAMES[rank]);
  text("txt_name", Character::character_name);
  text("txt_id", platform::toString(Character::char_id));

  auto classMC = part<MovieClip>("classMC");
  if (holdsClass(Character::character_class)) {
    // The id doubles as the frame label of classMC. holdsClass has ruled out an absent or empty
    // id, so the dereference and back() below are valid.
    const std::string& id = *Character::character_class;
    classMC->gotoAndStop(std::string_view(id));
    const char digit = id.back();
    // The last character picks the name: an id ending in '3' gives "Heavy Attack Class". An id
    // ending in anything but 0 to 4 moves the clip but leaves txt_class unchanged.
    if (digit >= '0' && digit < '0' + static_cast<char>(CLASS_NAME_ARR.size()))
      text("txt_class", CLASS_NAME_ARR[static_cast<size_t>(digit - '0')]);
  } else {
    classMC->gotoAndStop("classNull");
    text("txt_class", "Special Class Unavailable");
  }

  const std::string* codes[] = { &Character::character_element_1, &Character::character_element_2,
                                 &Character::character_element_3 };
  for (size_t i = 0; i < 3; ++i) {
    auto element = part<MovieClip>(ELEMENTS[i]);
    // A free account shows its third element as missing whatever its code says.
    const bool freeThird = i == 2 && Character::account_type == 0;
    // Frames count from 1 and codes from 0, so code "3" stops at frame 4 and code "0" at frame 1.
    // Frame 1 is the missing element, and the test below makes just those clips lead to the
    // Academy.
    element->gotoAndStop(freeThird ? 1 : platform::parseInt(*codes[i]) + 1);
    if (element->currentFrame() == 1) wire(element, [this] { openAcademy(); });
  }
  showBalances();

  // The top-up button appears for free accounts and for premium accounts with emblem time left;
  // any other account keeps it hidden.
  const bool premiumWithTime = Character::account_type == 1 && Character::emblem_duration > 0;
  if (Character::account_type == 0 || premiumWithTime) {
    part("btn_apply")->setVisible(true);
    wire("btn_apply", [] { GF::openTopUp(); });
  }
  // The emblem status depends on the account type alone, not on the remaining duration used for
  // the button above.
  const bool free = Character::account_type == 0;
  part<MovieClip>("emblemMC")->gotoAndStop(free ? 1 : 2);
  text("emblemTxt", free ? "Free User" : "Ninja Emblem");

  // The head may be null, in which case nothing is added to the holder. The member is kept so that
  // teardown can take the head apart.
  if ((m_head = shell().getPlayerHead())) {
    m_head->setScaleX(HEAD_SCALE);
    m_head->setScaleY(HEAD_SCALE);
    part<DisplayObjectContainer>("headHolder")->addChild(m_head);
  }
  // The point is allowed, so fractions can be typed; preview cuts them off for display.
  part<TextField>("convertMc.insertedToken")->setRestrict("0-9.");
  if (auto code = hasRedeemView() ? part<TextField>("redeemMc.insertedCode") : nullptr) {
    // The hyphen is escaped because a bare one denotes a range in a restrict pattern.
    code->setRestrict("A-Za-z0-9\\-");
    code->setMaxChars(CODE_MAX_CHARS);
  }

  wire("btn_info", [this] { showProfile(); });
  wire("btn_convert", [this] { showConvert(); });
  if (hasRedeemView()) {
    wire("btn_redeem", [this] { showRedeem(); });
    wire("redeemMc.btn_redeemveycode", [this] { redeem(); });
  }
  wire("convertMc.btn_cvgold", [this] { convert(); });
  wire("btn_website", [] { platform::Browser::current().open(Deployment::webAddress("/")); });
  wire("btn_close", [this] { closePanel(); });
}

// Updates the panel's own fields only; the conversion view has separate ones, filled by
// resetConvert, onTokenEdit and onConverted.
void Headquarter::showBalances() {
  text("txt_gold", Character::character_gold.get());
  text("txt_token", std::to_string(Character::account_tokens.get()));
}

// --- views ---------------------------------------------------------------------------------------------------------

void Headquarter::showProfile() {
  m_convertMc->setVisible(false);
  if (m_redeemMc) m_redeemMc->setVisible(false);
  part("headHolder")->setVisible(true);
}

// Each visit starts from "0" and the balances in the record, so figures previewed on an earlier
// visit do not linger.
void Headquarter::showConvert() {
  m_convertMc->setVisible(true);
  if (m_redeemMc) m_redeemMc->setVisible(false);
  part("headHolder")->setVisible(false);
  resetConvert();
  // This method runs on each click of btn_convert; the flag keeps the CHANGE handler from being
  // wired again each time.
  if (!m_tokenEditWired) {
    m_tokenEditWired = true;
    wire(
        "convertMc.insertedToken", [this] { onTokenEdit(); }, Event::CHANGE);
  }
}

// Public, so it checks for the redeem view itself instead of relying on btn_redeem being unwired.
// A code left from an earlier visit is cleared.
void Headquarter::showRedeem() {
  if (!m_redeemMc) return;
  m_convertMc->setVisible(false);
  m_redeemMc->setVisible(true);
  part("headHolder")->setVisible(false);
  if (auto code = part<TextField>("redeemMc.insertedCode")) code->setText("");
}

// --- conversion ----------------------------------------------------------------------------------------------------

void Headquarter::resetConvert() {
  // The amount and the gain go to 0 together with the unchanged balances, so the four fields agree
  // with each other.
  text("convertMc.insertedToken", "0");
  text("convertMc.gainedGold", "0");
  text("convertMc.ownedGold", Character::character_gold.get());
  text("convertMc.ownedToken", std::to_string(Character::account_tokens.get()));
}

void Headquarter::onTokenEdit() {
  const Preview p = preview(part<TextField>("convertMc.insertedToken")->text(), gold(), tokens());
  // A refused amount is wiped from the field as well, so it does not stay there for convert() to
  // send.
  if (!p.refusal.empty()) {
    shell().getNotice(p.refusal);
    resetConvert();
    return;
  }
  text("convertMc.gainedGold", figure(p.gainedGold));
  text("convertMc.ownedGold", figure(p.ownedGold));
  text("convertMc.ownedToken", figure(p.ownedTokens));
}

// A refusal shows the server's message, else the fault text when there is no status, else the hint
// to insert a token. Neither failure handler touches the balances or the typed amount.
void Headquarter::convert() {
  // The amount goes as typed: the server decides what an empty, zero or fractional amount converts. The conversion
  // names the session key before the character.
  call(
      std::string(CONVERT_CALL),
      Value::array({ Character::sessionkey, Character::char_id, part<TextField>("convertMc.insertedToken")->text() }),
      [this](const Reply& reply) { onConverted(reply); },
      Call { .session = Session::None,
             .refused =
                 [this](const Reply& reply) {
                   // The server's own refusal where it gives one; a call that got no answer says what went wrong.
                   if (!reply.message().empty()) return shell().getNotice(reply.message());
                   if (!reply.status()) return shell().getNotice(amfConnect::faultText(reply.raw()));
                   shell().getNotice("Please Insert At Least 1 Token!");
                 },
             .faulted = [this](const Value& f) { shell().getNotice(amfConnect::faultText(f)); },
             .coverUntilAnswered = true });
}

void Headquarter::onConverted(const Reply& reply) {
  // Both balances are read before either is kept; a balance the reply leaves out stays as it was.
  struct Balances {
    // Empty when the reply names no gold balance.
    std::optional<int64_t> gold;
    int64_t tokens;
  };
  const Typed<Balances> got = reply.read([&](Figures& f) {
    // Missing tokens default to the current figure. Gold is kept as text in the record, so its
    // default is -1, which no real balance uses, and then b.gold stays empty. A reply with only
    // account_tokens 8 sets tokens to 8 and keeps the gold text as it is.
    Balances b { std::nullopt, f.get("account_tokens", range::tokens, Character::account_tokens.get()) };
    if (const int64_t gold = f.get("character_gold", range::balance, -1); gold >= 0) b.gold = gold;
    return b;
  });
  // One figure out of range refuses the whole reply: record, fields and typed amount all stay as
  // they were.
  if (!got) return shell().getNotice(got.refusal());
  shell().getNotice("Your Token Has Been Converted to Gold!");
  const std::string newGold =
      got->gold ? Character::textOf(static_cast<double>(*got->gold)) : Character::character_gold.get();
  // The narrowing loses nothing, since range::tokens has already refused a figure the 32-bit
  // record cannot hold.
  const int32_t newTokens = static_cast<int32_t>(got->tokens);
  text("convertMc.insertedToken", "0");
  text("convertMc.gainedGold", "0");
  text("convertMc.ownedGold", newGold);
  text("convertMc.ownedToken", std::to_string(newTokens));
  // The record is written before showBalances, which reads it back for the panel.
  Character::character_gold = newGold;
  Character::account_tokens = newTokens;
  showBalances();
}

// --- redemption ----------------------------------------------------------------------------------------------------

void Headquarter::redeem() {
  // Without the redeem view the code is empty, so the call ends with the notice below and nothing
  // is sent.
  auto field = hasRedeemView() ? part<TextField>("redeemMc.insertedCode") : nullptr;
  const std::string code = field ? field->text() : "";
  if (code.empty()) return shell().getNotice("Please enter a code.");
  // Unlike convert(), this leaves the session setting of Call at its default and passes the code
  // as the only argument.
  call(
      std::string(REDEEM_CALL), Value::array({ code }), [this](const Reply& reply) { onRedeemed(reply); },
      Call { .refused =
                 [this](const Reply& reply) {
                   const Value& error = reply.error();
                   // The error is tested both for null and for empty text, so the player never
                   // gets a blank notice.
                   const bool hasError = !error.is_null() && !platform::toString(error).empty();
                   shell().getNotice(hasError ? platform::toString(error) : std::string(INVALID_CODE));
                 },
             .faulted = [this](const Value&) { shell().getNotice(INVALID_CODE); },
             .coverUntilAnswered = true });
}

void Headquarter::onRedeemed(const Reply& reply) {
  const Value& rewards = reply["rewards"];
  // Rewards may come as an array or as a string; empty ones and other types count as none, and the
  // code is still reported as redeemed.
  const bool any =
      (rewards.is_array() && !rewards.empty()) || (rewards.is_string() && !rewards.get<std::string>().empty());
  if (any) {
    // addRewards returns the reason for a refusal, or empty text on success. A refusal ends here:
    // no reward display, no balance refresh, and the code stays in the field.
    if (const std::string refused = Character::addRewards(rewards); !refused.empty())
      return shell().showMessage(refused);
    shell().giveReward(1, rewards, "default");
  }
  showBalances();
  if (auto field = part<TextField>("redeemMc.insertedCode")) field->setText("");
  shell().getNotice("Code redeemed!");
}

// --- links and closing ---------------------------------------------------------------------------------------------

void Headquarter::openAcademy() {
  // Closing comes last because closePanel destroys this screen.
  shell().loadPanel("Panels.Academy");
  closePanel();
}

void Headquarter::teardown() {
  // Takes the display apart from the inside out: the head's children, the head, its holder, then
  // the whole panel. m_head is null when setUp has not run or the shell gave no head.
  if (m_head) {
    GF::removeAllChild(m_head.get());
    m_head->removeFromParent();
    m_head = nullptr;
  }
  GF::removeAllChild(part("headHolder").get());
  GF::removeAllChild(m_panel.get());
}

}  // namespace dw

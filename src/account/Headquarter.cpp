#include "account/Headquarter.h"

#include <cmath>
#include <optional>
#include <utility>

#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "amf/Reply.h"
#include "amf/amfConnect.h"
#include "com/utils/GF.h"
#include "components/OverlayReply.h"
#include "net/Deployment.h"
#include "platform/browser/Browser.h"
#include "platform/display/Event.h"
#include "platform/display/TextField.h"
#include "shell/main.h"

namespace dw {

using platform::Value;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::Event;
using platform::display::MovieClip;
using platform::display::TextField;

DW_REGISTER_FEATURE(Headquarter::NAME, Headquarter);

namespace {

// clang-format off
constexpr Screen::Part PARTS[] = {
  { "panelMC", Screen::Clip, Screen::REQUIRED },
  { "panelMC.rankMC", Screen::Clip, Screen::REQUIRED },
  { "panelMC.txt_name", Screen::Text, Screen::REQUIRED },
  { "panelMC.txt_id", Screen::Text, Screen::REQUIRED },
  { "panelMC.txt_rank", Screen::Text, Screen::REQUIRED },
  { "panelMC.classMC", Screen::Clip, Screen::REQUIRED },
  { "panelMC.txt_class", Screen::Text, Screen::REQUIRED },
  { "panelMC.element_1", Screen::Clip, Screen::REQUIRED },
  { "panelMC.element_2", Screen::Clip, Screen::REQUIRED },
  { "panelMC.element_3", Screen::Clip, Screen::REQUIRED },
  { "panelMC.txt_gold", Screen::Text, Screen::REQUIRED },
  { "panelMC.txt_token", Screen::Text, Screen::REQUIRED },
  { "panelMC.emblemMC", Screen::Clip, Screen::REQUIRED },
  { "panelMC.emblemTxt", Screen::Text, Screen::REQUIRED },
  { "panelMC.headHolder", Screen::Holder, Screen::REQUIRED },
  { "panelMC.btn_info", Screen::Object, Screen::REQUIRED },
  { "panelMC.btn_convert", Screen::Object, Screen::REQUIRED },
  { "panelMC.btn_redeem", Screen::Object, Screen::OPTIONAL },
  { "panelMC.btn_website", Screen::Object, Screen::REQUIRED },
  { "panelMC.btn_apply", Screen::Object, Screen::REQUIRED },
  { "panelMC.btn_close", Screen::Object, Screen::REQUIRED },
  { "panelMC.convertMc", Screen::Holder, Screen::REQUIRED },
  { "panelMC.convertMc.insertedToken", Screen::Text, Screen::REQUIRED },
  { "panelMC.convertMc.gainedGold", Screen::Text, Screen::REQUIRED },
  { "panelMC.convertMc.ownedGold", Screen::Text, Screen::REQUIRED },
  { "panelMC.convertMc.ownedToken", Screen::Text, Screen::REQUIRED },
  { "panelMC.convertMc.btn_cvgold", Screen::Object, Screen::REQUIRED },
  { "panelMC.redeemMc", Screen::Holder, Screen::OPTIONAL },
  { "panelMC.redeemMc.insertedCode", Screen::Text, Screen::OPTIONAL },
  { "panelMC.redeemMc.btn_redeemveycode", Screen::Object, Screen::OPTIONAL },
};
// clang-format on
DW_REGISTER_PARTS(Headquarter::NAME, PARTS);

constexpr const char* ELEMENTS[] = { "panelMC.element_1", "panelMC.element_2", "panelMC.element_3" };

Screen::Art artOf(const std::shared_ptr<DisplayObject>& movie) {
  return std::dynamic_pointer_cast<DisplayObjectContainer>(movie);
}

// Figures as the panel prints them: whole numbers without a point.
std::string figure(double value) { return platform::numberToString(value); }

double gold() { return platform::parseNumber(Character::character_gold.get()); }
double tokens() { return Character::account_tokens.get(); }

// "", "0" and "null" name no class.
bool holdsClass(const std::optional<std::string>& id) { return id && !id->empty() && *id != "0" && *id != "null"; }

}  // namespace

Headquarter::Preview Headquarter::preview(std::string_view typed, double ownedGold, double ownedTokens) {
  Preview p;
  p.ownedGold = ownedGold;
  p.ownedTokens = ownedTokens;
  const double amount = platform::parseNumber(typed);
  if (amount > MAX_CONVERT) {
    p.refusal = "Maximum Convert is 1.000.000 Token";
    return p;
  }
  if (amount > ownedTokens) {
    p.refusal = "You Can't Convert More Than Your Owned Token";
    return p;
  }
  const double whole = std::isnan(amount) ? 0 : std::trunc(amount);
  p.gainedGold = whole * GOLD_PER_TOKEN;
  p.ownedGold = ownedGold + p.gainedGold;
  p.ownedTokens = ownedTokens - whole;
  return p;
}

Headquarter::Headquarter(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : Screen(&shell, NAME, artOf(movie), PARTS) {
  m_panel = part<MovieClip>("panelMC");
  m_convertMc = part<DisplayObjectContainer>("panelMC.convertMc");
  // Without its panel, field and button there is no redeem view at all.
  if (part("panelMC.redeemMc") && part("panelMC.redeemMc.btn_redeemveycode") && part("panelMC.btn_redeem"))
    m_redeemMc = part<DisplayObjectContainer>("panelMC.redeemMc");
  else if (auto panel = part("panelMC.redeemMc"))
    panel->setVisible(false);
  shell.handleVillageHUDVisibility(false);
  // The panel plays its opening; the screen is set up when the panel's own timeline reaches its 43rd frame.
  m_panel->addFrameScript(SETUP_FRAME - 1, guard([this] { setUp(); }));
  m_panel->play();
}

std::shared_ptr<TextField> Headquarter::text(std::string_view name) const { return part<TextField>(name); }

// --- set-up --------------------------------------------------------------------------------------------------------

void Headquarter::setUp() {
  if (m_setUp) return;
  m_setUp = true;
  m_panel->stop();
  part("panelMC.btn_apply")->setVisible(false);
  m_convertMc->setVisible(false);
  if (m_redeemMc) m_redeemMc->setVisible(false);

  const int rank = platform::parseInt(Character::character_rank);
  part<MovieClip>("panelMC.rankMC")->gotoAndStop(rank);
  if (rank >= 1 && rank <= 9) text("panelMC.txt_rank")->setText(Character::RANK_NAMES[rank]);
  text("panelMC.txt_name")->setText(Character::character_name);
  text("panelMC.txt_id")->setText(platform::toString(Character::char_id));

  auto classMC = part<MovieClip>("panelMC.classMC");
  if (holdsClass(Character::character_class)) {
    const std::string& id = *Character::character_class;
    classMC->gotoAndStop(std::string_view(id));
    const char digit = id.back();
    if (digit >= '0' && digit < '0' + static_cast<char>(CLASS_NAME_ARR.size()))
      text("panelMC.txt_class")->setText(CLASS_NAME_ARR[static_cast<size_t>(digit - '0')]);
  } else {
    classMC->gotoAndStop("classNull");
    text("panelMC.txt_class")->setText("Special Class Unavailable");
  }

  const std::string* codes[] = { &Character::character_element_1, &Character::character_element_2,
                                 &Character::character_element_3 };
  for (size_t i = 0; i < 3; ++i) {
    auto element = part<MovieClip>(ELEMENTS[i]);
    const bool freeThird = i == 2 && Character::account_type == 0;
    element->gotoAndStop(freeThird ? 1 : platform::parseInt(*codes[i]) + 1);
    if (element->currentFrame() == 1) wire(element, [this] { openAcademy(); });
  }
  showBalances();

  const bool premiumWithTime = Character::account_type == 1 && Character::emblem_duration > 0;
  if (Character::account_type == 0 || premiumWithTime) {
    part("panelMC.btn_apply")->setVisible(true);
    wire("panelMC.btn_apply", [] { GF::openTopUp(); });
  }
  const bool free = Character::account_type == 0;
  part<MovieClip>("panelMC.emblemMC")->gotoAndStop(free ? 1 : 2);
  text("panelMC.emblemTxt")->setText(free ? "Free User" : "Ninja Emblem");

  if ((m_head = shell().getPlayerHead())) {
    m_head->setScaleX(HEAD_SCALE);
    m_head->setScaleY(HEAD_SCALE);
    part<DisplayObjectContainer>("panelMC.headHolder")->addChild(m_head);
  }
  text("panelMC.convertMc.insertedToken")->setRestrict("0-9.");
  if (auto code = hasRedeemView() ? text("panelMC.redeemMc.insertedCode") : nullptr) {
    code->setRestrict("A-Za-z0-9\\-");
    code->setMaxChars(CODE_MAX_CHARS);
  }

  wire("panelMC.btn_info", [this] { showProfile(); });
  wire("panelMC.btn_convert", [this] { showConvert(); });
  if (hasRedeemView()) {
    wire("panelMC.btn_redeem", [this] { showRedeem(); });
    wire("panelMC.redeemMc.btn_redeemveycode", [this] { redeem(); });
  }
  wire("panelMC.convertMc.btn_cvgold", [this] { convert(); });
  wire("panelMC.btn_website", [] { platform::Browser::current().open(Deployment::webAddress("/")); });
  wire("panelMC.btn_close", [this] { closePanel(); });
}

void Headquarter::showBalances() {
  text("panelMC.txt_gold")->setText(Character::character_gold.get());
  text("panelMC.txt_token")->setText(std::to_string(Character::account_tokens.get()));
}

// --- views ---------------------------------------------------------------------------------------------------------

void Headquarter::showProfile() {
  m_convertMc->setVisible(false);
  if (m_redeemMc) m_redeemMc->setVisible(false);
  part("panelMC.headHolder")->setVisible(true);
}

void Headquarter::showConvert() {
  m_convertMc->setVisible(true);
  if (m_redeemMc) m_redeemMc->setVisible(false);
  part("panelMC.headHolder")->setVisible(false);
  resetConvert();
  if (!m_tokenEditWired) {
    m_tokenEditWired = true;
    wire(
        "panelMC.convertMc.insertedToken", [this] { onTokenEdit(); }, Event::CHANGE);
  }
}

void Headquarter::showRedeem() {
  if (!m_redeemMc) return;
  m_convertMc->setVisible(false);
  m_redeemMc->setVisible(true);
  part("panelMC.headHolder")->setVisible(false);
  if (auto code = text("panelMC.redeemMc.insertedCode")) code->setText("");
}

// --- conversion ----------------------------------------------------------------------------------------------------

void Headquarter::resetConvert() {
  text("panelMC.convertMc.insertedToken")->setText("0");
  text("panelMC.convertMc.gainedGold")->setText("0");
  text("panelMC.convertMc.ownedGold")->setText(Character::character_gold.get());
  text("panelMC.convertMc.ownedToken")->setText(std::to_string(Character::account_tokens.get()));
}

void Headquarter::onTokenEdit() {
  const Preview p = preview(text("panelMC.convertMc.insertedToken")->text(), gold(), tokens());
  if (!p.refusal.empty()) {
    shell().getNotice(p.refusal);
    resetConvert();
    return;
  }
  text("panelMC.convertMc.gainedGold")->setText(figure(p.gainedGold));
  text("panelMC.convertMc.ownedGold")->setText(figure(p.ownedGold));
  text("panelMC.convertMc.ownedToken")->setText(figure(p.ownedTokens));
}

void Headquarter::convert() {
  // The amount goes as typed: the server decides what an empty, zero or fractional amount converts.
  const Value args =
      Value::array({ Character::sessionkey, Character::char_id, text("panelMC.convertMc.insertedToken")->text() });
  shell().loading(true);
  auto done = overlayReply(shell(), guard([this](const Value& reply) { onConverted(reply); }));
  shell().amf()->service(std::string(CONVERT_CALL), args, done, false, done);
}

void Headquarter::onConverted(const Value& raw) {
  Reply reply(raw);
  if (!reply.ok()) {
    // The server's own refusal where it gives one; a fault or a call that got no answer says what went wrong.
    if (!reply.message().empty()) return shell().getNotice(reply.message());
    if (!reply.status()) return shell().getNotice(amfConnect::faultText(raw));
    return shell().getNotice("Please Insert At Least 1 Token!");
  }
  // Both balances are read before either is kept; a balance the reply leaves out stays as it was.
  struct Balances {
    std::optional<int64_t> gold;
    int64_t tokens;
  };
  const Typed<Balances> got = reply.read([&](Figures& f) {
    Balances b { std::nullopt, f.get("account_tokens", range::tokens, Character::account_tokens.get()) };
    if (const int64_t gold = f.get("character_gold", range::balance, -1); gold >= 0) b.gold = gold;
    return b;
  });
  if (!got) return shell().getNotice(got.refusal());
  shell().getNotice("Your Token Has Been Converted to Gold!");
  const std::string newGold =
      got->gold ? Character::textOf(static_cast<double>(*got->gold)) : Character::character_gold.get();
  const int32_t newTokens = static_cast<int32_t>(got->tokens);
  text("panelMC.convertMc.insertedToken")->setText("0");
  text("panelMC.convertMc.gainedGold")->setText("0");
  text("panelMC.convertMc.ownedGold")->setText(newGold);
  text("panelMC.convertMc.ownedToken")->setText(std::to_string(newTokens));
  Character::character_gold = newGold;
  Character::account_tokens = newTokens;
  refreshHud();
  showBalances();
}

// --- redemption ----------------------------------------------------------------------------------------------------

void Headquarter::redeem() {
  auto field = hasRedeemView() ? text("panelMC.redeemMc.insertedCode") : nullptr;
  const std::string code = field ? field->text() : "";
  if (code.empty()) return shell().getNotice("Please enter a code.");
  shell().loading(true);
  auto done = overlayReply(shell(), guard([this](const Value& reply) { onRedeemed(reply); }));
  shell().amf()->service(std::string(REDEEM_CALL), Value::array({ Character::char_id, Character::sessionkey, code }),
                         done, false, [done](const Value&) { done(nullptr); });
}

void Headquarter::onRedeemed(const Value& raw) {
  Reply reply(raw);
  if (!reply.ok()) {
    const Value& error = reply.error();
    const bool hasError = !error.is_null() && !platform::toString(error).empty();
    return shell().getNotice(hasError ? platform::toString(error) : "Invalid or already-used code.");
  }
  const Value& rewards = reply["rewards"];
  const bool any =
      (rewards.is_array() && !rewards.empty()) || (rewards.is_string() && !rewards.get<std::string>().empty());
  if (any) {
    Character::addRewards(rewards);
    shell().giveReward(1, rewards, "default");
  }
  refreshHud();
  showBalances();
  if (auto field = text("panelMC.redeemMc.insertedCode")) field->setText("");
  shell().getNotice("Code redeemed!");
}

// --- links and closing ---------------------------------------------------------------------------------------------

void Headquarter::refreshHud() {
  if (auto* hud = dynamic_cast<CharacterHud*>(shell().HUD.get())) hud->setBasicData();
}

void Headquarter::openAcademy() {
  shell().loadPanel("Panels.Academy");
  closePanel();
}

void Headquarter::teardown() {
  // The shell holds the controller of its external screen; letting go of it must not end it mid-way.
  auto keepAlive = shared_from_this();
  main& m = shell();
  m.handleVillageHUDVisibility(true);
  if (m.extContent == art())
    m.removeExternalSwfPanel();
  else if (art())
    art()->removeFromParent();
  if (m_head) {
    GF::removeAllChild(m_head.get());
    m_head->removeFromParent();
    m_head = nullptr;
  }
  GF::removeAllChild(part("panelMC.headHolder").get());
  GF::removeAllChild(m_panel.get());
}

}  // namespace dw

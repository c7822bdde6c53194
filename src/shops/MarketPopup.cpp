/*
 * Decides whether the market's entry buttons may appear. An unlocked account gets them at once;
 * otherwise the popup stays hidden while check asks the server, and the answer leads to onReply,
 * to onOffer or to closing. Accepting the offer runs check again with the unlock command, so both
 * requests share the same handlers.
 */
#include "shops/MarketPopup.h"

#include "Storage/Character.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_SCREEN(MarketPopup::NAME, MarketPopup);

namespace {

constexpr Screen::Part PARTS[] = {
  { "bg", Screen::Object, Screen::REQUIRED },           { "btn_TradeItem", Screen::Object, Screen::REQUIRED },
  { "btn_Listings", Screen::Object, Screen::REQUIRED }, { "btn_History", Screen::Object, Screen::REQUIRED },
  { "btn_close", Screen::Object, Screen::REQUIRED },
};
DW_REGISTER_PARTS(MarketPopup::NAME, PARTS);

}  // namespace

MarketPopup::MarketPopup(main& shell, const Value&) : MarketScreen(shell, NAME, PARTS) {
  if (Character::account_market_unlocked) {
    showButtons();
    return;
  }
  setVisible(false);
  check("getData");
}

void MarketPopup::check(std::string_view sub) {
  Options options;
  options.offer = [this](const Value& raw) { onOffer(raw); };
  options.failed = [this] { destroy(); };
  send(
      sub, {}, [this](const market::MarketReply& reply) { onReply(reply); }, std::move(options));
}

void MarketPopup::onReply(const market::MarketReply& reply) {
  Character::account_market_unlocked = true;
  // The subtraction is done in 64 bits and narrowed afterwards, so it cannot overflow int32_t
  // midway: 1000 tokens less 300 leaves 700.
  if (reply.extra.reduceTokens) {
    Character::account_tokens =
        static_cast<int32_t>(static_cast<int64_t>(Character::account_tokens.get()) - *reply.extra.reduceTokens);
  }
  showButtons();
}

void MarketPopup::onOffer(const Value& raw) {
  shell().showConfirmation(Reply(raw).message(), guard([this] { check("unlockMarket"); }),
                           guard([this] { destroy(); }));
}

// The buttons are wired only here, so they do nothing until the account counts as unlocked.
void MarketPopup::showButtons() {
  setVisible(true);
  m_shown = true;
  wire("btn_TradeItem", [this] { go("Panels.MarketMain"); });
  wire("btn_Listings", [this] { go("Panels.MarketListings"); });
  wire("btn_History", [this] { go("Panels.MarketHistory"); });
  wire("btn_close", [this] { destroy(); });
  wire("bg", [this] { destroy(); });
}

void MarketPopup::go(std::string_view screen) {
  // The shell is fetched while the popup is still alive, and destroying it comes last.
  main& m = shell();
  m.loadPanel(std::string(screen));
  destroy();
}

}  // namespace dw

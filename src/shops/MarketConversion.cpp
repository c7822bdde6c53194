/*
 * Runs both conversion popups through one shared class, with a Direction record supplying the
 * sub-command, the messages and which currency is spent. The constructor finds the text fields,
 * wires the buttons and asks for the rates, and the reply reaches onData. Typing only previews a
 * result, while convert() checks the amount again and sends it, and its reply goes through the
 * same onData. That function settles the token balance, redraws the figures and passes the reply
 * to the sell screen, which is held weakly because it may be gone by then.
 */
#include "shops/MarketConversion.h"

#include <cmath>

#include "Storage/Character.h"
#include "com/utils/DisplayNames.h"
#include "platform/display/Event.h"
#include "platform/display/TextField.h"
#include "shell/main.h"
#include "shops/MarketMain.h"

namespace dw {

DW_REGISTER_SCREEN(MarketConversionTokenMcoin::NAME, MarketConversionTokenMcoin);
DW_REGISTER_SCREEN(MarketConversion::NAME, MarketConversion);

namespace {

// clang-format off
constexpr Screen::Part PARTS[] = {
  { "btn_convert", Screen::Object, Screen::REQUIRED }, { "btn_close", Screen::Object, Screen::REQUIRED },
  { "btn_swap", Screen::Object, Screen::OPTIONAL }, { "btn_Recharge_1", Screen::Object, Screen::OPTIONAL },
  { "btn_Recharge_2", Screen::Object, Screen::OPTIONAL },
  { "input_tokens", Screen::Text, Screen::OPTIONAL }, { "input_market_coins", Screen::Text, Screen::OPTIONAL },
  { "output_market_coins", Screen::Text, Screen::OPTIONAL }, { "output_tokens", Screen::Text, Screen::OPTIONAL },
  { "bt_market_coins", Screen::Text, Screen::OPTIONAL }, { "bt_tokens", Screen::Text, Screen::OPTIONAL },
  { "txt_market_coins", Screen::Text, Screen::OPTIONAL }, { "txt_tokens", Screen::Text, Screen::OPTIONAL },
};
// clang-format on
DW_REGISTER_PARTS(MarketConversionTokenMcoin::NAME, PARTS);
DW_REGISTER_PARTS(MarketConversion::NAME, PARTS);

// The text fields are optional parts, so a role the art lacks is a null pointer here and the write
// is skipped.
void write(const std::shared_ptr<TextField>& f, std::string_view text) {
  if (f) f->setText(text);
}

}  // namespace

// ConversionPopup keeps a reference to this record, not a copy, so it has to stay a static that
// outlives every popup.
const ConversionPopup::Direction MarketConversionTokenMcoin::DIRECTION = { MarketConversionTokenMcoin::NAME,
                                                                           "tokenConvertRate",
                                                                           "convertTokens",
                                                                           "Tokens convert amount should be positive !",
                                                                           MarketConversion::NAME,
                                                                           true };
const ConversionPopup::Direction MarketConversion::DIRECTION = { MarketConversion::NAME,
                                                                 "convertRate",
                                                                 "convertMarketCoins",
                                                                 "Market Coins convert amount should be positive !",
                                                                 MarketConversionTokenMcoin::NAME,
                                                                 false };

MarketConversionTokenMcoin::MarketConversionTokenMcoin(main& shell, const Value&) : ConversionPopup(shell, DIRECTION) {}
MarketConversion::MarketConversion(main& shell, const Value&) : ConversionPopup(shell, DIRECTION) {}

// Text that parses to no finite number, or to a negative one, counts as 0, and so does an empty
// field. The cap is applied before the fraction is cut: with a cap of 100, "12.7" gives 12 and
// "250" gives 100.
int64_t ConversionPopup::heldAmount(std::string_view typed, int64_t cap) {
  double v = typed.empty() ? 0 : platform::parseNumber(std::string(typed));
  if (!std::isfinite(v) || v < 0) v = 0;
  if (v > static_cast<double>(cap)) v = static_cast<double>(cap);
  return static_cast<int64_t>(std::floor(v));
}

// The order of the names is the order of preference. Null means that the art has none of them,
// which callers have to allow for.
std::shared_ptr<TextField> ConversionPopup::field(std::initializer_list<std::string_view> names) const {
  for (std::string_view n : names)
    if (auto f = part<TextField>(n)) return f;
  return nullptr;
}

ConversionPopup::ConversionPopup(main& shell, const Direction& direction)
    : MarketScreen(shell, direction.name, PARTS), m_direction(direction), m_marketMain(MarketMain::current(shell)) {
  // The input falls back to the other currency's field name, so art drawn for one direction also
  // serves the other. The fallback changes only which field is used; what is spent still follows
  // tokensIn.
  m_in = direction.tokensIn ? field({ "input_tokens", "input_market_coins" })
                            : field({ "input_market_coins", "input_tokens" });
  m_out = direction.tokensIn ? field({ "output_market_coins", "output_tokens" })
                             : field({ "output_tokens", "output_market_coins" });
  m_coins = field({ "bt_market_coins", "txt_market_coins" });
  m_tokens = field({ "bt_tokens", "txt_tokens" });
  if (m_in) {
    m_in->setType(platform::display::TextField::Type::Input);
    m_in->setSelectable(true);
    m_in->setRestrict("0-9");
    wire(
        m_in, [this] { onTyped(); }, platform::display::Event::CHANGE);
  }
  if (m_out) {
    m_out->setType(platform::display::TextField::Type::Dynamic);
    m_out->setSelectable(false);
  }
  wire("btn_Recharge_1", [this] { this->shell().openRecharge(); });
  if (auto second = part("btn_Recharge_2")) second->setVisible(false);
  wire("btn_swap", [this] { swap(); });
  wire("btn_convert", [this] { convert(); });
  wire("btn_close", [this] { destroy(); });
  // The balances are drawn from the local record first, so they are on show while the reply is
  // awaited. Until that reply brings a rate, m_rate stays 0 and convert() refuses.
  drawBalances();
  send("getData", {}, [this](const market::MarketReply& reply) { onData(reply); });
}

// Read afresh on each keystroke, so the limit follows a balance that changed while the popup was
// open.
int64_t ConversionPopup::cap() const {
  return m_direction.tokensIn ? Character::account_tokens.get() : Character::account_market_coins;
}

// Serves the opening getData as well as a finished conversion; only a reply with side effects
// touches the token balance. Market coins are not adjusted here, since MarketScreen has already
// taken their balance from the reply.
void ConversionPopup::onData(const market::MarketReply& reply) {
  write(m_in, "0");
  write(m_out, "0");
  const auto& rate = m_direction.tokensIn ? reply.tokenConvertRate : reply.convertRate;
  // A reply without a rate leaves the last known one in force, so further conversions still work.
  if (rate) m_rate = *rate;
  if (reply.extra.present) {
    if (m_direction.tokensIn && reply.extra.addMarketCoins) {
      // The tokens spent are worked out here from the amount convert() remembered: 500 held and
      // 120 sent leaves 380. Clearing m_lastAmount afterwards keeps a later reply from taking the
      // same amount again.
      Character::account_tokens = static_cast<int32_t>(Character::account_tokens.get() - m_lastAmount);
      m_lastAmount = 0;
    } else if (!m_direction.tokensIn && reply.extra.addTokens) {
      // The sum is formed in 64 bits and held to the largest 32-bit value before the cast, so a
      // large gain stops at 2147483647 instead of wrapping to a negative balance.
      Character::account_tokens =
          static_cast<int32_t>(std::min<int64_t>(2147483647, Character::account_tokens.get() + *reply.extra.addTokens));
    }
    tell(reply);
  }
  drawBalances();
  if (auto sell = m_marketMain.lock(); sell && !sell->destroyed()) sell->updateData(reply);
}

void ConversionPopup::drawBalances() {
  write(m_coins, std::to_string(Character::account_market_coins));
  write(m_tokens, std::to_string(Character::account_tokens.get()));
}

// Puts the held amount back into the field, so the text always shows what counts: with a balance
// of 50, "80" becomes "50" and "007" becomes "7". The text is rewritten only when it differs. At a
// rate of 0.5, an amount of 7 previews 3.
void ConversionPopup::onTyped() {
  if (!m_in) return;
  const int64_t v = heldAmount(m_in->text(), cap());
  const std::string text = std::to_string(v);
  if (m_in->text() != text) m_in->setText(text);
  write(m_out, platform::numberToString(std::floor(static_cast<double>(v) * m_rate)));
}

// The checks run from the amount to the rate to the result, so the player is told the first thing
// that is missing. A missing input field counts as 0 and is refused. At a rate of 0.25, 3 gives
// 0.75 and is refused, while 4 gives 1 and is sent.
void ConversionPopup::convert() {
  if (destroyed()) return;
  const int64_t amount = m_in ? heldAmount(m_in->text(), INT64_MAX) : 0;
  if (amount < 1) return shell().showMessage(m_direction.belowOne);
  if (m_rate <= 0) return shell().showMessage(RATE_NOT_LOADED);
  if (std::floor(static_cast<double>(amount) * m_rate) < 1) return shell().showMessage(CONVERTS_TO_NOTHING);
  // Stored before sending because onData needs it when the reply comes. The other direction spends
  // market coins, whose new balance comes with the reply.
  if (m_direction.tokensIn) m_lastAmount = amount;
  send(m_direction.sub, { Value(amount) }, [this](const market::MarketReply& reply) { onData(reply); });
}

void ConversionPopup::swap() {
  // The shell and the other popup's name are taken out first, so nothing of this popup is used
  // after destroy().
  main& m = shell();
  const std::string other(m_direction.other);
  destroy();
  m.loadPanel(other);
}

// Closing redraws the sell screen, if it is still open. A successful lock is not enough, since a
// destroyed screen can still be held by someone, hence the second test.
void ConversionPopup::release() {
  if (auto sell = m_marketMain.lock(); sell && !sell->destroyed()) sell->updateDisplay();
}

}  // namespace dw

/*
 * Loads a list of rewards, fills up to ten slots with them and exchanges one at a time for kunai
 * or referral credits. Both shops run the same code, and m_member supplies the call names, the
 * texts and the flag that picks the currency. The constructor requests the list, onList checks it
 * through readList, and initUI then wires and draws the slots. A press goes through
 * exchangeConfirmation and exchangeItem to onBought, which updates the character's record first
 * and the display after it. A bad list closes the shop by way of fail, while a bad purchase only
 * shows a message.
 */
#include "shops/ExchangeShop.h"

#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "com/net/Deployment.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "components/PrizeSlot.h"
#include "platform/browser/Browser.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/PartsTable.h"
#include "shell/RewardReplies.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_SCREEN(Friendship_Shop::NAME, Friendship_Shop);
DW_REGISTER_SCREEN(ReferralShop::NAME, ReferralShop);

namespace {

const PartsTable FRIENDSHIP_PARTS =
    PartsTable {}
        .rows("btn_fk", ExchangeShop::SLOTS, PartsTable {}, Screen::Object)
        .rows("iconMc", ExchangeShop::SLOTS)
        .add({ { "btn_close" }, { "banner" }, { "txt_kunai", Screen::Text }, { "btn_get_kunai" } });
// Most referral parts are optional, unlike those of the friendship shop, so initUI and showBalance
// test what part returns before using it.
const PartsTable REFERRAL_PARTS =
    PartsTable {}
        .rows("btn_fk", ExchangeShop::SLOTS, PartsTable {}, Screen::Object, 0, Screen::OPTIONAL)
        .rows("iconMc", ExchangeShop::SLOTS, PartsTable {}, Screen::Holder, 0, Screen::OPTIONAL)
        .add({ { "btn_close" },
               { "banner", Screen::Clip, Screen::OPTIONAL },
               { "bt_referal", Screen::Text, Screen::OPTIONAL },
               { "txt_referal", Screen::Text, Screen::OPTIONAL },
               { "btn_get_referal", Screen::Object, Screen::OPTIONAL } });
DW_REGISTER_PARTS(Friendship_Shop::NAME, FRIENDSHIP_PARTS);
DW_REGISTER_PARTS(ReferralShop::NAME, REFERRAL_PARTS);

constexpr Range PRICE { "price", 0, 2147483647 };
// The upper bound is the largest 32-bit signed integer, so the casts of a checked balance to
// int32_t lose nothing.
constexpr Range BALANCE { "balance", 0, 2147483647 };
constexpr size_t MOST_ITEMS = 1000;

// Any status but 1 is told with the server's text, "Unknown Error" when it gives none.
std::string resultOr(const Reply& r) {
  return r.has("result") && !r.message().empty() ? r.message() : std::string(Screen::UNKNOWN_ERROR);
}
std::string slot(std::string_view part, size_t i) { return std::string(part) + std::to_string(i); }

}  // namespace

// Turns a reply into entries and, for the referral shop, an optional balance. An entry needs an
// object with a text item, an id and a price within their ranges; for instance id 7, price 3 and
// item material_1 make one Entry.
Typed<ExchangeShop::List> ExchangeShop::readList(const Value& reply, bool referral) {
  return Reply(reply).read([&](Figures& f) {
    List out;
    // Credits that are absent or null are no error: the optional stays empty and onList keeps the
    // balance already on record.
    if (referral && platform::has(reply, "credits") && !platform::at(reply, "credits").is_null())
      out.credits = f.get("credits", BALANCE);
    const Value& items = platform::at(reply, "items");
    // The referral list takes anything but a list as empty.
    if (referral && !items.is_array()) return out;
    for (const Value& raw : f.list("items", MOST_ITEMS)) {
      if (!raw.is_object() || !platform::at(raw, "item").is_string()) {
        // One bad entry refuses the whole list instead of being skipped, so the shop never opens
        // with part of its rewards.
        f.refuse("an entry of the shop has no reward");
        break;
      }
      Figures in = f.in(raw);
      out.items.push_back(
          { in.get("id", range::id), in.get("price", PRICE), platform::at(raw, "item").get<std::string>() });
    }
    return out;
  });
}

ExchangeShop::ExchangeShop(main& shell, const Member& member)
    : Screen(shell, member.name,
             member.referral ? std::span<const Part>(REFERRAL_PARTS) : std::span<const Part>(FRIENDSHIP_PARTS)),
      m_member(member) {
  // Wired before the list is requested, so the shop can be closed while the answer is still
  // awaited; the other buttons wait for initUI.
  wire("btn_close", [this] { destroy(); });
  call(
      std::string(member.listCall), nullptr, [this](const Reply& reply) { onList(reply); },
      Call { .refused = [this](const Reply& reply) { fail(resultOr(reply)); },
             .faulted = [this](const Value&) { fail(CALL_FAILED); } });
}

ExchangeShop::~ExchangeShop() = default;

void ExchangeShop::onList(const Reply& reply) {
  const auto read = readList(reply.raw(), m_member.referral);
  if (!read) return fail(read.refusal());
  // Stored before initUI runs, because showBalance reads the credits from Character and not from
  // the reply.
  if (read->credits) Character::account_referral_credits = static_cast<int32_t>(*read->credits);
  m_entries = read->items;
  initUI();
}

void ExchangeShop::fail(std::string_view message) {
  shell().showMessage(message);
  destroy();
}

void ExchangeShop::initUI() {
  if (m_member.referral) {
    if (auto side = part("btn_get_referal")) {
      wire(side, [this] { openReferralPage(); });
      Tolvenhart::showDynamicTooltip(side, m_member.sideTooltip);
    }
    if (auto banner = part<MovieClip>("banner")) {
      banner->gotoAndStop(1);
      // One button: its frames replace the title under the pointer, so a press on the title would end on another
      // object and never make a click.
      banner->setMouseChildren(false);
      banner->setButtonMode(true);
      banner->setUseHandCursor(true);
      // The handlers are attached to the banner itself, so they hold it weakly; a shared pointer
      // inside them could keep the banner alive through its own handlers.
      std::weak_ptr<MovieClip> weak = banner;
      const auto frame = [weak](int f) {
        return [weak, f] {
          // Art with fewer frames keeps its current one: with two frames, a press asking for frame
          // 3 changes nothing.
          if (auto b = weak.lock(); b && b->totalFrames() >= f) b->gotoAndStop(f);
        };
      };
      wire(banner, frame(2), MouseEvent::ROLL_OVER);
      wire(banner, frame(1), MouseEvent::ROLL_OUT);
      wire(banner, frame(3), MouseEvent::MOUSE_DOWN);
      // On release the pointer is still over the banner, so it returns to the hover frame 2 and
      // not to frame 1.
      wire(banner, frame(2), MouseEvent::MOUSE_UP);
      wire(banner, [this] { openReferralPage(); });
    }
  } else {
    wire("btn_get_kunai", [this] { destroy(); });
    wireButton(
        part("banner"), [this] { destroy(); }, "Challenge Friend");
    Tolvenhart::showDynamicTooltip(part("btn_get_kunai"), m_member.sideTooltip);
    Tolvenhart::showDynamicTooltip(part("banner"), m_member.sideTooltip);
  }
  showBalance();
  // Three entries fill slots 0 to 2 and hide the other seven; with twelve, the last two are not
  // shown.
  const size_t filled = std::min(m_entries.size(), static_cast<size_t>(SLOTS));
  for (size_t i = 0; i < static_cast<size_t>(SLOTS); ++i) {
    auto button = part(slot("btn_fk", i));
    auto icon = part<DisplayObjectContainer>(slot("iconMc", i));
    // A slot that no entry fills is hidden in both shops (nothing would answer its button).
    const bool filledSlot = i < filled && button && icon;
    if (button) button->setVisible(filledSlot);
    if (icon) icon->setVisible(filledSlot);
    if (!filledSlot) continue;
    // The index stays valid because m_entries is set once before this and emptied only in
    // teardown. The button's label is the price.
    wireButton(
        button, [this, i] { exchangeConfirmation(i); }, std::to_string(m_entries[i].price));
    for (const char* field : { "amtTxt", "ownedTxt" }) show(icon, field, false);
    Tolvenhart::loadItemIcon(icon, m_entries[i].item);
  }
}

void ExchangeShop::showBalance() {
  if (!m_member.referral) return text("txt_kunai", std::to_string(Character::getMaterialAmount(KUNAI)));
  // The credits field may go by either name in the art; the first one found is used, and with
  // neither the balance is not shown.
  auto field = part<TextField>("bt_referal");
  if (!field) field = part<TextField>("txt_referal");
  if (field) field->setText(std::to_string(Character::account_referral_credits));
}

void ExchangeShop::exchangeConfirmation(size_t entry) {
  // The bounds test also covers a press that arrives after teardown has emptied the entries.
  if (entry >= m_entries.size() || m_buying) return;
  // Keeps the server's id for the entry, since that is what the purchase sends, not the slot
  // number.
  m_selected = m_entries[entry].id;
  confirm(m_member.confirmText, [this] { exchangeItem(); });
}

void ExchangeShop::exchangeItem() {
  if (!m_selected || m_buying) return;
  // Set before the call goes out, so a second press or confirmation is turned away until the reply
  // clears it.
  m_buying = true;
  call(
      std::string(m_member.buyCall), Value::array({ *m_selected }), [this](const Reply& reply) { onBought(reply); },
      Call { .refused = [this](const Reply& reply) { shell().showMessage(resultOr(reply)); },
             .first = [this] { m_buying = false; },
             .faulted = [this](const Value&) { shell().showMessage(CALL_FAILED); } });
}

void ExchangeShop::onBought(const Reply& r) {
  const Value& reply = r.raw();
  const auto rewards = rewards::readRewards(reply, "reward");
  // A reply without a balance reads as -1, which lies outside BALANCE and so cannot be mistaken
  // for a real balance of 0.
  const auto balance = r.read([&](Figures& f) { return f.get(m_member.referral ? "credits" : "kunai", BALANCE, -1); });
  // Both parts of the reply are checked before anything is written. If addRewards then refuses,
  // the method returns before the balance is touched.
  if (!rewards) return shell().showMessage(rewards.refusal());
  if (!balance) return shell().showMessage(balance.refusal());
  if (const std::string refused = Character::addRewards(*rewards); !refused.empty())
    return shell().showMessage(refused);
  if (*balance >= 0) {
    // The reply's figure replaces the old balance and is not subtracted from it, so the price
    // shown on the button plays no part here.
    if (m_member.referral)
      Character::account_referral_credits = static_cast<int32_t>(*balance);
    else
      Character::replaceMaterials(KUNAI, static_cast<int32_t>(*balance));
  }
  shell().giveReward(1, *rewards);
  // The HUD may be absent or of another type; the cast then gives null and the refresh is skipped.
  if (auto* hud = dynamic_cast<CharacterHud*>(shell().HUD.get())) hud->setBasicData();
  showBalance();
}

void ExchangeShop::openReferralPage() { platform::Browser::current().open(Deployment::webAddress("/profile")); }

void ExchangeShop::teardown() {
  // Empties all ten icon holders, including those initUI hid.
  for (size_t i = 0; i < static_cast<size_t>(SLOTS); ++i) prize::emptyPrize(part(slot("iconMc", i)));
  m_entries.clear();
}

}  // namespace dw

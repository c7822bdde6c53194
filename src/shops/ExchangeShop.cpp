#include "shops/ExchangeShop.h"

#include "Managers/AmfManager.h"
#include "Managers/Tolvenhart.h"
#include "Storage/Character.h"
#include "com/utils/GF.h"
#include "components/PrizeSlot.h"
#include "net/Deployment.h"
#include "platform/browser/Browser.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/Confirmation.h"
#include "shell/RewardReplies.h"
#include "shell/main.h"

namespace dw {

using platform::Value;
using platform::display::DisplayObjectContainer;
using platform::display::MouseEvent;
using platform::display::MovieClip;
using platform::display::TextField;

DW_REGISTER_SCREEN(Friendship_Shop::NAME, Friendship_Shop);
DW_REGISTER_SCREEN(ReferralShop::NAME, ReferralShop);

namespace {

// clang-format off
#define DW_SLOT(N) { "btn_fk" #N, Screen::Object, Screen::REQUIRED }, { "iconMc" #N, Screen::Holder, Screen::REQUIRED }
constexpr Screen::Part FRIENDSHIP_PARTS[] = {
  DW_SLOT(0), DW_SLOT(1), DW_SLOT(2), DW_SLOT(3), DW_SLOT(4), DW_SLOT(5), DW_SLOT(6), DW_SLOT(7), DW_SLOT(8), DW_SLOT(9),
  { "btn_close", Screen::Object, Screen::REQUIRED },
  { "banner", Screen::Object, Screen::REQUIRED },
  { "txt_kunai", Screen::Text, Screen::REQUIRED },
  { "btn_get_kunai", Screen::Object, Screen::REQUIRED },
};
#undef DW_SLOT
#define DW_SLOT(N) { "btn_fk" #N, Screen::Object, Screen::OPTIONAL }, { "iconMc" #N, Screen::Holder, Screen::OPTIONAL }
constexpr Screen::Part REFERRAL_PARTS[] = {
  DW_SLOT(0), DW_SLOT(1), DW_SLOT(2), DW_SLOT(3), DW_SLOT(4), DW_SLOT(5), DW_SLOT(6), DW_SLOT(7), DW_SLOT(8), DW_SLOT(9),
  { "btn_close", Screen::Object, Screen::REQUIRED },
  { "banner", Screen::Clip, Screen::OPTIONAL },
  { "bt_referal", Screen::Text, Screen::OPTIONAL },
  { "txt_referal", Screen::Text, Screen::OPTIONAL },
  { "btn_get_referal", Screen::Object, Screen::OPTIONAL },
};
#undef DW_SLOT
// clang-format on
DW_REGISTER_PARTS(Friendship_Shop::NAME, FRIENDSHIP_PARTS);
DW_REGISTER_PARTS(ReferralShop::NAME, REFERRAL_PARTS);

constexpr Range PRICE { "price", 0, 2147483647 };
constexpr Range BALANCE { "balance", 0, 2147483647 };
constexpr size_t MOST_ITEMS = 1000;
constexpr std::string_view UNKNOWN = "Unknown Error";

std::string resultOr(const Reply& r) {
  return r.has("result") && !r.message().empty() ? r.message() : std::string(UNKNOWN);
}
std::string slot(std::string_view part, size_t i) { return std::string(part) + std::to_string(i); }

}  // namespace

Typed<ExchangeShop::List> ExchangeShop::readList(const Value& reply, bool referral) {
  return Reply(reply).read([&](Figures& f) {
    List out;
    if (referral && platform::has(reply, "credits") && !platform::at(reply, "credits").is_null())
      out.credits = f.get("credits", BALANCE);
    const Value& items = platform::at(reply, "items");
    // The referral list takes anything but a list as empty.
    if (referral && !items.is_array()) return out;
    for (const Value& raw : f.list("items", MOST_ITEMS)) {
      if (!raw.is_object() || !platform::at(raw, "item").is_string()) {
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
  wire("btn_close", [this] { destroy(); });
  overlay(true);
  shell.amf_manager->service(std::string(member.listCall), Value::array({ Character::char_id, Character::sessionkey }),
                             guard([this](const Value& reply) { onList(reply); }), false,
                             guard([this](const Value&) { fail(CALL_FAILED); }));
}

ExchangeShop::~ExchangeShop() = default;

void ExchangeShop::overlay(bool on) {
  if (on == m_overlay) return;
  m_overlay = on;
  shell().loading(on);
}

void ExchangeShop::onList(const Value& reply) {
  overlay(false);
  Reply r(reply);
  if (!r.ok()) return fail(resultOr(r));
  const auto read = readList(reply, m_member.referral);
  if (!read) return fail(read.refusal());
  if (read->credits) Character::account_referral_credits = static_cast<int32_t>(*read->credits);
  m_entries = read->items;
  initUI();
}

void ExchangeShop::fail(std::string_view message) {
  overlay(false);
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
      banner->setButtonMode(true);
      banner->setUseHandCursor(true);
      std::weak_ptr<MovieClip> weak = banner;
      const auto frame = [weak](int f) {
        return [weak, f] {
          if (auto b = weak.lock(); b && b->totalFrames() >= f) b->gotoAndStop(f);
        };
      };
      wire(banner, frame(2), MouseEvent::ROLL_OVER);
      wire(banner, frame(1), MouseEvent::ROLL_OUT);
      wire(banner, frame(3), MouseEvent::MOUSE_DOWN);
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
  const size_t filled = std::min(m_entries.size(), static_cast<size_t>(SLOTS));
  for (size_t i = 0; i < static_cast<size_t>(SLOTS); ++i) {
    auto button = part(slot("btn_fk", i));
    auto icon = part<DisplayObjectContainer>(slot("iconMc", i));
    if (m_member.referral) {
      const bool show = i < filled && button && icon;
      if (button) button->setVisible(show);
      if (icon) icon->setVisible(show);
      if (!show) continue;
    } else if (i >= filled) {
      continue;  // left as drawn
    }
    wireButton(
        button, [this, i] { confirm(i); }, std::to_string(m_entries[i].price));
    for (const char* text : { "amtTxt", "ownedTxt" })
      if (auto field = icon->getChildByName(text)) field->setVisible(false);
    Tolvenhart::loadItemIcon(icon, m_entries[i].item);
  }
}

void ExchangeShop::showBalance() {
  if (!m_member.referral) {
    part<TextField>("txt_kunai")->setText(std::to_string(Character::getMaterialAmount(KUNAI)));
    return;
  }
  auto field = part<TextField>("bt_referal");
  if (!field) field = part<TextField>("txt_referal");
  if (field) field->setText(std::to_string(Character::account_referral_credits));
}

void ExchangeShop::confirm(size_t entry) {
  if (entry >= m_entries.size() || m_buying) return;
  m_selected = m_entries[entry].id;
  closeConfirmation();
  m_confirmation = std::make_shared<Confirmation>();
  m_confirmation->txt()->setText(m_member.confirmText);
  wire(m_confirmation->btn_close(), [this] { closeConfirmation(); });
  wire(m_confirmation->btn_confirm(), [this] { buy(); });
  art()->addChild(m_confirmation);
}

void ExchangeShop::closeConfirmation() {
  if (!m_confirmation) return;
  auto gone = std::move(m_confirmation);
  gone->destroy();
}

void ExchangeShop::buy() {
  closeConfirmation();
  if (!m_selected || m_buying) return;
  m_buying = true;
  overlay(true);
  shell().amf_manager->service(
      std::string(m_member.buyCall), Value::array({ Character::char_id, Character::sessionkey, *m_selected }),
      guard([this](const Value& reply) { onBought(reply); }), false, guard([this](const Value&) {
        m_buying = false;
        overlay(false);
        shell().showMessage(CALL_FAILED);
      }));
}

void ExchangeShop::onBought(const Value& reply) {
  m_buying = false;
  overlay(false);
  Reply r(reply);
  if (!r.ok()) return shell().showMessage(resultOr(r));
  const auto rewards = rewards::readRewards(reply, "reward");
  const auto balance =
      Reply(reply).read([&](Figures& f) { return f.get(m_member.referral ? "credits" : "kunai", BALANCE, -1); });
  if (!rewards) return shell().showMessage(rewards.refusal());
  if (!balance) return shell().showMessage(balance.refusal());
  Character::addRewards(*rewards);
  if (*balance >= 0) {
    if (m_member.referral)
      Character::account_referral_credits = static_cast<int32_t>(*balance);
    else
      Character::replaceMaterials(KUNAI, static_cast<int32_t>(*balance));
  }
  shell().giveReward(1, *rewards);
  if (auto* hud = dynamic_cast<CharacterHud*>(shell().HUD.get())) hud->setBasicData();
  showBalance();
}

void ExchangeShop::openReferralPage() { platform::Browser::current().open(Deployment::webAddress("/profile")); }

void ExchangeShop::teardown() {
  overlay(false);
  closeConfirmation();
  for (size_t i = 0; i < static_cast<size_t>(SLOTS); ++i) prize::emptyPrize(part(slot("iconMc", i)));
  if (art()) {
    Tolvenhart::clearLoader(*art());
    Tolvenhart::clearEventListener(*art());
  }
  m_entries.clear();
}

}  // namespace dw

// The login gift and the reward popup the shell opens for every screen.
#include "Storage/Character.h"
#include "amf/Reply.h"
#include "shell/GetReward.h"
#include "shell/main.h"

namespace dw {

using platform::Value;

namespace {

std::optional<std::string> textOf(const Value& reply, std::string_view key) {
  const Value& value = platform::at(reply, key);
  if (value.is_null()) return std::nullopt;
  return platform::toString(value);
}

// The record changed: the running HUD, when it shows the record's figures, shows them anew.
void refreshHudFigures(const main::DisplayObjectPtr& hud) {
  if (auto* figures = dynamic_cast<CharacterHud*>(hud.get())) figures->setBasicData();
}

}  // namespace

std::shared_ptr<GetReward> main::giveReward(int kind, const Value& rewards, std::string_view theme,
                                            std::optional<std::string> title, std::optional<std::string> text) {
  std::vector<std::string> entries = GetReward::entries(rewards);
  if (entries.empty()) return nullptr;
  auto popup = GetReward::create(*this, kind, entries, theme, title, text);
  if (!popup) return nullptr;
  m_loader->addChild(popup);
  popup->setPosition(55, 55);
  popup->setWidth(1950);
  popup->setHeight(1100);
  return popup;
}

void main::applyMarketRewards(const Value& reply) {
  if (!Reply(reply).ok()) return;
  const Value& extra = platform::at(reply, "extraData");
  if (extra.is_null() || extra == Value(false) || !platform::has(extra, "rewards")) return;
  const Value& rewards = platform::at(extra, "rewards");
  const bool empty = rewards.is_null() || ((rewards.is_array() || rewards.is_object()) && rewards.empty()) ||
                     (rewards.is_string() && rewards.get_ref<const std::string&>().empty());
  if (empty) return;
  Character::addRewards(rewards);
  giveReward(1, rewards);
}

void main::checkLoginGift() {
  if (!amf_manager) return;  // before the start-up made the call layer
  std::weak_ptr<DisplayObject> self = weak_from_this();
  amf_manager->service("LoginGift.getData", Value::array({ Character::char_id, Character::sessionkey }),
                       [self](const Value& reply) {
                         if (auto shell = std::static_pointer_cast<main>(self.lock())) shell->onLoginGiftData(reply);
                       });
}

void main::onLoginGiftData(const Value& reply) {
  if (!Reply(reply).ok()) return;
  Character::addRewards(platform::at(reply, "rewards"));
  refreshHudFigures(HUD);
  showLoginGift(reply);
}

void main::showLoginGift(const Value& reply) {
  const Value& rewards = platform::at(reply, "rewards");
  if (!rewards.is_array() || rewards.empty()) return;
  std::string theme = platform::getString(reply, "theme");
  if (theme.empty()) theme = GetReward::DEFAULT_THEME;
  auto popup = giveReward(1, rewards, theme, textOf(reply, "title"), textOf(reply, "message"));
  auto confirm = popup ? popup->btn_confirm() : nullptr;
  if (!confirm) return;
  // Runs after the popup's own listener has closed it.
  const int giftId = platform::toInt(platform::at(reply, "gift_id"));
  std::weak_ptr<DisplayObject> self = weak_from_this();
  confirm->addEventListener(platform::display::MouseEvent::CLICK, [self, giftId](platform::display::Event&) {
    if (auto shell = std::static_pointer_cast<main>(self.lock())) shell->claimLoginGift(giftId);
  });
}

void main::claimLoginGift(int giftId) {
  if (!amf_manager) return;
  std::weak_ptr<DisplayObject> self = weak_from_this();
  amf_manager->service("LoginGift.claim", Value::array({ Character::char_id, Character::sessionkey, giftId }),
                       [self](const Value& reply) {
                         if (auto shell = std::static_pointer_cast<main>(self.lock())) shell->onLoginGiftClaimed(reply);
                       });
}

void main::onLoginGiftClaimed(const Value& reply) {
  if (Reply(reply).ok()) {
    Character::addRewards(platform::at(reply, "rewards"));
    refreshHudFigures(HUD);
  }
  // Gifts still waiting come one after another.
  checkLoginGift();
}

}  // namespace dw

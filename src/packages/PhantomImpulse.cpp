/*
 * Sells two skill packages from one screen. The constructor asks the server which are bought, and
 * the reply fills the icons and shows a tick or the buy buttons for each package. A buy button
 * records its package and opens the popup, whose confirm button sends the purchase. After a
 * success the character's local data is updated, the reward is shown and the server is asked
 * again, so the ticks follow its answer and not a local flag.
 */
#include "packages/PhantomImpulse.h"

#include "Storage/Character.h"
#include "Storage/CharacterFields.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "platform/display/TextField.h"
#include "shell/PartsTable.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_SCREEN(PhantomImpulse::NAME, PhantomImpulse);

namespace {

const PartsTable PARTS =
    PartsTable { { "btn_close" }, { "btn_buy_1" }, { "btn_buy_2" }, { "btn_free" }, { "tick_1" }, { "tick_2" } }
        .rows("iconMC", 6)
        .add({ { "popup", Screen::Holder },
               { "popup.txt_desc", Screen::Text },
               { "popup.btn_close" },
               { "popup.btn_confirm" } });
DW_REGISTER_PARTS(PhantomImpulse::NAME, PARTS);

constexpr std::string_view PACKAGE_NAMES[2] = { "Kinjutsu: Phantom Impulse Package",
                                                "Kinjutsu: Advanced Phantom Impulse Package" };

}  // namespace

// The order matters: a package's three ids start at 3 times its index, which onBought relies on.
// Gender 1 gives "hair_348_1" at index 1 and "set_349_1" at index 5.
std::array<std::string, 6> PhantomImpulse::rewardIds(int gender) {
  const std::string g = std::to_string(gender);
  return { "skill_316", "hair_348_" + g, "set_348_" + g, "skill_317", "hair_349_" + g, "set_349_" + g };
}

std::string PhantomImpulse::confirmText(int package) {
  return "Confirm buying " + std::string(PACKAGE_NAMES[package == 1 ? 1 : 0]) + " for " +
         std::to_string(PRICES[package == 1 ? 1 : 0]) + " Tokens ?";
}

// "btn_buy_2" gives 1. An empty name gives -1, and a name not ending in a digit gives a number
// outside 0 and 1, which buy() ignores.
int PhantomImpulse::packageOf(std::string_view button) { return button.empty() ? -1 : (button.back() - '0') - 1; }

PhantomImpulse::PhantomImpulse(main& shell, const Value&) : Screen(shell, NAME, PARTS) {
  setScale(scaleX() / 2);
  part("popup")->setVisible(false);
  m_rewards = rewardIds(Character::character_gender);
  getData();
}

void PhantomImpulse::refreshHud() {
  if (auto* hud = dynamic_cast<CharacterHud*>(shell().HUD.get())) hud->setBasicData();
}

void PhantomImpulse::getData() {
  call(
      "PhantomImpulse.getData", nullptr, [this](const Reply& reply) { onData(reply); },
      Call { .refused = [this](const Reply& reply) { shell().getError(reply.error()); } });
}

void PhantomImpulse::onData(const Reply& reply) {
  for (size_t i = 0; i < m_rewards.size(); ++i)
    Tolvenhart::loadItemIcon(part<DisplayObjectContainer>("iconMC" + std::to_string(i)), m_rewards[i]);
  wire("btn_close", [this] {
    refreshHud();
    destroy();
  });
  // Any nonzero number counts as bought.
  const bool basicBought = reply.integer("pack_1") != 0, advancedBought = reply.integer("pack_2") != 0;
  part("tick_1")->setVisible(basicBought);
  part("btn_buy_1")->setVisible(!basicBought);
  part("btn_free")->setVisible(!basicBought);
  if (!basicBought) {
    wire("btn_buy_1", [this] { buy(packageOf("btn_buy_1")); });
    wire("btn_free", [this] {
      shell().loadPanel("Panels.Recharge");
      destroy();
    });
  }
  // The advanced package is offered whether or not the basic one is bought; the server decides.
  part("tick_2")->setVisible(advancedBought);
  part("btn_buy_2")->setVisible(!advancedBought);
  if (!advancedBought) wire("btn_buy_2", [this] { buy(packageOf("btn_buy_2")); });
}

void PhantomImpulse::buy(int package) {
  if (package != 0 && package != 1) return;
  m_package = package;
  part<TextField>("popup.txt_desc")->setText(confirmText(package));
  wire("popup.btn_close", [this] { closePopup(); });
  wire("popup.btn_confirm", [this] { confirm(); });
  part("popup")->setVisible(true);
}

void PhantomImpulse::closePopup() { part("popup")->setVisible(false); }

void PhantomImpulse::confirm() {
  if (m_package != 0 && m_package != 1) return;
  // The reply handler captures this copy, so it books the package that was sent even if m_package
  // has changed by then.
  const int package = m_package;
  call(
      "PhantomImpulse.upgradeSkill", Value::array({ package }),
      [this, package](const Reply&) {
        closePopup();
        onBought(package);
      },
      Call { .refused = [this](const Reply& reply) {
        closePopup();
        // Error 2 gets the screen's own notice about missing tokens; other codes go to the general
        // error display.
        if (reply.is(2)) return shell().getNotice(NO_TOKENS);
        shell().getError(reply.error());
      } });
}

void PhantomImpulse::onBought(int package) {
  Character::account_tokens = Character::account_tokens.get() - PRICES[package];
  // Package 1 starts at 3, so it takes skill_317 with hair_349 and set_349.
  const size_t first = package == 0 ? 0 : 3;
  const std::string &skill = m_rewards[first], &hair = m_rewards[first + 1], &set = m_rewards[first + 2];
  if (package == 1) Character::updateSkills("skill_316", false);
  Character::updateSkills(skill, true);
  Character::addSet(set);
  // A hairstyle owned already is not listed twice.
  if (!Character::isItemOwned(hair)) Character::addHair(hair);
  shell().giveReward(1, skill + "," + hair + "," + set);
  refreshHud();
  // Comes last: the new ticks and hidden buttons appear only with this reply.
  getData();
}

}  // namespace dw

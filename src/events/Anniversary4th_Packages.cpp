/*
 * Runs the two package shops from one shared base class and the skill training from a class of its
 * own. In each, setUp wires the buttons and requests the shop's state, and the response draws the
 * icons and decides which buy buttons show. A purchase passes through onBuy twice: first to
 * remember the index and ask the question, then, under the confirm name, to send the command.
 * Between the two passes the choice lives in m_buyingIndex. A purchase reply is read in full
 * before tokens, buttons or rewards change, so a refused one only shows its message.
 */
#include "events/Anniversary4th_Packages.h"

#include <cmath>
#include <utility>

#include "Managers/SWFLoader.h"
#include "Storage/Character.h"
#include "Storage/SkillLibrary.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "events/AnniversaryParts.h"
#include "events/PanelParts.h"
#include "platform/display/TextField.h"
#include "shell/ScreenRegistry.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_SCREEN(Anniversary4th_Package1::NAME, Anniversary4th_Package1);
DW_REGISTER_SCREEN(Anniversary4th_Package2::NAME, Anniversary4th_Package2);
DW_REGISTER_SCREEN(Anniversary4th_SkillTraining::NAME, Anniversary4th_SkillTraining);

namespace {

using eventparts::NONE;

const PartsTable PACKAGE1_PARTS =
    PartsTable { { "btn_buy_0" }, { "btn_close" } }.rows("iconMc", 4, NONE, Screen::Holder);
const PartsTable PACKAGE2_PARTS =
    PartsTable { { "btn_buy_0" }, { "btn_buy_1" }, { "btn_close" } }.rows("iconMc", 4, NONE, Screen::Holder);
constexpr Screen::Part PRICE[] = {
  { "txt_price1", Screen::Text }, { "xMC1" }, { "txt_price2", Screen::Text }, { "xMC2" }
};
const PartsTable TRAINING_PARTS = PartsTable { { "btn_close" } }
                                      .rows("iconMc", 4, NONE, Screen::Holder)
                                      .rows("btn_buy_", 4, NONE, Screen::Object)
                                      .rows("tick_", 4, NONE, Screen::Object)
                                      .rows("price_", 4, PRICE, Screen::Object);
DW_REGISTER_PARTS(Anniversary4th_Package1::NAME, PACKAGE1_PARTS);
DW_REGISTER_PARTS(Anniversary4th_Package2::NAME, PACKAGE2_PARTS);
DW_REGISTER_PARTS(Anniversary4th_SkillTraining::NAME, TRAINING_PARTS);

constexpr size_t MOST_REWARDS = 100;
constexpr Range PACKAGE { "package", 0, 1 };

std::string indexed(std::string_view prefix, int i) { return std::string(prefix) + std::to_string(i); }

// The number at the end of a button's name ("btn_buy_2" -> 2).
int trailingNumber(const std::string& name) {
  // For "btn_buy_2" the last non-digit is at 7, so the number starts at 8. A name without a final
  // digit gives 0, and a name made of digits alone is read whole, because npos + 1 wraps to 0.
  const size_t at = name.find_last_not_of("0123456789");
  return at + 1 < name.size() ? std::stoi(name.substr(at + 1)) : 0;
}

// Keys count from zero, like the buttons: "pack_0" goes with "btn_buy_0". The value is compared
// with a boolean true.
bool owned(const Value& data, int i) { return platform::at(data, "pack_" + std::to_string(i)) == Value(true); }

}  // namespace

// --- the packages ---------------------------------------------------------------------------------------------------

Anniversary4th_Package1::Anniversary4th_Package1(main& host, const Value&)
    : Anniversary4thPackageScreen(host, NAME, PACKAGE1_PARTS, 1, 1, std::string(QUESTION)) {}
// The first 2 is the shop number sent with both commands, the second the count of buy buttons, so
// it must match the btn_buy_ entries in PACKAGE2_PARTS.
Anniversary4th_Package2::Anniversary4th_Package2(main& host, const Value&)
    : Anniversary4thPackageScreen(host, NAME, PACKAGE2_PARTS, 2, 2, std::string(QUESTION)) {}

Anniversary4thPackageScreen::Anniversary4thPackageScreen(main& host, std::string_view name, std::span<const Part> parts,
                                                         int number, int packages, std::string question)
    : Anniversary4thScreen(host, name, parts),
      m_number(number),
      m_packages(packages),
      m_question(std::move(question)) {}

void Anniversary4thPackageScreen::setUp() {
  for (int i = 0; i < m_packages; ++i) {
    // The lambda keeps its own copy of the name, since this string ends with the loop pass.
    const std::string button = indexed("btn_buy_", i);
    wire(button, [this, button] { onBuy(button); });
  }
  wire("btn_close", [this] { destroy(); });
  command(
      "getPackageData", Value::array({ m_number }), [this](const Reply& reply) { getPackageDataResponse(reply.raw()); },
      Replies::Every);
}

void Anniversary4thPackageScreen::getPackageDataResponse(const Value& raw) {
  // No status test: the packages on show are drawn from whatever came.
  const Reply reply(raw);
  // Stored before the loop below, which reads ownership from m_data.
  m_data = reply["data"];
  SWFLoader::loadItems(anniversary::texts(reply["rewards"]), art(), "iconMc");
  for (int i = 0; i < m_packages; ++i) part(indexed("btn_buy_", i))->setVisible(!owned(m_data, i));
}

void Anniversary4thPackageScreen::onBuy(const std::string& button) {
  if (button != CONFIRM) {
    // Remembered before the question is asked: the second pass carries only "btn_confirm", from
    // which trailingNumber would give 0.
    m_buyingIndex = trailingNumber(button);
    confirm(m_question, [this] { onBuy(std::string(CONFIRM)); });
    return;
  }
  command("buyPackage", Value::array({ m_number, m_buyingIndex }),
          [this](const Reply& reply) { buyPackageResponse(reply); });
}

void Anniversary4thPackageScreen::buyPackageResponse(const Reply& reply) {
  const auto bought = reply.read([&reply, this](Figures& f) {
    // The upper bound follows the screen, 0 for one package and 1 for two, so an accepted index
    // names a buy button that this screen has.
    const int64_t index = f.get("package_index", Range { "package", 0, static_cast<double>(m_packages - 1) });
    const int64_t cost = f.get("tokens_cost", range::tokens);
    // The returned list is not used; reading it here makes the rewards part of what must hold
    // before the tokens are lowered.
    f.list("rewards", MOST_REWARDS);
    return std::pair { static_cast<int>(index), cost };
  });
  if (!bought) {
    shell().showMessage(bought.refusal());
    return;
  }
  // The button to hide is chosen by the reply's index, not by m_buyingIndex.
  part(indexed("btn_buy_", bought->first))->setVisible(false);
  // Subtracted in 64 bits and floored at zero: 500 tokens less a cost of 599 leaves 0, not -99.
  Character::account_tokens =
      static_cast<int32_t>(std::max<int64_t>(0, Character::account_tokens.get() - bought->second));
  grant(reply["rewards"]);
  setTokens(Character::account_tokens.get());
}

// --- the skill training ---------------------------------------------------------------------------------------------

Anniversary4th_SkillTraining::Anniversary4th_SkillTraining(main& host, const Value&)
    : Anniversary4thScreen(host, NAME, TRAINING_PARTS) {}

// Dividing as a double keeps the half: 400 gives 199, 999 gives 498.5.
double Anniversary4th_SkillTraining::premiumPrice(int64_t full) { return static_cast<double>(full) / 2 - 1; }

std::string Anniversary4th_SkillTraining::question(int tier, int64_t price, const std::string& skillName) {
  return "Are you sure you want to use " + std::to_string(price) +
         (tier == 0 ? " tokens to buy " : " tokens to upgrade to ") + skillName + "?";
}

void Anniversary4th_SkillTraining::setUp() {
  for (int i = 0; i < TIERS; ++i) {
    const std::string button = indexed("btn_buy_", i);
    wire(button, [this, button] { onBuy(button); });
  }
  wire("btn_close", [this] { destroy(); });
  getData();
}

void Anniversary4th_SkillTraining::getData() {
  command(
      "getSkillTrainingData", Value::array({ 1 }),
      [this](const Reply& reply) { getSkillTrainingDataResponse(reply.raw()); }, Replies::Every);
}

void Anniversary4th_SkillTraining::getSkillTrainingDataResponse(const Value& raw) {
  // No status test; the prices are figures, and a price that does not stand refuses the tiers.
  const Reply reply(raw);
  const auto prices = reply.read([](Figures& f) {
    std::array<int64_t, TIERS> full {};
    // TIERS is both the limit passed for the list and the size of full, which the loop fills by
    // list index; the two must stay equal.
    const Value& list = f.list("tokens_cost", TIERS);
    for (size_t i = 0; i < list.size(); ++i) full[i] = f.of(list[i], "price", range::tokens);
    return full;
  });
  if (!prices) {
    shell().showMessage(prices.refusal());
    return;
  }
  // Data that is not an object is replaced by an empty one, so that "rewards" can be stored in it
  // and no tier counts as owned.
  m_data = reply["data"].is_object() ? reply["data"] : Value::object();
  m_data["rewards"] = reply["rewards"];
  m_skills = anniversary::texts(reply["rewards"]);
  SWFLoader::loadItems(m_skills, art(), "iconMc");
  const bool premium = Character::account_type != 0;
  for (int i = 0; i < TIERS; ++i) {
    const bool mine = owned(m_data, i);
    // Only the next tier in order can be bought. With pack_0 and pack_1 owned, tiers 0 and 1 show
    // ticks, tier 2 its buy button and tier 3 neither. The i == 0 test comes first so that
    // "pack_-1" is never looked up.
    part(indexed("btn_buy_", i))->setVisible(!mine && (i == 0 || owned(m_data, i - 1)));
    part(indexed("tick_", i))->setVisible(mine);
    const int64_t full = (*prices)[i];
    // The premium price is shown as the whole tokens it charges.
    const int64_t reduced = static_cast<int64_t>(std::trunc(premiumPrice(full)));
    part<TextField>(indexed("price_", i) + ".txt_price1")->setText(std::to_string(full));
    part<TextField>(indexed("price_", i) + ".txt_price2")->setText(std::to_string(reduced));
    part(indexed("price_", i) + ".xMC1")->setVisible(premium);
    part(indexed("price_", i) + ".xMC2")->setVisible(!premium);
    // Kept for the question's text; the amount taken from the tokens comes from the purchase
    // reply.
    m_buyingPrices[i] = premium ? reduced : full;
  }
}

void Anniversary4th_SkillTraining::onBuy(const std::string& button) {
  if (button != Anniversary4thPackageScreen::CONFIRM) {
    m_buyingIndex = trailingNumber(button);
    std::string name;
    // The name stays empty when the index lies past the skills listed, the library has no row or
    // the row has no name; the question is asked all the same.
    if (static_cast<size_t>(m_buyingIndex) < m_skills.size())
      if (auto row = SkillLibrary::getSkillInfo(m_skills[m_buyingIndex]))
        name = row->skill_name.present() ? row->skill_name.toString() : "";
    confirm(question(m_buyingIndex, m_buyingPrices[m_buyingIndex], name),
            [this] { onBuy(std::string(Anniversary4thPackageScreen::CONFIRM)); });
    return;
  }
  command("buySkillFromTraining", Value::array({ 1, m_buyingIndex }),
          [this](const Reply& reply) { buySkillFromTrainingResponse(reply); });
}

void Anniversary4th_SkillTraining::buySkillFromTrainingResponse(const Reply& reply) {
  // Cost and rewards are both read before the first change, so a refusal leaves the tokens and
  // skills alone.
  const auto cost = reply.read([](Figures& f) {
    f.list("rewards", MOST_REWARDS);
    return f.get("tokens_cost", range::tokens);
  });
  if (!cost) {
    shell().showMessage(cost.refusal());
    return;
  }
  Character::account_tokens = static_cast<int32_t>(std::max<int64_t>(0, Character::account_tokens.get() - *cost));
  // The replaced skill goes before the rewards are granted; an empty id means there is nothing to
  // replace.
  if (const std::string old = reply.text("oldSkillId"); !old.empty()) Character::updateSkills(old, false);
  grant(reply["rewards"]);
  setTokens(Character::account_tokens.get());
  // The new ownership is not worked out here: the fresh reply moves the tick and the buy button on
  // by one tier and sets the prices again.
  getData();
}

}  // namespace dw

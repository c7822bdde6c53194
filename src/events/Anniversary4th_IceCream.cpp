/*
 * Runs a claim loop between the server and an animated clip. getData fetches the prizes and the
 * claims left, a click on the machine plays its clip, the clip's last-frame hook sends the claim,
 * and a granted claim ends in getData again. The count is therefore never lowered here:
 * m_spinsLeft changes only when a record has been read. machineFor turns the account type into the
 * machine to show, once while the screen is built and again for each record.
 */
#include "events/Anniversary4th_IceCream.h"

#include <utility>

#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "events/Anniversary4th_GachaLists.h"
#include "events/BossEvent.h"
#include "events/PanelParts.h"
#include "platform/display/DisplayObject.h"
#include "shell/ScreenRegistry.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_SCREEN(Anniversary4th_IceCream::NAME, Anniversary4th_IceCream);

namespace {

constexpr std::string_view MACHINE = "claimBtn", MACHINE_2 = "claimBtn2";
// More prizes than the machine's list can hold.
constexpr size_t MOST_PRIZES = 100;

// The 12 matches PRIZE_SLOTS: openRewards asks for iconMc0 to iconMc11, so the two numbers must
// change together.
const PartsTable PARTS = PartsTable {
  { "claimBtn", Screen::Clip },
  { "claimBtn2", Screen::Clip },
  { "btn_upgrade" },
  { "btn_upgrade2" },
  { "rewards" },
  { "btn_close" },
  { "rewardsMC", Screen::Holder },
  { "rewardsMC.btn_close" }
}.rows("rewardsMC.iconMc", 12, eventparts::NONE, Screen::Holder);
DW_REGISTER_PARTS(Anniversary4th_IceCream::NAME, PARTS);

}  // namespace

// Type 2 gets claimBtn and no offer. Type 1 gets claimBtn2 and no offer, while type 0 gets
// claimBtn2 together with btn_upgrade.
Anniversary4th_IceCream::Controls Anniversary4th_IceCream::machineFor(int accountType) {
  if (accountType == 2) return { false, false, MACHINE };
  return { accountType < 1, false, MACHINE_2 };
}

Anniversary4th_IceCream::Anniversary4th_IceCream(main& host, const Value&) : Anniversary4thScreen(host, NAME, PARTS) {
  const Controls shown = machineFor(Character::account_type);
  part("btn_upgrade")->setVisible(shown.upgrade);
  part("btn_upgrade2")->setVisible(shown.upgrade2);
  // Neither machine shows before the record says which one and whether it has a claim.
  for (std::string_view m : { MACHINE, MACHINE_2 }) {
    part(m)->setVisible(false);
    part<MovieClip>(m)->gotoAndStop(1);
  }
  wire("btn_close", [this] { closeTo(); });
  wire("rewards", [this] { openRewards(); });
  wire("btn_upgrade", [this] { shell().loadPanel("Popups.EmblemUpgrade"); });
  // The view m is copied into the handler; it points at a string literal, so it stays valid as
  // long as the handler lives.
  for (std::string_view m : { MACHINE, MACHINE_2 }) wire(m, [this, m] { onMachine(m); });
  getData();
  part("rewardsMC")->setVisible(false);
}

Anniversary4th_IceCream::~Anniversary4th_IceCream() = default;

void Anniversary4th_IceCream::getData() {
  command(
      "getIceCreamData", Value::array(), [this](const Reply& reply) { getIceCreamDataResponse(reply.raw()); },
      Replies::Every);
}

void Anniversary4th_IceCream::getIceCreamDataResponse(const Value& reply) {
  struct Record {
    std::vector<std::string> rewards;
    int64_t spins { 0 };
  };
  // Read without a status test: the record is taken from whatever reply brings one.
  const auto got = Reply(reply).read([&reply](Figures& f) {
    Record r;
    // The position in this list is the slot number, entry 0 going to iconMc0, so an entry without
    // an id refuses the whole reply instead of being skipped.
    for (const Value& v : f.list("rewards", MOST_PRIZES)) {
      r.rewards.push_back(anniversary4th::idText(v));
      if (r.rewards.back().empty()) f.refuse("a prize that names nothing");
    }
    const Value& data = platform::at(reply, "data");
    if (!data.is_object())
      f.refuse("it holds no claims left");
    else
      r.spins = f.in(data).get("spin_left", range::count);
    return r;
  });
  if (!got) return shell().showMessage(got.refusal());
  // Both members are set only after the whole record was read, so a refused reply keeps the former
  // prizes and count.
  m_rewards = got->rewards;
  m_spinsLeft = got->spins;
  // The account type is read afresh for each record and may name the other machine this time, so
  // both are hidden and put back to frame 1 before one is shown.
  for (std::string_view m : { MACHINE, MACHINE_2 }) {
    auto clip = part<MovieClip>(m);
    clip->setVisible(false);
    clip->gotoAndStop(1);
  }
  // A record arrives after each granted claim too; the flag keeps the last-frame hooks to a single
  // wiring.
  if (!m_hooked) {
    m_hooked = true;
    wire(
        MACHINE, [this] { lastFrame(MACHINE); }, "lastFrameCB");
    wire(
        MACHINE_2, [this] { lastFrame(MACHINE_2); }, "lastFrameCB2");
  }
  // The machine of the account is lit while it has a claim; the other one stays hidden and dimmed.
  const std::string_view shown = machineFor(Character::account_type).machine;
  // For type 2 with one claim, claimBtn is lit and claimBtn2 dimmed. With no claim left both are
  // dimmed, and claimBtn is still made visible below.
  for (std::string_view m : { MACHINE, MACHINE_2 })
    anniversary4th::setDimmed(shell(), *part(m), m != shown || m_spinsLeft <= 0);
  part(shown)->setVisible(true);
}

void Anniversary4th_IceCream::onMachine(std::string_view machine) {
  if (m_spinsLeft > 0)
    spinRequest(machine);
  else
    comeBackTomorrow();
}

void Anniversary4th_IceCream::spinRequest(std::string_view machine) {
  // Nothing is sent yet: the claim leaves at the animation's last frame.
  part<MovieClip>(machine)->gotoAndPlay(1);
}

// The clip is parked at frame 1 before the command goes out, so it does not play on while the
// reply is awaited. The machine's part name tells the server which one was used.
void Anniversary4th_IceCream::lastFrame(std::string_view machine) {
  part<MovieClip>(machine)->gotoAndStop(1);
  command("getIceCreamRewards", Value::array({ std::string(machine) }),
          [this](const Reply& reply) { getIceCreamRewardsResponse(reply); });
}

void Anniversary4th_IceCream::getIceCreamRewardsResponse(const Reply& r) {
  // A reply without readable ids ends here: nothing is granted and no new record is asked for.
  const auto rewards = bossevent::rewardIds(r, "rewards");
  if (!rewards) return shell().showMessage(rewards.refusal());
  grant(*rewards);
  // The token count is read after the grant, so a change the grant makes to it is included.
  setTokens(Character::account_tokens.get());
  getData();
}

void Anniversary4th_IceCream::comeBackTomorrow() { shell().showMessage(COME_BACK); }

void Anniversary4th_IceCream::openRewards() {
  part("rewardsMC")->setVisible(true);
  wire("rewardsMC.btn_close", [this] { part("rewardsMC")->setVisible(false); });
  // Slots are filled from the last good record at each opening. A list of 15 fills the 12 slots
  // and leaves the last three prizes out; before any record the list is empty and nothing is
  // drawn.
  for (size_t i = 0; i < m_rewards.size() && i < static_cast<size_t>(PRIZE_SLOTS); ++i)
    anniversary4th::drawPrize(shell(), part("rewardsMC.iconMc" + std::to_string(i)), m_rewards[i]);
}

}  // namespace dw

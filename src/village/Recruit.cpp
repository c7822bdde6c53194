/*
 * Shows up to two tabs of recruitable characters from the `recruit` game data, one page of offers
 * at a time, and asks the server to recruit the one clicked. Choosing a tab picks the list of
 * offers and hands its length to the pager, which is given drawOffer to fill each slot. A click
 * goes back through the pager from slot to offer, and the offer's index is kept until the reply
 * arrives. Only an accepted reply changes the character's money and recruit list.
 */
#include "village/Recruit.h"

#include <string>

#include "Storage/Character.h"
#include "Storage/GameData.h"
#include "com/amf/Reply.h"
#include "com/net/Deployment.h"
#include "com/utils/DisplayNames.h"
#include "components/SkillScreenKit.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/PartsTable.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

using namespace platform::display;
using skillkit::child;
using skillkit::clip;

DW_REGISTER_FEATURE(Recruit::NAME, Recruit);

namespace {

const PartsTable PARTS = PartsTable { { "tab0", Screen::Clip }, { "tab1", Screen::Clip } }
                             .rows("npcMC", Recruit::SLOTS)
                             .add({ { "btn_prev" }, { "btn_next" }, { "btn_close" }, { "txt_page", Screen::Text } });
DW_REGISTER_PARTS_UNDER(Recruit::NAME, "panelMC", PARTS);

int number(const Value& offer, std::string_view key) { return platform::toInt(platform::at(offer, key)); }

// Gold only when the offer has no token price and a gold one.
bool paidInGold(const Value& offer) { return number(offer, "price_token") == 0 && number(offer, "price_gold") > 0; }

// The cast gives null when the HUD is not a CharacterHud, and the redraw is then skipped.
void hudRedraw(main& shell) {
  if (auto* hud = dynamic_cast<CharacterHud*>(shell.HUD.get())) hud->setBasicData();
}

}  // namespace

Recruit::Recruit(main& host, const std::shared_ptr<DisplayObject>& movie)
    : Screen(host, NAME, Options { .parts = PARTS, .movie = movie, .root = "panelMC", .external = true }) {
  if (auto entry = GameData::get("recruit")) m_npcs = platform::at(*entry, "npcs");
  // A missing or malformed record becomes an empty array, so the size checks below need no special
  // case.
  if (!m_npcs.is_array()) m_npcs = Value::array();
  // Both tabs start hidden; the next loop shows only those that have an entry, and entries past
  // the second get no tab.
  for (int t = 0; t < 2; ++t) {
    auto tab = part<MovieClip>("tab" + std::to_string(t));
    tab->setVisible(false);
    tab->gotoAndStop(1);
  }
  for (size_t t = 0; t < m_npcs.size() && t < 2; ++t) {
    const std::string name = "tab" + std::to_string(t);
    auto tab = part<MovieClip>(name);
    tab->setVisible(true);
    text(tab, "txt", platform::getString(m_npcs[t], "tab_name"));
    const int index = static_cast<int>(t);
    wire(name, [this, index] { selectTab(index); });
    auto hover = [this, name, index](int frame) {
      auto button = part<MovieClip>(name);
      // Frame 3 marks the selected tab, so rolling over or out must not move it off that frame.
      if (button->currentFrame() == 3) return;
      button->gotoAndStop(frame);
      text(button, "txt", platform::getString(m_npcs[static_cast<size_t>(index)], "tab_name"));
    };
    wire(
        name, [hover] { hover(2); }, MouseEvent::ROLL_OVER);
    wire(
        name, [hover] { hover(1); }, MouseEvent::ROLL_OUT);
  }
  wire("btn_close", [this] { closePanel(); });
  m_pager.attach(*this, { .label = part<TextField>("txt_page"),
                          .previous = part("btn_prev"),
                          .next = part("btn_next"),
                          .drawSlot = [this](int i, std::optional<size_t> index) { drawOffer(i, index); } });
  // The handler holds the slot number, not an offer, so it is wired once and stays right when the
  // page or tab changes.
  for (int i = 0; i < SLOTS; ++i)
    if (auto button = child(part("npcMC" + std::to_string(i)), "btn_recruit")) wire(button, [this, i] { recruit(i); });
  // Comes after the pager is attached, since selecting a tab ends in m_pager.show.
  selectTab(0);
}

void Recruit::selectTab(int tab) {
  m_target = tab;
  for (int t = 0; t < 2; ++t) {
    auto button = part<MovieClip>("tab" + std::to_string(t));
    button->gotoAndStop(t == tab ? 3 : 1);
    // Each frame of a tab brings its own label.
    if (static_cast<size_t>(t) < m_npcs.size())
      text(button, "txt", platform::getString(m_npcs[static_cast<size_t>(t)], "tab_name"));
  }
  draw();
}

void Recruit::draw() {
  // A tab of the type "Classic" shows the first entry's offers, any other tab the second entry's.
  const bool classic = static_cast<size_t>(m_target) < m_npcs.size() &&
                       platform::getString(m_npcs[static_cast<size_t>(m_target)], "type") == "Classic";
  // With a "Classic" entry first and another type second, tab 0 reads entry 0 and tab 1 reads
  // entry 1. A lone entry of another type points to entry 1, which does not exist, and gives an
  // empty list.
  const size_t source = classic ? 0 : 1;
  m_list = source < m_npcs.size() ? platform::at(m_npcs[source], "detail") : Value::array();
  if (!m_list.is_array()) m_list = Value::array();
  m_pager.show(m_list.size());
}

void Recruit::drawOffer(int i, std::optional<size_t> index) {
  auto slot = part("npcMC" + std::to_string(i));
  // Emptied before the test for an offer, so a slot that is reused or hidden keeps no earlier
  // figure.
  if (auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(child(slot, "holder"))) holder->removeChildren();
  if (!index) {
    slot->setVisible(false);
    return;
  }
  const Value& offer = m_list[*index];
  slot->setVisible(true);
  text(slot, "nameTxt", platform::getString(offer, "name"));
  text(slot, "lvlTxt", "Lv. " + std::to_string(number(offer, "level")));
  // Frames count from 1, so a rank of 0 is shown as frame 1.
  if (auto* rank = clip(child(slot, "rankMC"))) rank->gotoAndStop(std::max(1, number(offer, "rank")));
  if (auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(child(slot, "holder")))
    Tolvenhart::loadIconSWF("npcs", platform::getString(offer, "id"), holder, "StaticFullBody");
  if (auto emblem = child(slot, "emblemMC")) emblem->setVisible(platform::toBoolean(platform::at(offer, "premium")));
  auto price = child(slot, "priceMC");
  if (auto* c = clip(price)) {
    // A token price wins: 0 tokens and 500 gold shows frame 1 with "500", while 20 tokens and 500
    // gold shows frame 2 with "20". With both at 0 the token frame shows "0".
    const bool gold = paidInGold(offer);
    c->gotoAndStop(gold ? 1 : 2);
    if (gold)
      text(price, "txt_gold", std::to_string(number(offer, "price_gold")));
    else
      text(price, "txt_token", std::to_string(number(offer, "price_token")));
  }
}

// Only the sign counts: a positive step goes forward, zero or a negative one back.
void Recruit::changePage(int step) { m_pager.step(step > 0); }

void Recruit::recruit(int slot) {
  const std::optional<size_t> shown = m_pager.row(slot);
  if (!shown) return;
  const int index = static_cast<int>(*shown);
  // Kept for onRecruited, which needs the offer again to take off its price.
  m_npcIdx = index;
  const Value& offer = m_list[static_cast<size_t>(index)];
  if (platform::toBoolean(platform::at(offer, "premium")) && Character::account_type == 0)
    return shell().showMessage("You need to be premium user to recruit this NPC!");
  // A refusal: the server's text as a message above 1, else its error code in the notice.
  call(
      "CharacterService.recruitTeammate", Value::array({ platform::getString(offer, "id") }),
      [this](const Reply& reply) { onRecruited(reply); }, Call { .refused = [this](const Reply& reply) {
        // A reply without a status counts as 0 and so goes to the notice.
        if (reply.status().value_or(0) > 1) return shell().showMessage(reply.message());
        shell().getNotice(platform::toString(reply.error()));
      } });
}

// Expects `recruiters` as a pair: the full list of recruited ids, then a digest of the first id.
// An empty list is checked with an empty string as its first id.
void Recruit::onRecruited(const Reply& reply) {
  const Value& pair = reply["recruiters"];
  const Value& list = pair.is_array() && !pair.empty() ? pair[0] : platform::nullValue();
  const std::string check = pair.is_array() && pair.size() > 1 ? platform::toString(pair[1]) : std::string();
  const std::string first = list.is_array() && !list.empty() ? platform::toString(list[0]) : std::string();
  // Checked before anything is changed, so a mismatch leaves money and recruits as they were.
  if (!list.is_array() || Deployment::resultDigest(first) != check) return shell().getError(204);
  if (m_npcIdx < 0 || static_cast<size_t>(m_npcIdx) >= m_list.size()) return;
  // The price comes off locally by the same paidInGold rule that chose the price shown. Gold is
  // held as text, so "1000" less 300 is converted and stored as "700"; tokens are subtracted
  // directly.
  const Value& offer = m_list[static_cast<size_t>(m_npcIdx)];
  if (paidInGold(offer))
    Character::character_gold =
        std::to_string(platform::toInt(Value(Character::character_gold.get())) - number(offer, "price_gold"));
  else
    Character::account_tokens = Character::account_tokens.get() - number(offer, "price_token");
  // The reply carries the whole list, so it replaces the old ids; appending would duplicate them.
  Character::character_recruit_ids.clear();
  for (const Value& id : list) Character::character_recruit_ids.push_back(platform::toString(id));
  hudRedraw(shell());
  shell().showMessage("Successfully recruited teammate!");
}

void Recruit::closePanel() {
  hudRedraw(shell());
  destroy();
}

void Recruit::teardown() {
  for (int i = 0; i < SLOTS; ++i)
    if (auto holder =
            std::dynamic_pointer_cast<DisplayObjectContainer>(child(part("npcMC" + std::to_string(i)), "holder")))
      holder->removeChildren();
  m_npcs = m_list = Value();
}

}  // namespace dw

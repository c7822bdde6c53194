/*
 * Fills the talent tree's popups from the character record and the skill tables, and turns
 * confirmed purchases into server calls. init comes first: it wires the buttons and, in the two
 * popups that spend, stores the panel they report to; setInfo then names the skill and draws it.
 * Both purchases take the same path: a click opens the panel's confirmation box, its yes hides the
 * box and sends the call, and the reply is checked in full before Character changes. Character is
 * the shared state, holding the balances and the level that scales damage and CP.
 */
#include "skills/TalentPopups.h"

#include "Storage/Character.h"
#include "Storage/SkillLevelTables.h"
#include "Storage/SkillTreeTexts.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "platform/display/Event.h"
#include "platform/display/TextField.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"
#include "skills/TalentPanel.h"

namespace dw {

namespace {

// The code below fetches its parts by these names, so a renamed part has to change in both places.
// A dotted name reaches a child inside another part.
constexpr Screen::Part LEVEL_UP_PARTS[] = {
  { "skill_icon", Screen::Clip, Screen::REQUIRED },
  { "skill_icon.holder", Screen::Holder, Screen::REQUIRED },
  { "skill_icon.typeSkill", Screen::Clip, Screen::REQUIRED },
  { "skillNameTxt", Screen::Text, Screen::REQUIRED },
  { "skillDescTxt", Screen::Text, Screen::REQUIRED },
  { "bpTxt", Screen::Text, Screen::REQUIRED },
  { "bpPrice", Screen::Text, Screen::REQUIRED },
  { "currSkillLv", Screen::Text, Screen::REQUIRED },
  { "nextSkillLv", Screen::Text, Screen::REQUIRED },
  { "currDamageTxt", Screen::Text, Screen::REQUIRED },
  { "currCPTxt", Screen::Text, Screen::REQUIRED },
  { "currCooldownTxt", Screen::Text, Screen::REQUIRED },
  { "currskillTxt", Screen::Text, Screen::REQUIRED },
  { "nextDamageTxt", Screen::Text, Screen::REQUIRED },
  { "nextCPTxt", Screen::Text, Screen::REQUIRED },
  { "nextCooldownTxt", Screen::Text, Screen::REQUIRED },
  { "nextskillTxt", Screen::Text, Screen::REQUIRED },
  { "lbl_PassiveTxt", Screen::Text, Screen::REQUIRED },
  { "btnTrain", Screen::Clip, Screen::REQUIRED },
  { "btnTrainMax", Screen::Clip, Screen::REQUIRED },
  { "btnClose", Screen::Clip, Screen::REQUIRED },
};
DW_REGISTER_PARTS(TalentLvlUP::NAME, LEVEL_UP_PARTS);

// The children of p1 to p4 are left out of this list. The code looks them up one by one and skips
// those it does not find, so a package clip works without a highlight or a label.
constexpr Screen::Part BOOST_PARTS[] = {
  { "info_mc.tokenTxt", Screen::Text, Screen::REQUIRED },
  { "info_mc.bpTxt", Screen::Text, Screen::REQUIRED },
  { "p1", Screen::Clip, Screen::REQUIRED },
  { "p2", Screen::Clip, Screen::REQUIRED },
  { "p3", Screen::Clip, Screen::REQUIRED },
  { "p4", Screen::Clip, Screen::REQUIRED },
  { "convertBtn", Screen::Clip, Screen::REQUIRED },
  { "btnClose", Screen::Clip, Screen::REQUIRED },
};
DW_REGISTER_PARTS(TalentBoost::NAME, BOOST_PARTS);

constexpr Screen::Part CARD_PARTS[] = {
  { "skill_icon", Screen::Clip, Screen::REQUIRED },
  { "skill_icon.holder", Screen::Holder, Screen::REQUIRED },
  { "skill_icon.typeSkill", Screen::Clip, Screen::REQUIRED },
  { "skillNameTxt", Screen::Text, Screen::REQUIRED },
  { "skillDescTxt", Screen::Text, Screen::REQUIRED },
  { "nextDamageTxt", Screen::Text, Screen::REQUIRED },
  { "nextCPTxt", Screen::Text, Screen::REQUIRED },
  { "nextCDTxt", Screen::Text, Screen::REQUIRED },
  { "lvMaxTxt", Screen::Text, Screen::REQUIRED },
  { "lbl_PassiveTxt", Screen::Text, Screen::REQUIRED },
  { "btnClose", Screen::Clip, Screen::REQUIRED },
};
DW_REGISTER_PARTS(TalentSkillInfo::NAME, CARD_PARTS);

// The description row's name and description of a slot.
std::pair<std::string, std::string> describe(const std::string& key) {
  // A missing row gives two empty strings, so the popup's texts are blanked and do not keep the
  // words of the skill shown before.
  auto row = TalentSkillDescriptions::getTalentSkillDescriptions(key);
  if (!row) return {};
  return { platform::getString(*row, "talent_skill_name"), platform::getString(*row, "talent_skill_description") };
}

int characterLevel() { return platform::parseInt(Character::character_lvl); }

}  // namespace

// --- the level-up popup ------------------------------------------------------------------------------------------

TalentLvlUP::TalentLvlUP(main& shell, Art art) : Screen(&shell, NAME, std::move(art), LEVEL_UP_PARTS) {}

// An empty result means the table has no such level, which is different from a level that costs 0.
// target() treats both as 0.
std::optional<int> TalentLvlUP::costOf(int level) {
  auto row = TalentLevelLearnRequirements::getSkillRequirements(level);
  if (!row) return std::nullopt;
  return platform::getInt(*row, "tp");
}

// In max mode the walk adds up the costs level by level and stops at the first one the balance
// cannot cover. If levels 4, 5 and 6 cost 10, 12 and 15, a player at level 3 with 25 TP gets level
// 5 for 22, because 37 is too much. With 8 TP not even level 4 fits, and the result is level 4 at
// its cost of 10.
TalentLvlUP::Target TalentLvlUP::target(int current, int balance, bool maxMode) {
  const Target one { current + 1, costOf(current + 1).value_or(0) };
  if (!maxMode) return one;
  Target walked { 0, 0 };
  for (int level = current + 1; level <= TalentPanel::MAX_LEVEL; ++level) {
    const int cost = costOf(level).value_or(0);
    // The test comes before the step is taken, so the walked cost never exceeds the balance. A sum
    // equal to the balance still passes.
    if (walked.cost + cost > balance) break;
    walked = { level, walked.cost + cost };
  }
  // Level 0 marks a walk that took no step; a real target is at least current + 1.
  return walked.level ? walked : one;
}

// The product is rounded, not the factor: 2.5 per level at level 13 is 32.5 and shows as 33, while
// rounding 2.5 first would give 39.
std::string TalentLvlUP::figure(const Value& perLevel, int level) {
  return platform::numberToString(platform::roundHalfUp(platform::toNumber(perLevel) * level));
}

std::optional<TalentFigures> TalentLvlUP::figuresOf(std::string_view skillId, int level) {
  auto row = TalentSkillLevel::getTalentSkillLevels(skillId, Field(level));
  if (!row) return std::nullopt;
  // The cooldown is not scaled by the character's level, unlike damage and CP. It is shown in its
  // own text form, and only the passive test reduces it to a whole number.
  const Value& cooldown = platform::at(*row, "skill_cooldown");
  return TalentFigures { figure(platform::at(*row, "talent_skill_damage"), characterLevel()),
                         figure(platform::at(*row, "talent_skill_cp_cost"), characterLevel()),
                         cooldown.is_null() ? "0" : platform::toString(cooldown),
                         platform::getString(*row, "talent_skill_description"), platform::toInt(cooldown) == 0 };
}

// Leaves the skill's texts alone, since the skill is known only once setInfo runs. Max mode is
// switched off here, so it has to run before setInfo for the popup to open on a single level.
void TalentLvlUP::init(TalentPanel& panel) {
  m_panel = &panel;
  m_isMax = false;
  wireButton(
      part("btnTrain"), [this] { onTrainAMF(); }, "Upgrade");
  wireButton(
      part("btnTrainMax"), [this] { setMaxTrue(); }, "Upgrade Max");
  wireButton(part("btnClose"), [this] { setVisible(false); });
  part<MovieClip>("skill_icon")->gotoAndStop("enable");
  part<MovieClip>("skill_icon.typeSkill")->gotoAndStop(1);
  // The balance is written only here. That is enough because a successful upgrade hides the popup,
  // and the next opening runs init again.
  part<TextField>("bpTxt")->setText(Character::character_tp + "TP");
}

// level is the level already learned, 0 for none. area is not shown: it is kept so that a
// successful upgrade can reload the area that asked.
void TalentLvlUP::setInfo(std::string skillId, std::string key, int level, std::string area) {
  m_skillId = std::move(skillId);
  m_key = std::move(key);
  m_level = level;
  m_ref = std::move(area);
  show();
}

void TalentLvlUP::show() {
  auto holder = part<DisplayObjectContainer>("skill_icon.holder");
  // The holder outlives the skill shown in it, so the old icon has to go before the next one is
  // loaded.
  holder->removeChildren();
  Tolvenhart::loadIconSWF("skills", m_skillId, holder, "with_holder");
  auto [name, description] = describe(m_key);
  m_name = name;
  part<TextField>("skillNameTxt")->setText(name);
  part<TextField>("skillDescTxt")->setText(description);

  // The target is worked out anew at each draw, from the balance and mode of that moment. Level
  // and price are stored so that the confirmation names the same numbers as the popup.
  const Target t = target(m_level, platform::parseInt(Character::character_tp), m_isMax);
  m_clevel = t.level;
  m_price = t.cost;
  part<TextField>("bpPrice")->setText(std::to_string(m_price) + "TP");
  part<TextField>("lbl_PassiveTxt")->setText("");
  part<TextField>("currSkillLv")->setText("Current Level: " + std::to_string(m_level));
  part<TextField>("nextSkillLv")->setText("Next Level: " + std::to_string(m_clevel));

  auto write = [this](const TalentFigures& f, const char* damage, const char* cp, const char* cooldown,
                      const char* text) {
    part<TextField>(damage)->setText(f.damage);
    part<TextField>(cp)->setText(f.cp);
    part<TextField>(cooldown)->setText(f.cooldown);
    part<TextField>(text)->setText(f.description);
  };
  // A level the table lacks shows as nothing learned.
  const TalentFigures none { "0", "0", "0", "", false };
  // Level 0 is not looked up at all: a skill not yet learned shows zeros and an empty text.
  const auto current = m_level > 0 ? figuresOf(m_skillId, m_level) : std::nullopt;
  write(current.value_or(none), "currDamageTxt", "currCPTxt", "currCooldownTxt", "currskillTxt");
  const auto next = figuresOf(m_skillId, m_clevel);
  write(next.value_or(none), "nextDamageTxt", "nextCPTxt", "nextCooldownTxt", "nextskillTxt");
  // The label was blanked above and follows the next level's row, not the current one, so it also
  // appears for a skill still at level 0.
  if (next && next->passive) part<TextField>("lbl_PassiveTxt")->setText(PASSIVE);
}

void TalentLvlUP::setMaxTrue() {
  m_isMax = !m_isMax;
  // The label names the mode the next click leads to, so it reads Normal while max mode is on. The
  // click handler itself is the one given in init.
  wireButton(part("btnTrainMax"), {}, m_isMax ? "Normal" : "Upgrade Max");
  show();
}

void TalentLvlUP::onTrainAMF() {
  if (!m_panel) return;
  m_panel->showConfirmationBox("Are you sure want to use " + std::to_string(m_price) + " TP to Upgrade " + m_name +
                                   " to level " + std::to_string(m_clevel),
                               guard([this] { onTrainAMFSend(); }));
}

void TalentLvlUP::onTrainAMFSend() {
  m_panel->confirmBox()->setVisible(false);
  // The server's words come in a notice.
  call(
      "TalentService.upgradeSkill", Value::array({ m_skillId, m_isMax ? 1 : 0 }),
      [this](const Reply& reply) { onTrainResponse(reply); }, Call { .refused = [this](const Reply& reply) {
        // A status above 1 shows the server's message. A missing status counts as 0 and goes to
        // tell, as does 1 or less.
        if (reply.status().value_or(0) > 1) return shell().getNotice(reply.message());
        tell(reply);
      } });
}

void TalentLvlUP::onTrainResponse(const Reply& reply) {
  const Typed<int64_t> tp = reply.read([](Figures& f) { return f.get("current_tp", range::balance); });
  // A balance that is refused leaves the record as it was and the popup open.
  if (!tp) return shell().showMessage(tp.refusal());
  // The record is written before the panel is told to refresh, so that its texts can show the new
  // balance.
  Character::character_tp = std::to_string(*tp);
  setVisible(false);
  m_panel->setTexts();
  m_panel->reloadTalentInfo(m_ref);
}

// The panel is borrowed, not owned. Once the pointer is cleared, onTrainAMF does nothing.
void TalentLvlUP::teardown() {
  part<DisplayObjectContainer>("skill_icon.holder")->removeChildren();
  setVisible(false);
  m_panel = nullptr;
}

// --- the boost popup ---------------------------------------------------------------------------------------------

TalentBoost::TalentBoost(main& shell, Art art) : Screen(&shell, NAME, std::move(art), BOOST_PARTS) {}

void TalentBoost::init(TalentPanel& panel) {
  m_panel = &panel;
  wireButton(
      part("convertBtn"), [this] { boostTP(); }, "Boost TP");
  wireButton(part("btnClose"), [this] { close(); });
  setTexts();
  clearChoice();
  for (size_t i = 0; i < PACKAGES.size(); ++i) {
    const Package& p = PACKAGES[i];
    auto clip = part<MovieClip>(p.part);
    // Package i sits on frame i + 1, so p1 uses frame 1. The clip moves there first, so that the
    // labels are written to the children of that frame.
    clip->gotoAndStop(static_cast<int>(i) + 1);
    if (auto tp = clip->getChild<TextField>("bpTxt")) tp->setText(p.tpLabel);
    if (auto tokens = clip->getChild<TextField>("tokenTxt")) tokens->setText(p.tokenLabel);
    wire(clip, [this, i] { choose(static_cast<int>(i)); });
  }
}

void TalentBoost::setTexts() {
  part<TextField>("info_mc.tokenTxt")->setText(std::to_string(Character::account_tokens.get()));
  part<TextField>("info_mc.bpTxt")->setText(Character::character_tp);
}

// Keeps the choice and the button in step: with m_selected at -1 no highlight is lit and the
// button is disabled.
void TalentBoost::clearChoice() {
  for (const Package& p : PACKAGES)
    if (auto highlight = part<MovieClip>(p.part)->getChild<MovieClip>("highlight")) highlight->gotoAndStop(1);
  m_selected = -1;
  shell().disableButton(*part("convertBtn"));
}

// Clearing first puts out the previous highlight, so at most one is lit. It also disables the
// button, which is why enabling comes last.
void TalentBoost::choose(int index) {
  clearChoice();
  m_selected = index;
  if (auto highlight = part<MovieClip>(PACKAGES[static_cast<size_t>(index)].part)->getChild<MovieClip>("highlight"))
    highlight->gotoAndStop("show");
  shell().enableButton(*part("convertBtn"));
}

void TalentBoost::boostTP() {
  // The button's own flag is read before anything is asked; a flag that is absent counts as
  // disabled.
  const bool* enabled = part("convertBtn")->property<bool>("is_enabled");
  if (!m_panel || !enabled || !*enabled || m_selected < 0) return;
  const Package& p = PACKAGES[static_cast<size_t>(m_selected)];
  m_panel->showConfirmationBox(
      "Are you sure that you want to boost " + std::to_string(p.tp) + "TP For " + std::to_string(p.tokens) + "Token",
      guard([this] { onBoostTPAMF(); }));
}

void TalentBoost::onBoostTPAMF() {
  m_panel->confirmBox()->setVisible(false);
  // The package goes out as its index from 0, so p3 is sent as 2. The order of PACKAGES is
  // therefore part of the protocol.
  call("TalentService.buyPackageTP", Value::array({ m_selected }), [this](const Reply& reply) { onTPBoosted(reply); });
}

void TalentBoost::onTPBoosted(const Reply& reply) {
  struct Boost {
    int64_t add { 0 }, tokens { 0 }, tp { 0 };
  };
  // What the boost gives and takes, and the balances it leaves, each in its range.
  const Typed<Boost> boost = reply.read([](Figures& f) {
    Boost b;
    b.add = f.get("add", range::amount);
    // Both new balances are computed as doubles and range-checked before they are narrowed or
    // stored. With 500 tokens and 40 TP, a reply of price 100 and add 125 leaves 400 tokens and
    // 165 TP.
    b.tokens = f.of(Value(static_cast<double>(Character::account_tokens.get()) -
                          static_cast<double>(f.get("price", range::amount))),
                    "token balance after the boost", range::tokens);
    b.tp = f.of(Value(static_cast<double>(platform::parseInt(Character::character_tp)) + static_cast<double>(b.add)),
                "TP after the boost", range::balance);
    return b;
  });
  // One value out of range refuses the whole reply, so tokens and TP change together or not at
  // all.
  if (!boost) return shell().showMessage(boost.refusal());
  Character::account_tokens = static_cast<int32_t>(boost->tokens);
  Character::character_tp = std::to_string(boost->tp);
  shell().showMessage("You have boosted " + std::to_string(boost->add) + "TP");
  setTexts();
}

void TalentBoost::close() {
  // A boost redraws only this popup's balances; the panel's own catch up here.
  if (m_panel) m_panel->setTexts();
  setVisible(false);
}

// --- the skill card ----------------------------------------------------------------------------------------------

TalentSkillInfo::TalentSkillInfo(main& shell, Art art) : Screen(&shell, NAME, std::move(art), CARD_PARTS) {}

// The panel is not kept, because the card only displays and neither asks nor buys.
void TalentSkillInfo::init(TalentPanel&) {
  wireButton(part("btnClose"), [this] { setVisible(false); });
  part<MovieClip>("skill_icon")->gotoAndStop("enable");
  part<MovieClip>("skill_icon.typeSkill")->gotoAndStop(1);
}

// Takes no level, since the figures come from the top level's row whatever has been learned.
// Damage and CP still use the character's present level: 3 per level at level 50 shows 150.
void TalentSkillInfo::setInfo(const std::string& skillId, const std::string& key) {
  Tolvenhart::loadIconSWF("skills", skillId, part<DisplayObjectContainer>("skill_icon.holder"), "icon");
  auto [name, description] = describe(key);
  part<TextField>("skillNameTxt")->setText(name);
  part<TextField>("skillDescTxt")->setText(description);
  const auto top =
      TalentLvlUP::figuresOf(skillId, TalentPanel::MAX_LEVEL).value_or(TalentFigures { "0", "0", "0", "", false });
  part<TextField>("nextDamageTxt")->setText(top.damage);
  part<TextField>("nextCPTxt")->setText(top.cp);
  part<TextField>("nextCDTxt")->setText(top.cooldown);
  // This is the top level's own description, while skillDescTxt above holds the skill's general
  // one.
  part<TextField>("lvMaxTxt")->setText(top.description);
  part<TextField>("lbl_PassiveTxt")->setText(top.passive ? TalentLvlUP::PASSIVE : "");
}

}  // namespace dw

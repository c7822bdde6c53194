#include "events/DivineTree.h"

#include <algorithm>
#include <cmath>

#include "Managers/AmfManager.h"
#include "Managers/ExpManager.h"
#include "Managers/OutfitManager.h"
#include "Managers/StatManager.h"
#include "Managers/Tolvenhart.h"
#include "Storage/Character.h"
#include "Storage/GameData.h"
#include "com/utils/GF.h"
#include "events/BossEvent.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/Confirmation.h"
#include "shell/main.h"

namespace dw {

using platform::Value;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::DisplayObjectPtr;
using platform::display::MovieClip;
using platform::display::TextField;

namespace {

// clang-format off
#define DW_BUFF(N) { "panelMC.buffMC.content.buff_" #N, Screen::Holder, Screen::REQUIRED }, \
  { "panelMC.buffMC.content.buff_" #N ".txt_percent", Screen::Text, Screen::REQUIRED }, \
  { "panelMC.buffMC.content.buff_" #N ".lockMC", Screen::Object, Screen::REQUIRED }, \
  { "panelMC.buffMC.content.buff_" #N ".clickmask", Screen::Object, Screen::REQUIRED }
#define DW_ENTRY(N) { "panelMC.treeListMC.tree_" #N, Screen::Holder, Screen::REQUIRED }, \
  { "panelMC.treeListMC.tree_" #N ".txt_name", Screen::Text, Screen::REQUIRED }, \
  { "panelMC.treeListMC.tree_" #N ".treeMC", Screen::Clip, Screen::REQUIRED }, \
  { "panelMC.treeListMC.tree_" #N ".btn_preview", Screen::Object, Screen::REQUIRED }
#define DW_LEVEL(N) { "panelMC.previewMC.level_" #N, Screen::Holder, Screen::REQUIRED }, \
  { "panelMC.previewMC.level_" #N ".treeMC", Screen::Clip, Screen::REQUIRED }, \
  { "panelMC.previewMC.level_" #N ".txt", Screen::Text, Screen::REQUIRED }
#define DW_REWARD(N) { "panelMC.milestoneMC.reward_" #N, Screen::Holder, Screen::REQUIRED }, \
  { "panelMC.milestoneMC.reward_" #N ".txt_requirement", Screen::Text, Screen::REQUIRED }, \
  { "panelMC.milestoneMC.reward_" #N ".amountTxt", Screen::Text, Screen::REQUIRED }, \
  { "panelMC.milestoneMC.reward_" #N ".ownedTxt", Screen::Text, Screen::REQUIRED }, \
  { "panelMC.milestoneMC.reward_" #N ".btn_claim", Screen::Object, Screen::REQUIRED }, \
  { "panelMC.milestoneMC.reward_" #N ".lock", Screen::Object, Screen::REQUIRED }, \
  { "panelMC.milestoneMC.reward_" #N ".star_unlock", Screen::Object, Screen::REQUIRED }
#define DW_RANK(R) { "panelMC.leaderboardMC." R, Screen::Holder, Screen::REQUIRED }, \
  { "panelMC.leaderboardMC." R ".headHolder", Screen::Holder, Screen::REQUIRED }, \
  { "panelMC.leaderboardMC." R ".nameTxt", Screen::Text, Screen::REQUIRED }, \
  { "panelMC.leaderboardMC." R ".killTxt", Screen::Text, Screen::REQUIRED }, \
  { "panelMC.leaderboardMC." R ".rankTxt", Screen::Text, Screen::REQUIRED }
constexpr Screen::Part PARTS[] = {
  { "panelMC", Screen::Holder, Screen::REQUIRED },
  { "panelMC.btn_close", Screen::Object, Screen::REQUIRED },
  { "panelMC.btn_rules", Screen::Object, Screen::REQUIRED },
  { "panelMC.btn_leaderboard", Screen::Object, Screen::REQUIRED },
  { "panelMC.btn_milestone", Screen::Object, Screen::REQUIRED },
  { "panelMC.btn_seed", Screen::Object, Screen::REQUIRED },
  { "panelMC.btn_Headquarter", Screen::Object, Screen::REQUIRED },
  { "panelMC.btn_buy_token", Screen::Object, Screen::REQUIRED },
  { "panelMC.txt_token", Screen::Text, Screen::REQUIRED },
  { "panelMC.txt_gold", Screen::Text, Screen::REQUIRED },
  { "panelMC.tree", Screen::Clip, Screen::REQUIRED },
  { "panelMC.ani_watering", Screen::Clip, Screen::REQUIRED },
  { "panelMC.frame", Screen::Holder, Screen::REQUIRED },
  { "panelMC.frame.txt_name", Screen::Text, Screen::REQUIRED },
  { "panelMC.frame.txt_lvl", Screen::Text, Screen::REQUIRED },
  { "panelMC.frame.txt_hp", Screen::Text, Screen::REQUIRED },
  { "panelMC.frame.txt_cp", Screen::Text, Screen::REQUIRED },
  { "panelMC.frame.txt_xp", Screen::Text, Screen::REQUIRED },
  { "panelMC.frame.txt_sp", Screen::Text, Screen::REQUIRED },
  { "panelMC.frame.xpBar", Screen::Object, Screen::REQUIRED },
  { "panelMC.frame.spBar", Screen::Object, Screen::REQUIRED },
  { "panelMC.frame.spBarBg", Screen::Object, Screen::REQUIRED },
  { "panelMC.frame.spIcon", Screen::Object, Screen::REQUIRED },
  { "panelMC.frame.black_bg", Screen::Object, Screen::REQUIRED },
  { "panelMC.xpBar", Screen::Holder, Screen::REQUIRED },
  { "panelMC.xpBar.txt_label", Screen::Text, Screen::REQUIRED },
  { "panelMC.xpBar.txt_value", Screen::Text, Screen::REQUIRED },
  { "panelMC.xpBar.bar", Screen::Object, Screen::REQUIRED },
  { "panelMC.wateringMC", Screen::Holder, Screen::REQUIRED },
  { "panelMC.wateringMC.txt_watering_chances", Screen::Text, Screen::REQUIRED },
  { "panelMC.wateringMC.btn_watering_can", Screen::Object, Screen::REQUIRED },
  { "panelMC.wateringMC.btn_buy_water", Screen::Object, Screen::OPTIONAL },
  { "panelMC.buffMC", Screen::Holder, Screen::REQUIRED },
  { "panelMC.buffMC.btn_open", Screen::Object, Screen::REQUIRED },
  { "panelMC.buffMC.content", Screen::Holder, Screen::REQUIRED },
  DW_BUFF(0), DW_BUFF(1), DW_BUFF(2), DW_BUFF(3), DW_BUFF(4),
  { "panelMC.buffMC.content.bar", Screen::Object, Screen::REQUIRED },
  { "panelMC.buffMC.content.clickmask_bar", Screen::Object, Screen::REQUIRED },
  { "panelMC.buffMC.content.btn_close", Screen::Object, Screen::REQUIRED },
  { "panelMC.treeListMC", Screen::Holder, Screen::REQUIRED },
  DW_ENTRY(0), DW_ENTRY(1), DW_ENTRY(2), DW_ENTRY(3), DW_ENTRY(4), DW_ENTRY(5),
  { "panelMC.treeListMC.btn_close", Screen::Object, Screen::REQUIRED },
  { "panelMC.previewMC", Screen::Holder, Screen::REQUIRED },
  DW_LEVEL(1), DW_LEVEL(2), DW_LEVEL(3),
  { "panelMC.previewMC.txt_name", Screen::Text, Screen::REQUIRED },
  { "panelMC.previewMC.txt_description", Screen::Text, Screen::OPTIONAL },
  { "panelMC.previewMC.iconMc", Screen::Holder, Screen::REQUIRED },
  { "panelMC.previewMC.btn_close", Screen::Object, Screen::REQUIRED },
  { "panelMC.milestoneMC", Screen::Holder, Screen::REQUIRED },
  { "panelMC.milestoneMC.txt_title", Screen::Text, Screen::REQUIRED },
  { "panelMC.milestoneMC.txt_total_harvest", Screen::Text, Screen::REQUIRED },
  DW_REWARD(0), DW_REWARD(1), DW_REWARD(2), DW_REWARD(3), DW_REWARD(4), DW_REWARD(5), DW_REWARD(6), DW_REWARD(7),
  { "panelMC.milestoneMC.btn_close", Screen::Object, Screen::REQUIRED },
  { "panelMC.leaderboardMC", Screen::Holder, Screen::REQUIRED },
  DW_RANK("playerRankInfoMc"),
  DW_RANK("rankInfoMc0"), DW_RANK("rankInfoMc1"), DW_RANK("rankInfoMc2"), DW_RANK("rankInfoMc3"), DW_RANK("rankInfoMc4"),
  DW_RANK("rankInfoMc5"), DW_RANK("rankInfoMc6"), DW_RANK("rankInfoMc7"), DW_RANK("rankInfoMc8"), DW_RANK("rankInfoMc9"),
  { "panelMC.leaderboardMC.btn_prev", Screen::Object, Screen::REQUIRED },
  { "panelMC.leaderboardMC.btn_next", Screen::Object, Screen::REQUIRED },
  { "panelMC.leaderboardMC.txt_page", Screen::Text, Screen::REQUIRED },
  { "panelMC.leaderboardMC.btn_close", Screen::Object, Screen::REQUIRED },
  { "panelMC.rulesMC", Screen::Holder, Screen::REQUIRED },
  { "panelMC.rulesMC.txt_rules", Screen::Text, Screen::REQUIRED },
  { "panelMC.rulesMC.btn_close", Screen::Object, Screen::REQUIRED },
};
#undef DW_BUFF
#undef DW_ENTRY
#undef DW_LEVEL
#undef DW_REWARD
#undef DW_RANK
// clang-format on

DW_REGISTER_FEATURE(DivineTree::NAME, DivineTree);
DW_REGISTER_PARTS(DivineTree::NAME, PARTS);

constexpr size_t MOST_ENTRIES = 1000;
// A tree level: 0 or below is nothing planted, the server's levels are small.
constexpr Range TREE_LEVEL { "tree level", -1000, 1000 };
// The planted tree, a frame of the tree picture (held to the picture's frames
// when drawn).
constexpr Range TREE_FRAME { "tree", 0, 1000 };
constexpr Range SOUL_SCROLLS { "SS balance", 0, 2147483647 };
constexpr Range BOARD_RANK { "rank", 0, 100000000 };
constexpr double HEAD_SCALE = 1.6, FRAME_BACKING = 38.45;
constexpr std::string_view FAILED = "The Divine Tree could not be reached. Please try again.";

Screen::Art artOf(const std::shared_ptr<DisplayObject>& movie) {
  return std::dynamic_pointer_cast<DisplayObjectContainer>(movie);
}
std::string shown(const Value& v) { return v.is_null() || v.is_object() || v.is_array() ? "" : platform::toString(v); }
// Every part named "btn_..." inside the holder, at any depth, other than its
// close and preview buttons.
void plantControls(const DisplayObjectPtr& holder, std::vector<DisplayObjectPtr>& out) {
  auto* c = dynamic_cast<DisplayObjectContainer*>(holder.get());
  if (!c) return;
  for (const DisplayObjectPtr& child : c->children()) {
    const std::string& name = child->name();
    if (name.rfind("btn_", 0) == 0) {
      if (name != "btn_close" && name != "btn_preview") out.push_back(child);
    } else {
      plantControls(child, out);
    }
  }
}

// The balances a reply may carry; each one present replaces the player's.
struct Balances {
  std::optional<int64_t> tokens, gold, tp, ss, level;
  std::optional<double> xp;
};
Balances readBalances(Figures& f, const Value& raw) {
  Balances b;
  const auto present = [&raw](std::string_view key) { return !shown(platform::at(raw, key)).empty(); };
  if (present("tokens")) b.tokens = f.get("tokens", range::tokens);
  if (present("gold")) b.gold = f.get("gold", range::balance);
  if (present("tp")) b.tp = f.get("tp", range::balance);
  if (present("ss")) b.ss = f.get("ss", SOUL_SCROLLS);
  if (present("level")) b.level = f.get("level", range::level);
  if (present("xp")) b.xp = f.real("xp", Range { "XP", 0, range::EXACT, false });
  return b;
}
void apply(const Balances& b) {
  if (b.tokens) Character::account_tokens = static_cast<int32_t>(*b.tokens);
  if (b.gold) Character::character_gold = std::to_string(*b.gold);
  if (b.tp) Character::character_tp = std::to_string(*b.tp);
  if (b.ss) Character::character_ss = static_cast<int32_t>(*b.ss);
  if (b.level) Character::character_lvl = std::to_string(*b.level);
  if (b.xp) Character::character_xp = bossevent::figureText(*b.xp);
}
// The reward a reply grants: ids in a list or a text joined by commas; none
// when absent.
Value readReward(Figures& f, const Value& raw) {
  const Value& reward = platform::at(raw, "reward");
  if (reward.is_null()) return Value::array();
  auto ids = bossevent::rewardIds(reward);
  if (!ids || ids->size() > MOST_ENTRIES) {
    f.refuse("a reward that is no reward id");
    return Value::array();
  }
  return *ids;
}
// What a harvest or a milestone grants: the reward ids and the balances after it.
struct Grant {
  Value reward;
  Balances balances;
};
Typed<Grant> readGrant(const Reply& reply) {
  return reply.read([&reply](Figures& f) {
    return Grant { readReward(f, reply.raw()), readBalances(f, reply.raw()) };
  });
}
void refreshHud(main& shell) {
  if (auto* hud = dynamic_cast<CharacterHud*>(shell.HUD.get())) {
    hud->loadFrame();
    hud->setBasicData();
  }
}

}  // namespace

// --- the record and the replies --------------------------------------------------------------------------------------

Typed<DivineTree::Settings> DivineTree::readSettings() {
  const auto record = GameData::get("divinetree");
  if (!record || !platform::at(*record, "trees").is_array() || !platform::at(*record, "milestone").is_array())
    return Typed<Settings>::refused(std::string(UNAVAILABLE));
  const Value& r = *record;
  return Reply(r).read([&r](Figures& f) {
    Settings s;
    for (const Value& t : f.list("trees", MOST_ENTRIES)) {
      if (s.trees.size() == TREES) break;
      const Value& rewards = platform::at(t, "rewards");
      s.trees.push_back({ platform::at(t, "id"), shown(platform::at(t, "name")), shown(platform::at(t, "description")),
                          rewards.is_array() && !rewards.empty() ? bossevent::gendered(shown(rewards[0])) : "" });
    }
    for (const Value& e : f.list("experience", MOST_ENTRIES))
      s.experience.push_back(f.of(e, "growth requirement", range::amount));
    for (const Value& m : f.list("milestone", MOST_ENTRIES)) {
      if (s.milestones.size() == MILESTONES) break;
      Figures row = f.in(m);
      s.milestones.push_back({ bossevent::gendered(shown(platform::at(m, "id"))), row.get("requirement", range::count),
                               row.get("quantity", range::count, 1) });
    }
    for (const Value& b : f.list("buffs", MOST_ENTRIES)) {
      if (s.buffs.size() == BUFFS) break;
      s.buffs.push_back({ shown(platform::at(b, "rewards")), shown(platform::at(b, "description")),
                          f.in(b).get("harvest_requirement", range::count) });
    }
    s.rules = shown(platform::at(r, "rules"));
    return s;
  });
}

Typed<DivineTree::State> DivineTree::readState(const Value& data) {
  if (!data.is_object()) return Typed<State>::refused("The server's reply carried no tree. Nothing was changed.");
  return Reply(data).read([](Figures& f) {
    State s;
    s.level = f.get("level", TREE_LEVEL, 0);
    s.experience = f.get("experience", range::amount, 0);
    s.chance = f.get("chance", range::count, 0);
    s.tree = f.get("tree", TREE_FRAME, 1);
    s.totalHarvest = f.get("total_harvest", range::count, 0);
    return s;
  });
}

int64_t DivineTree::requirementOf(const std::vector<int64_t>& table, int64_t level) {
  if (table.empty()) return 0;
  const int64_t last = static_cast<int64_t>(table.size()) - 1;
  return table[static_cast<size_t>(std::min(std::max<int64_t>(level, 1), last))];
}

Typed<DivineTree::Board> DivineTree::readBoard(const Value& reply) {
  return Reply(reply).read([](Figures& f) {
    Board b;
    for (const Value& r : f.list("data", MOST_ENTRIES)) {
      Figures row = f.in(r);
      b.rows.push_back({ platform::at(r, "char_id"), shown(platform::at(r, "name")), row.get("kill", range::count, 0),
                         platform::at(r, "sets") });
      row.get("char_id", range::id);
    }
    b.playerRank = f.get("player_rank", BOARD_RANK, 0);
    b.playerKill = f.get("player_kill", range::count, 0);
    return b;
  });
}

// --- opening ---------------------------------------------------------------------------------------------------------

DivineTree::DivineTree(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : Screen(&shell, NAME, artOf(movie), PARTS) {
  const auto settings = readSettings();
  if (!settings) {
    shell.showMessage(UNAVAILABLE);
    // Closed once the opener holds the screen: nothing is asked of the server.
    shell.runtime().setTimeout(0, guard([this] { destroy(); }));
    return;
  }
  m_settings = *settings;
  m_usable = true;
  for (const char* pane :
       { "rulesMC", "leaderboardMC", "milestoneMC", "treeListMC", "previewMC", "ani_watering", "buffMC.content" })
    show(pane, false);
  wireControls();
  draw();
  call("getData", Value(), [this](const Value& reply) { onState(reply); });
}

DivineTree::~DivineTree() = default;

std::string DivineTree::p(std::string_view path) const { return "panelMC." + std::string(path); }
void DivineTree::setText(std::string_view path, std::string_view text) const {
  part<TextField>(p(path))->setText(text);
}
void DivineTree::show(std::string_view path, bool on) const {
  if (auto o = part(p(path))) o->setVisible(on);
}

template <class Done>
void DivineTree::call(std::string_view method, Value extra, Done done) {
  if (m_overlay) return;
  m_overlay = true;
  shell().loading(true);
  Value args = Value::array({ Character::char_id, Character::sessionkey });
  if (!extra.is_null()) args.push_back(std::move(extra));
  const auto lift = [this] {
    if (!m_overlay) return;
    m_overlay = false;
    shell().loading(false);
  };
  shell().amf_manager->service(std::string(SERVICE) + "." + std::string(method), args,
                               guard([lift, done](const Value& reply) {
                                 lift();
                                 done(reply);
                               }),
                               false, guard([this, lift](const Value&) {
                                 lift();
                                 shell().showMessage(FAILED);
                               }));
}

void DivineTree::refuse(const Value& raw) { shell().showMessage(bossevent::refusalText(Reply(raw))); }

void DivineTree::wireControls() {
  wire(p("btn_close"), [this] { destroy(); });
  wire(p("btn_rules"), [this] { openRules(); });
  wire(p("btn_leaderboard"), [this] { askBoard(); });
  wire(p("btn_milestone"), [this] { openMilestones(); });
  wire(p("btn_seed"), [this] { openList(); });
  wire(p("tree"), [this] { harvest(); });
  wire(p("wateringMC.btn_watering_can"), [this] { water(); });
  wire(p("wateringMC.btn_buy_water"), [this] { confirmWater(); });
  wire(p("buffMC.btn_open"), [this] { openBuffs(); });
  wire(p("buffMC.content.btn_close"), [this] { show("buffMC.content", false); });
  wire(p("btn_Headquarter"), [this] {
    main& m = shell();
    destroy();
    m.loadExternalSwfPanel("Headquarter", "Headquarter");
  });
  wire(p("btn_buy_token"), [this] { shell().loadPanel("Panels.Recharge"); });
  wire(p("treeListMC.btn_close"), [this] { closePlanting(); });
  wire(p("previewMC.btn_close"), [this] {
    show("previewMC", false);
    m_previewTree = -1;
  });
  wire(p("milestoneMC.btn_close"), [this] { closeMilestones(); });
  wire(p("leaderboardMC.btn_close"), [this] { closeBoard(); });
  wire(p("leaderboardMC.btn_prev"), [this] { pageBoard(-1); });
  wire(p("leaderboardMC.btn_next"), [this] { pageBoard(1); });
  wire(p("rulesMC.btn_close"), [this] { show("rulesMC", false); });
  for (int s = 0; s < MILESTONES; ++s)
    wire(p("milestoneMC.reward_" + std::to_string(s) + ".btn_claim"), [this, s] { claim(s); });
  for (const auto& [name, tip] : { std::pair { "btn_rules", "Divine Tree Rules" },
                                   { "btn_leaderboard", "Harvest Leaderboard" },
                                   { "btn_milestone", "Harvest Milestone" },
                                   { "buffMC.btn_open", "XP & Gold Bonus" } })
    Tolvenhart::showDynamicTooltip(part(p(name)), tip);

  // The plant controls: those of a list entry plant its tree, those of the
  // preview the tree it shows.
  for (int i = 0; i < TREES; ++i) {
    const std::string entry = "treeListMC.tree_" + std::to_string(i);
    wire(p(entry + ".btn_preview"), [this, i] { openPreview(i); });
    std::vector<DisplayObjectPtr> controls;
    plantControls(part(p(entry)), controls);
    for (const DisplayObjectPtr& c : controls) wire(c, [this, i] { plant(i); });
  }
  std::vector<DisplayObjectPtr> controls;
  plantControls(part(p("previewMC")), controls);
  controls.push_back(part(p("previewMC.iconMc")));
  for (int k = 1; k <= GROWN; ++k) controls.push_back(part(p("previewMC.level_" + std::to_string(k))));
  for (const DisplayObjectPtr& c : controls) wire(c, [this] { plant(-1); });
}

// --- the main view ---------------------------------------------------------------------------------------------------

void DivineTree::onState(const Value& raw) {
  const Reply reply(raw);
  if (!reply.ok()) return refuse(raw);
  if (!hold(reply["data"])) return;
  draw();
}

bool DivineTree::hold(const Value& data) {
  const auto state = readState(data);
  if (!state) {
    shell().showMessage(state.refusal());
    return false;
  }
  m_state = *state;
  return true;
}

void DivineTree::draw() {
  drawStrip();
  drawFrame();
  if (!m_state) {
    for (const char* part : { "btn_seed", "tree", "wateringMC.btn_watering_can", "wateringMC.btn_buy_water" })
      show(part, false);
    return;
  }
  const State& s = *m_state;
  const int64_t need = requirementOf(m_settings.experience, s.level);
  auto bar = part(p("xpBar.bar"));
  if (s.level <= 0) {
    setText("xpBar.txt_label", "Seedling");
    setText("xpBar.txt_value", "0 / " + std::to_string(need));
    bar->setScaleX(0);
  } else if (s.level >= GROWN) {
    setText("xpBar.txt_label", "Level " + std::to_string(s.level));
    setText("xpBar.txt_value", std::to_string(need) + " / " + std::to_string(need));
    bar->setScaleX(1);
  } else {
    setText("xpBar.txt_label", "Level " + std::to_string(s.level));
    setText("xpBar.txt_value", std::to_string(s.experience) + " / " + std::to_string(need));
    bar->setScaleX(need > 0 ? std::clamp(static_cast<double>(s.experience) / static_cast<double>(need), 0.0, 1.0)
                            : 0.0);
  }
  setText("wateringMC.txt_watering_chances", "Watering Chances: " + std::to_string(s.chance));
  const bool growing = s.level == 1 || s.level == 2;
  // The can stays hidden while the watering plays; its end draws the view
  // again.
  show("wateringMC.btn_watering_can", growing && !part(p("ani_watering"))->visible());
  show("wateringMC.btn_buy_water", growing);
  show("btn_seed", s.level <= 0);
  auto tree = part(p("tree"));
  tree->setVisible(s.level > 0);
  if (s.level > 0) drawTreePicture(tree, s.tree, std::min<int64_t>(s.level, GROWN));
  if (auto button = std::dynamic_pointer_cast<platform::display::Sprite>(tree)) button->setButtonMode(s.level == GROWN);
}

void DivineTree::drawStrip() {
  setText("txt_token", std::to_string(Character::account_tokens.get()));
  setText("txt_gold", Character::character_gold.get());
}

void DivineTree::drawFrame() {
  auto name = part<TextField>(p("frame.txt_name"));
  name->setHtmlText(Character::colorifyText(Character::char_id, Character::character_name, name));
  setText("frame.txt_lvl", Character::character_lvl);
  const std::string hp = shown(StatManager::calculate_stats_with_data("hp"));
  const std::string cp = shown(StatManager::calculate_stats_with_data("cp"));
  const std::string sp = shown(StatManager::calculate_stats_with_data("sp"));
  setText("frame.txt_hp", hp + " / " + hp);
  setText("frame.txt_cp", cp + " / " + cp);
  const int level = platform::parseInt(Character::character_lvl);
  const int32_t need = ExpManager::calculate_xp(level);
  const double xp = platform::parseNumber(Character::character_xp);
  setText("frame.txt_xp", Character::character_xp + " / " + std::to_string(need));
  part(p("frame.xpBar"))->setScaleX(need > 0 && std::isfinite(xp) ? std::clamp(xp / need, 0.0, 1.0) : 0.0);
  setText("frame.txt_sp", "0 / " + sp);
  part(p("frame.spBar"))->setScaleX(1);
  if (level <= 80 && platform::parseInt(Character::character_rank) < 8) {
    for (const char* row : { "frame.txt_sp", "frame.spBar", "frame.spBarBg", "frame.spIcon" }) show(row, false);
    part(p("frame.black_bg"))->setHeight(FRAME_BACKING);
  }
}

void DivineTree::drawTreePicture(const DisplayObjectPtr& picture, int64_t tree, int64_t level) const {
  auto clip = std::dynamic_pointer_cast<MovieClip>(picture);
  if (!clip) return;
  clip->gotoAndStop(static_cast<int>(std::clamp<int64_t>(tree, 1, std::max(1, clip->totalFrames()))));
  if (auto stage = std::dynamic_pointer_cast<MovieClip>(clip->getChildByName("levelMC")))
    stage->gotoAndStop(static_cast<int>(std::clamp<int64_t>(level, 1, GROWN)));
}

// --- planting --------------------------------------------------------------------------------------------------------

void DivineTree::openList() {
  show("treeListMC", true);
  for (int i = 0; i < TREES; ++i) {
    const std::string entry = "treeListMC.tree_" + std::to_string(i);
    const bool has = static_cast<size_t>(i) < m_settings.trees.size();
    show(entry, has);
    if (!has) continue;
    setText(entry + ".txt_name", m_settings.trees[static_cast<size_t>(i)].name);
    part<MovieClip>(p(entry + ".treeMC"))->gotoAndStop(i + 1);
  }
}

void DivineTree::openPreview(int i) {
  if (static_cast<size_t>(i) >= m_settings.trees.size()) return;
  const Tree& t = m_settings.trees[static_cast<size_t>(i)];
  m_previewTree = i;
  show("previewMC", true);
  for (int k = 1; k <= GROWN; ++k) {
    const std::string level = "previewMC.level_" + std::to_string(k);
    drawTreePicture(part(p(level + ".treeMC")), i + 1, k);
    setText(level + ".txt", "Level " + std::to_string(k));
  }
  setText("previewMC.txt_name", t.name);
  if (auto description = part<TextField>(p("previewMC.txt_description"))) description->setText(t.description);
  auto icon = part(p("previewMC.iconMc"));
  bossevent::emptyPrize(icon);
  bossevent::drawPrize(shell(), events(), icon, { t.prize, "", false }, nullptr);
}

void DivineTree::closePlanting() {
  show("previewMC", false);
  show("treeListMC", false);
  m_previewTree = -1;
}

void DivineTree::plant(int mapped) {
  const int index = mapped >= 0 ? mapped : m_previewTree;
  if (index < 0 || static_cast<size_t>(index) >= m_settings.trees.size()) return shell().showMessage(INVALID_TREE);
  call("plantTree", m_settings.trees[static_cast<size_t>(index)].id, [this](const Value& raw) {
    const Reply reply(raw);
    if (!reply.ok()) return refuse(raw);
    if (!hold(reply["data"])) return;
    closePlanting();
    draw();
  });
}

// --- watering --------------------------------------------------------------------------------------------------------

void DivineTree::water() {
  call("waterTree", Value(), [this](const Value& reply) { onWatered(reply); });
}

void DivineTree::onWatered(const Value& raw) {
  const Reply reply(raw);
  if (!reply.ok()) return refuse(raw);
  if (!hold(reply["data"])) return;
  m_redrawAfterWatering = true;
  draw();
  auto animation = part<MovieClip>(p("ani_watering"));
  animation->setVisible(true);
  show("wateringMC.btn_watering_can", false);
  // The art's first frame may stop the clip: the water plays through, and its last frame ends it.
  animation->addFrameScript(0, nullptr);
  animation->addFrameScript(animation->totalFrames() - 1, guard([this] { wateringEnded(); }));
  animation->gotoAndPlay(1);
}

void DivineTree::wateringEnded() {
  auto animation = part<MovieClip>(p("ani_watering"));
  animation->stop();
  animation->setVisible(false);
  if (!m_redrawAfterWatering) return;
  m_redrawAfterWatering = false;
  draw();
}

void DivineTree::confirmWater() {
  closeConfirmation();
  m_confirmation = std::make_shared<Confirmation>();
  m_confirmation->txt()->setText(BUY_WATER);
  wire(m_confirmation->btn_close(), [this] { closeConfirmation(); });
  wire(m_confirmation->btn_confirm(), [this] { buyWater(); });
  part<DisplayObjectContainer>("panelMC")->addChild(m_confirmation);
}

void DivineTree::closeConfirmation() {
  if (!m_confirmation) return;
  auto gone = std::move(m_confirmation);
  gone->destroy();
}

void DivineTree::buyWater() {
  closeConfirmation();
  call("buyWater", Value(), [this](const Value& raw) {
    const Reply reply(raw);
    if (!reply.ok()) return refuse(raw);
    const Value& data = reply["data"];
    const auto got = reply.read([&raw](Figures& f) { return readBalances(f, raw); });
    if (!got) return shell().showMessage(got.refusal());
    const auto state = readState(data);
    if (!state) return shell().showMessage(state.refusal());
    apply(*got);
    m_state = *state;
    refreshHud(shell());
    draw();
  });
}

// --- the harvest -----------------------------------------------------------------------------------------------------

void DivineTree::harvest() {
  if (!m_state || m_state->level != GROWN) return;
  call("claimReward", Value(), [this](const Value& reply) { onHarvest(reply); });
}

void DivineTree::onHarvest(const Value& raw) {
  const Reply reply(raw);
  if (!reply.ok()) return refuse(raw);
  const auto got = readGrant(reply);
  if (!got) return shell().showMessage(got.refusal());
  std::optional<State> state;
  if (!reply["data"].is_null()) {
    const auto read = readState(reply["data"]);
    if (!read) return shell().showMessage(read.refusal());
    state = *read;
  }
  if (!got->reward.empty()) {
    Character::addRewards(got->reward);
    shell().giveReward(1, got->reward);
  }
  apply(got->balances);
  refreshHud(shell());
  if (state) m_state = state;
  draw();
}

// --- milestones ------------------------------------------------------------------------------------------------------

void DivineTree::openMilestones() {
  show("milestoneMC", true);
  setText("milestoneMC.txt_title", "Harvest Milestone");
  for (int s = 0; s < MILESTONES; ++s) {
    const std::string slot = "milestoneMC.reward_" + std::to_string(s);
    const bool has = static_cast<size_t>(s) < m_settings.milestones.size();
    show(slot, has);
    if (!has) continue;
    const Milestone& m = m_settings.milestones[static_cast<size_t>(s)];
    setText(slot + ".txt_requirement", std::to_string(m.requirement) + " Harvest");
    bossevent::drawPrize(shell(), events(), part(p(slot)),
                         { m.id, m.quantity > 1 ? "x" + std::to_string(m.quantity) : "", true }, nullptr);
  }
  call("getBonusRewards", Value(), [this](const Value& reply) { onMilestones(reply); });
}

void DivineTree::onMilestones(const Value& raw) {
  const Reply reply(raw);
  if (!reply.ok()) return refuse(raw);
  struct Got {
    int64_t harvests { 0 };
    std::vector<bool> claimed;
  };
  const auto got = reply.read([](Figures& f) {
    Got g;
    g.harvests = f.get("milestone", range::count);
    for (const Value& flag : f.list("rewards", MILESTONES)) {
      if (flag.is_boolean())
        g.claimed.push_back(flag.get<bool>());
      else
        g.claimed.push_back(f.of(flag, "claimed flag", Range { "claimed flag", 0, 1 }) == 1);
    }
    return g;
  });
  if (!got) return shell().showMessage(got.refusal());
  setText("milestoneMC.txt_total_harvest", "Harvest " + std::to_string(got->harvests));
  for (size_t s = 0; s < m_settings.milestones.size(); ++s) {
    const std::string slot = "milestoneMC.reward_" + std::to_string(s);
    const bool claimed = s < got->claimed.size() && got->claimed[s];
    const bool claimable = !claimed && got->harvests >= m_settings.milestones[s].requirement;
    show(slot + ".btn_claim", claimable);
    show(slot + ".lock", !claimable && !claimed);
    show(slot + ".star_unlock", claimable || claimed);
  }
}

void DivineTree::claim(int slot) {
  call("claimBonusRewards", Value(slot), [this](const Value& raw) { onClaimed(raw); });
}

void DivineTree::onClaimed(const Value& raw) {
  const Reply reply(raw);
  if (!reply.ok()) return refuse(raw);
  const auto got = readGrant(reply);
  if (!got) return shell().showMessage(got.refusal());
  Character::addRewards(got->reward);
  apply(got->balances);
  refreshHud(shell());
  drawStrip();
  drawFrame();
  shell().giveReward(1, got->reward);
  openMilestones();
}

void DivineTree::closeMilestones() {
  show("milestoneMC", false);
  for (int s = 0; s < MILESTONES; ++s) bossevent::emptyPrize(part(p("milestoneMC.reward_" + std::to_string(s))));
}

// --- the leaderboard -------------------------------------------------------------------------------------------------

void DivineTree::askBoard() {
  call("getLeaderboard", Value(), [this](const Value& reply) { onBoard(reply); });
}

void DivineTree::onBoard(const Value& raw) {
  if (!Reply(raw).ok()) return refuse(raw);
  auto board = readBoard(raw);
  if (!board) return shell().showMessage(board.refusal());
  m_board = *board;
  m_page = 1;
  m_pages = std::max(1, static_cast<int>((m_board.rows.size() + ROWS - 1) / ROWS));
  show("leaderboardMC", true);
  const std::string own = "leaderboardMC.playerRankInfoMc";
  auto holder = part<DisplayObjectContainer>(p(own + ".headHolder"));
  GF::removeAllChild(holder.get());
  if (auto head = shell().getPlayerHead()) holder->addChild(head);
  holder->setScaleX(HEAD_SCALE);
  holder->setScaleY(HEAD_SCALE);
  auto name = part<TextField>(p(own + ".nameTxt"));
  name->setHtmlText(Character::colorifyText(Character::char_id, Character::character_name, name));
  setText(own + ".killTxt", std::to_string(m_board.playerKill) + " Total Harvest");
  setText(own + ".rankTxt", m_board.playerRank > 0 ? std::to_string(m_board.playerRank) : "-");
  drawBoard();
}

void DivineTree::drawBoard() {
  emptyHeads();
  for (int r = 0; r < ROWS; ++r) {
    const std::string row = "leaderboardMC.rankInfoMc" + std::to_string(r);
    const size_t index = static_cast<size_t>((m_page - 1) * ROWS + r);
    const bool has = index < m_board.rows.size();
    show(row, has);
    if (!has) continue;
    const Row& e = m_board.rows[index];
    auto name = part<TextField>(p(row + ".nameTxt"));
    // The colouring escapes the name: another player's name is text, never
    // markup.
    name->setHtmlText(Character::colorifyText(e.charId, e.name, name));
    setText(row + ".killTxt", std::to_string(e.kill) + " Total Harvest");
    setText(row + ".rankTxt", std::to_string(index + 1));
    auto art = shell().makeArt("CharHead");
    if (!art) continue;
    auto outfit = OutfitManager::create();
    outfit->fillHead(art, shown(platform::at(e.sets, "hair_style")), shown(platform::at(e.sets, "face")),
                     shown(platform::at(e.sets, "hair_color")), shown(platform::at(e.sets, "skin_color")));
    art->setScaleX(HEAD_SCALE);
    art->setScaleY(HEAD_SCALE);
    part<DisplayObjectContainer>(p(row + ".headHolder"))->addChild(art);
    m_heads.push_back(std::move(outfit));
  }
  setText("leaderboardMC.txt_page", std::to_string(m_page) + "/" + std::to_string(m_pages));
}

void DivineTree::pageBoard(int by) {
  m_page = std::clamp(m_page + by, 1, m_pages);
  drawBoard();
}

void DivineTree::emptyHeads() {
  for (auto& outfit : m_heads) outfit->destroy();
  m_heads.clear();
  for (int r = 0; r < ROWS; ++r)
    GF::removeAllChild(part(p("leaderboardMC.rankInfoMc" + std::to_string(r) + ".headHolder")).get());
}

void DivineTree::closeBoard() {
  show("leaderboardMC", false);
  emptyHeads();
  GF::removeAllChild(part(p("leaderboardMC.playerRankInfoMc.headHolder")).get());
}

// --- bonus tiers and rules -------------------------------------------------------------------------------------------

void DivineTree::openBuffs() {
  if (!m_state) return;
  show("buffMC.content", true);
  const int64_t harvests = m_state->totalHarvest;
  for (int i = 0; i < BUFFS; ++i) {
    const std::string tier = "buffMC.content.buff_" + std::to_string(i);
    const bool has = static_cast<size_t>(i) < m_settings.buffs.size();
    show(tier, has);
    if (!has) continue;
    const Buff& b = m_settings.buffs[static_cast<size_t>(i)];
    setText(tier + ".txt_percent", b.text);
    show(tier + ".lockMC", harvests < b.requirement);
    Tolvenhart::showDynamicTooltip(part(p(tier + ".clickmask")), b.description);
  }
  const int64_t top = m_settings.buffs.empty() ? 0 : m_settings.buffs.back().requirement;
  part(p("buffMC.content.bar"))
      ->setScaleX(top > 0 ? std::clamp(static_cast<double>(harvests) / static_cast<double>(top), 0.0, 1.0) : 0.0);
  Tolvenhart::showDynamicTooltip(part(p("buffMC.content.clickmask_bar")), "Total Harvest: " + std::to_string(harvests));
}

void DivineTree::openRules() {
  show("rulesMC", true);
  part<TextField>(p("rulesMC.txt_rules"))->setHtmlText(m_settings.rules);
}

// --- closing ---------------------------------------------------------------------------------------------------------

void DivineTree::teardown() {
  auto keepAlive = shared_from_this();
  if (m_overlay) {
    m_overlay = false;
    shell().loading(false);
  }
  closeConfirmation();
  if (auto animation = part<MovieClip>(p("ani_watering"))) {
    animation->clearFrameScripts();
    animation->stop();
  }
  emptyHeads();
  bossevent::releaseArt(shell(), art(), part("panelMC"));
  m_settings = {};
  m_board = {};
  m_state.reset();
}

}  // namespace dw

/*
 * Runs the Divine Tree screen, where a player plants a tree, waters it through its levels,
 * harvests it when grown and claims milestone rewards. The constructor reads the game data record
 * into m_settings once, draws an empty view and asks the server for the tree. Server actions go
 * through send, and their replies are turned into checked values before m_state or the player's
 * balances change. The view is then drawn from m_settings, m_state and Character, so a handler has
 * to store its result before it calls draw. The panes are parts of the same movie that are shown
 * and hidden, and teardown releases the animation scripts, the heads and the data.
 */
#include "events/DivineTree.h"

#include <algorithm>
#include <cmath>

#include "Managers/ExpManager.h"
#include "Managers/OutfitManager.h"
#include "Managers/StatManager.h"
#include "Storage/Character.h"
#include "Storage/GameData.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "events/BossEvent.h"
#include "events/PanelParts.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

namespace {

using eventparts::NONE;

constexpr Screen::Part BUFF[] = { { "txt_percent", Screen::Text }, { "lockMC" }, { "clickmask" } };
constexpr Screen::Part ENTRY[] = { { "txt_name", Screen::Text }, { "treeMC", Screen::Clip }, { "btn_preview" } };
constexpr Screen::Part LEVEL[] = { { "treeMC", Screen::Clip }, { "txt", Screen::Text } };
// The controls of one milestone slot. onMilestones chooses which of the button, the lock and the
// star are visible.
constexpr Screen::Part REWARD[] = { { "txt_requirement", Screen::Text },
                                    { "amountTxt", Screen::Text },
                                    { "ownedTxt", Screen::Text },
                                    { "btn_claim" },
                                    { "lock" },
                                    { "star_unlock" } };
constexpr Screen::Part RANK[] = { { "headHolder", Screen::Holder },
                                  { "nameTxt", Screen::Text },
                                  { "killTxt", Screen::Text },
                                  { "rankTxt", Screen::Text } };
// Names here are paths inside the movie, and the methods below build the same paths as strings, so
// a renamed or renumbered part has to change in both places. Numbered rows count from 0, apart
// from the preview levels, which start at 1 to match the loops that run from 1 to GROWN. A part
// marked OPTIONAL may be absent from the movie.
const PartsTable PARTS =
    PartsTable { { "btn_close" },
                 { "btn_rules" },
                 { "btn_leaderboard" },
                 { "btn_milestone" },
                 { "btn_seed" },
                 { "btn_Headquarter" },
                 { "btn_buy_token" },
                 { "txt_token", Screen::Text },
                 { "txt_gold", Screen::Text },
                 { "tree", Screen::Clip },
                 { "ani_watering", Screen::Clip },
                 { "frame", Screen::Holder },
                 { "xpBar", Screen::Holder },
                 { "xpBar.txt_label", Screen::Text },
                 { "xpBar.txt_value", Screen::Text },
                 { "xpBar.bar" },
                 { "wateringMC", Screen::Holder },
                 { "wateringMC.txt_watering_chances", Screen::Text },
                 { "wateringMC.btn_watering_can" },
                 { "wateringMC.btn_buy_water", Screen::Object, Screen::OPTIONAL },
                 { "buffMC", Screen::Holder },
                 { "buffMC.btn_open" },
                 { "buffMC.content", Screen::Holder },
                 { "buffMC.content.bar" },
                 { "buffMC.content.clickmask_bar" },
                 { "buffMC.content.btn_close" } }
        .add({ { "txt_name", Screen::Text },
               { "txt_lvl", Screen::Text },
               { "txt_hp", Screen::Text },
               { "txt_cp", Screen::Text },
               { "txt_xp", Screen::Text },
               { "txt_sp", Screen::Text },
               { "xpBar" },
               { "spBar" },
               { "spBarBg" },
               { "spIcon" },
               { "black_bg" } },
             "frame")
        .rows("buffMC.content.buff_", 5, BUFF)
        .add({ { "treeListMC", Screen::Holder }, { "treeListMC.btn_close" } })
        .rows("treeListMC.tree_", 6, ENTRY)
        .add({ { "previewMC", Screen::Holder },
               { "previewMC.txt_name", Screen::Text },
               { "previewMC.txt_description", Screen::Text, Screen::OPTIONAL },
               { "previewMC.iconMc", Screen::Holder },
               { "previewMC.btn_close" } })
        .rows("previewMC.level_", 3, LEVEL, Screen::Holder, 1)
        .add({ { "milestoneMC", Screen::Holder },
               { "milestoneMC.txt_title", Screen::Text },
               { "milestoneMC.txt_total_harvest", Screen::Text },
               { "milestoneMC.btn_close" } })
        .rows("milestoneMC.reward_", 8, REWARD)
        .add({ { "leaderboardMC", Screen::Holder },
               { "leaderboardMC.playerRankInfoMc", Screen::Holder },
               { "leaderboardMC.btn_prev" },
               { "leaderboardMC.btn_next" },
               { "leaderboardMC.txt_page", Screen::Text },
               { "leaderboardMC.btn_close" } })
        .add(RANK, "leaderboardMC.playerRankInfoMc")
        .rows("leaderboardMC.rankInfoMc", 10, RANK)
        .add({ { "rulesMC", Screen::Holder }, { "rulesMC.txt_rules", Screen::Text }, { "rulesMC.btn_close" } });

// The table is registered under "panelMC", which is also the root the constructor gives to Screen,
// so both resolve the same paths.
DW_REGISTER_FEATURE(DivineTree::NAME, DivineTree);
DW_REGISTER_PARTS_UNDER(DivineTree::NAME, "panelMC", PARTS);

// Upper bound for the lists taken from the record or a reply, and for the reward ids of one grant.
constexpr size_t MOST_ENTRIES = 1000;
// A tree level: 0 or below is nothing planted, the server's levels are small.
constexpr Range TREE_LEVEL { "tree level", -1000, 1000 };
// The planted tree, a frame of the tree picture (held to the picture's frames
// when drawn).
constexpr Range TREE_FRAME { "tree", 0, 1000 };
// The upper end is the largest 32-bit signed number, because apply narrows this balance to
// int32_t.
constexpr Range SOUL_SCROLLS { "SS balance", 0, 2147483647 };
constexpr Range BOARD_RANK { "rank", 0, 100000000 };
constexpr double HEAD_SCALE = 1.6, FRAME_BACKING = 38.45;
constexpr std::string_view FAILED = "The Divine Tree could not be reached. Please try again.";

// Turns a loose value into display text. Null, objects and arrays become an empty string, which
// readBalances also uses as its test for an absent field.
std::string shown(const Value& v) { return v.is_null() || v.is_object() || v.is_array() ? "" : platform::toString(v); }
// Every part named "btn_..." inside the holder, at any depth, other than its
// close and preview buttons.
void plantControls(const DisplayObjectPtr& holder, std::vector<DisplayObjectPtr>& out) {
  // A part that is no container ends the recursion here, as does a null holder.
  auto* c = dynamic_cast<DisplayObjectContainer*>(holder.get());
  if (!c) return;
  for (const DisplayObjectPtr& child : c->children()) {
    const std::string& name = child->name();
    // A match at position 0 means the name starts with "btn_". Such a button is collected or
    // skipped but never searched inside; other children are searched in turn. So a "btn_x" nested
    // two holders deep is found, while parts inside "btn_close" are not.
    if (name.rfind("btn_", 0) == 0) {
      if (name != "btn_close" && name != "btn_preview") out.push_back(child);
    } else {
      plantControls(child, out);
    }
  }
}

// The balances a reply may carry; each one present replaces the player's.
struct Balances {
  // An empty optional means the reply did not carry that balance, which differs from a balance of
  // 0.
  std::optional<int64_t> tokens, gold, tp, ss, level;
  std::optional<double> xp;
};
Balances readBalances(Figures& f, const Value& raw) {
  Balances b;
  // A balance sent as null, an object, an array or an empty text counts as absent and leaves the
  // player's value alone. The number 0 becomes the text "0", so it counts as present and does
  // replace the value.
  const auto present = [&raw](std::string_view key) { return !shown(platform::at(raw, key)).empty(); };
  if (present("tokens")) b.tokens = f.get("tokens", range::tokens);
  if (present("gold")) b.gold = f.get("gold", range::balance);
  if (present("tp")) b.tp = f.get("tp", range::balance);
  if (present("ss")) b.ss = f.get("ss", SOUL_SCROLLS);
  if (present("level")) b.level = f.get("level", range::level);
  if (present("xp")) b.xp = f.real("xp", Range { "XP", 0, range::EXACT, false });
  return b;
}
// Writes only the balances that are set. A reply with just gold 500 changes the gold to "500" and
// leaves tokens, level, XP and the rest as they were. Callers run this after their other checks on
// the reply, so a refused reply does not alter the balances.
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
  // An unreadable reward is marked as refused on the figures; the empty array returned with it
  // only satisfies the return type. An absent reward also gives an empty array, but without a
  // refusal.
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
// Reads the reward and the balances in one pass, so harvest and milestone replies are accepted or
// refused as a whole before anything is granted.
Typed<Grant> readGrant(const Reply& reply) {
  return reply.read([&reply](Figures& f) {
    return Grant { readReward(f, reply.raw()), readBalances(f, reply.raw()) };
  });
}
// The HUD may be absent or of another type, in which case there is nothing to refresh. It shows
// figures that apply has just changed, so this comes after apply.
void refreshHud(main& shell) {
  if (auto* hud = dynamic_cast<CharacterHud*>(shell.HUD.get())) {
    hud->loadFrame();
    hud->setBasicData();
  }
}

}  // namespace

// --- the record and the replies --------------------------------------------------------------------------------------

Typed<DivineTree::Settings> DivineTree::readSettings() {
  // Builds the settings from the record. Without the record, or without its trees and milestone
  // lists, the screen cannot work and the whole result is refused. The lists of trees, milestones
  // and buffs are cut at the number of slots the movie has, and entries beyond that are ignored.
  // Fewer entries are fine: the drawing code hides the slots left over.
  const auto record = GameData::get("divinetree");
  if (!record || !platform::at(*record, "trees").is_array() || !platform::at(*record, "milestone").is_array())
    return Typed<Settings>::refused(std::string(UNAVAILABLE));
  const Value& r = *record;
  return Reply(r).read([&r](Figures& f) {
    Settings s;
    for (const Value& t : f.list("trees", MOST_ENTRIES)) {
      if (s.trees.size() == TREES) break;
      const Value& rewards = platform::at(t, "rewards");
      // The id stays a raw value because plant sends it back to the server unchanged. Only the
      // first entry of the rewards list is kept as the preview's prize; a missing or empty list
      // gives an empty text.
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

// Parses the tree part of a reply without touching the screen. Data that is no object is refused
// outright, so callers can keep the state they already have.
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

// Looks up the experience needed at a level. The index is held between 1 and the last entry, so a
// seedling uses the entry of level 1 and a level past the end uses the last one. With the table
// {0, 100, 250}, level 0 gives 100, level 2 gives 250 and level 9 also gives 250. A table of one
// entry gives that entry, and an empty table gives 0.
int64_t DivineTree::requirementOf(const std::vector<int64_t>& table, int64_t level) {
  if (table.empty()) return 0;
  const int64_t last = static_cast<int64_t>(table.size()) - 1;
  return table[static_cast<size_t>(std::min(std::max<int64_t>(level, 1), last))];
}

// The row order of the reply is kept, because drawBoard derives each shown rank from a row's
// position.
Typed<DivineTree::Board> DivineTree::readBoard(const Value& reply) {
  return Reply(reply).read([](Figures& f) {
    Board b;
    for (const Value& r : f.list("data", MOST_ENTRIES)) {
      Figures row = f.in(r);
      b.rows.push_back({ platform::at(r, "char_id"), shown(platform::at(r, "name")), row.get("kill", range::count, 0),
                         platform::at(r, "sets") });
      // The result is dropped on purpose: this call only puts the id through the range check,
      // while the row keeps the raw value for colorifyText.
      row.get("char_id", range::id);
    }
    b.playerRank = f.get("player_rank", BOARD_RANK, 0);
    b.playerKill = f.get("player_kill", range::count, 0);
    return b;
  });
}

// --- opening ---------------------------------------------------------------------------------------------------------

DivineTree::DivineTree(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : Screen(shell, NAME, Options { .parts = PARTS, .movie = movie, .root = "panelMC", .external = true }) {
  const auto settings = readSettings();
  if (!settings) {
    shell.showMessage(UNAVAILABLE);
    // Closed once the opener holds the screen: nothing is asked of the server.
    after(0, [this] { destroy(); });
    return;
  }
  m_settings = *settings;
  // Reached only with a readable record. The panes are hidden before the first draw, and that draw
  // finds m_state empty, so the tree and its planting and watering controls stay hidden until
  // getData answers.
  m_usable = true;
  for (const char* pane :
       { "rulesMC", "leaderboardMC", "milestoneMC", "treeListMC", "previewMC", "ani_watering", "buffMC.content" })
    show(pane, false);
  wireControls();
  draw();
  send("getData", Value(), [this](const Reply& reply) { onState(reply); });
}

DivineTree::~DivineTree() = default;

// The single way to the server for this screen. A null extra sends an empty argument list, and any
// other value is sent as the one argument, so claim's slot 0 is still passed on. Since a call may
// be dropped here without a message, callers must not change state in the expectation that done
// will run.
void DivineTree::send(std::string_view method, Value extra, std::function<void(const Reply&)> done) {
  // One call at a time: an action while a call is out sends nothing.
  if (covered()) return;
  call(std::string(SERVICE) + "." + std::string(method),
       extra.is_null() ? Value::array() : Value::array({ std::move(extra) }), std::move(done),
       bossevent::toldShort(shell(), { .faulted = [this](const Value&) { shell().showMessage(FAILED); } }));
}

void DivineTree::wireControls() {
  wire("btn_close", [this] { destroy(); });
  wire("btn_rules", [this] { openRules(); });
  wire("btn_leaderboard", [this] { askBoard(); });
  wire("btn_milestone", [this] { openMilestones(); });
  wire("btn_seed", [this] { openList(); });
  wire("tree", [this] { harvest(); });
  wire("wateringMC.btn_watering_can", [this] { water(); });
  wire("wateringMC.btn_buy_water", [this] { confirmWater(); });
  wire("buffMC.btn_open", [this] { openBuffs(); });
  wire("buffMC.content.btn_close", [this] { show("buffMC.content", false); });
  // The shell is fetched before destroy, since this screen should not be used once it has been
  // torn down.
  wire("btn_Headquarter", [this] {
    main& m = shell();
    destroy();
    m.loadExternalSwfPanel("Headquarter", "Headquarter");
  });
  wire("btn_buy_token", [this] { shell().loadPanel("Panels.Recharge"); });
  wire("treeListMC.btn_close", [this] { closePlanting(); });
  // Clearing m_previewTree along with the pane keeps a later plant(-1) from planting a tree that
  // is no longer shown.
  wire("previewMC.btn_close", [this] {
    show("previewMC", false);
    m_previewTree = -1;
  });
  wire("milestoneMC.btn_close", [this] { closeMilestones(); });
  wire("leaderboardMC.btn_close", [this] { closeBoard(); });
  // The pager owns the page position and calls drawBoard through the drawn hook, so the rows are
  // drawn in one place.
  m_pager.attach(*this, { .label = part<TextField>("leaderboardMC.txt_page"),
                          .previous = part("leaderboardMC.btn_prev"),
                          .next = part("leaderboardMC.btn_next"),
                          .drawn = [this] { drawBoard(); } });
  wire("rulesMC.btn_close", [this] { show("rulesMC", false); });
  // The slot number is captured by value; a reference to the loop variable would dangle by the
  // time the button is clicked.
  for (int s = 0; s < MILESTONES; ++s)
    wire("milestoneMC.reward_" + std::to_string(s) + ".btn_claim", [this, s] { claim(s); });
  for (const auto& [name, tip] : { std::pair { "btn_rules", "Divine Tree Rules" },
                                   { "btn_leaderboard", "Harvest Leaderboard" },
                                   { "btn_milestone", "Harvest Milestone" },
                                   { "buffMC.btn_open", "XP & Gold Bonus" } })
    Tolvenhart::showDynamicTooltip(part(name), tip);

  // The plant controls: those of a list entry plant its tree, those of the
  // preview the tree it shows.
  for (int i = 0; i < TREES; ++i) {
    const std::string entry = "treeListMC.tree_" + std::to_string(i);
    wire(entry + ".btn_preview", [this, i] { openPreview(i); });
    // Plant buttons are searched for by prefix because their exact names are not in the parts
    // table. Each one is bound to its entry's index.
    std::vector<DisplayObjectPtr> controls;
    plantControls(part(entry), controls);
    for (const DisplayObjectPtr& c : controls) wire(c, [this, i] { plant(i); });
  }
  std::vector<DisplayObjectPtr> controls;
  plantControls(part("previewMC"), controls);
  // In the preview, the prize icon and the level pictures plant as well. They pass -1, which makes
  // plant use the tree remembered by openPreview, so one wiring serves whichever tree is on show.
  controls.push_back(part("previewMC.iconMc"));
  for (int k = 1; k <= GROWN; ++k) controls.push_back(part("previewMC.level_" + std::to_string(k)));
  for (const DisplayObjectPtr& c : controls) wire(c, [this] { plant(-1); });
}

// --- the main view ---------------------------------------------------------------------------------------------------

void DivineTree::onState(const Reply& reply) {
  if (!hold(reply["data"])) return;
  draw();
}

// Replaces m_state only when the data can be read. Otherwise the refusal is shown, the old state
// stays and the caller gets false, which tells it to skip its own follow-up.
bool DivineTree::hold(const Value& data) {
  const auto state = readState(data);
  if (!state) {
    shell().showMessage(state.refusal());
    return false;
  }
  m_state = *state;
  return true;
}

// Draws the whole main view from the current state and can be called at any time. The token strip
// and the character frame do not depend on the tree, so they are drawn even before the first
// reply.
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
  auto bar = part("xpBar.bar");
  // The bar has three cases. With nothing planted it is empty, and the requirement shown is that
  // of level 1. A grown tree shows a full bar whatever its experience. In between, the bar is the
  // share reached: experience 30 of 120 gives a scale of 0.25. That share is clamped to 1, while
  // the text keeps the real figure.
  if (s.level <= 0) {
    text("xpBar.txt_label", "Seedling");
    text("xpBar.txt_value", "0 / " + std::to_string(need));
    bar->setScaleX(0);
  } else if (s.level >= GROWN) {
    text("xpBar.txt_label", "Level " + std::to_string(s.level));
    text("xpBar.txt_value", std::to_string(need) + " / " + std::to_string(need));
    bar->setScaleX(1);
  } else {
    text("xpBar.txt_label", "Level " + std::to_string(s.level));
    text("xpBar.txt_value", std::to_string(s.experience) + " / " + std::to_string(need));
    // A requirement of 0, as from an empty table, would divide by zero, so the bar is left empty
    // instead.
    bar->setScaleX(need > 0 ? std::clamp(static_cast<double>(s.experience) / static_cast<double>(need), 0.0, 1.0)
                            : 0.0);
  }
  text("wateringMC.txt_watering_chances", "Watering Chances: " + std::to_string(s.chance));
  const bool growing = s.level == 1 || s.level == 2;
  // The can stays hidden while the watering plays; its end draws the view
  // again.
  show("wateringMC.btn_watering_can", growing && !part("ani_watering")->visible());
  show("wateringMC.btn_buy_water", growing);
  show("btn_seed", s.level <= 0);
  auto tree = part("tree");
  tree->setVisible(s.level > 0);
  // The level is capped at GROWN because the picture has no later stage to show. The hand cursor
  // below appears only at the level that harvest accepts.
  if (s.level > 0) drawTreePicture(tree, s.tree, std::min<int64_t>(s.level, GROWN));
  if (auto button = std::dynamic_pointer_cast<platform::display::Sprite>(tree)) button->setButtonMode(s.level == GROWN);
}

void DivineTree::drawStrip() {
  text("txt_token", std::to_string(Character::account_tokens.get()));
  text("txt_gold", Character::character_gold.get());
}

void DivineTree::drawFrame() {
  auto name = part<TextField>("frame.txt_name");
  name->setHtmlText(Character::colorifyText(Character::char_id, Character::character_name, name));
  text("frame.txt_lvl", Character::character_lvl);
  const std::string hp = shown(StatManager::calculate_stats_with_data("hp"));
  const std::string cp = shown(StatManager::calculate_stats_with_data("cp"));
  const std::string sp = shown(StatManager::calculate_stats_with_data("sp"));
  text("frame.txt_hp", hp + " / " + hp);
  text("frame.txt_cp", cp + " / " + cp);
  const int level = platform::parseInt(Character::character_lvl);
  const int32_t need = ExpManager::calculate_xp(level);
  const double xp = platform::parseNumber(Character::character_xp);
  text("frame.txt_xp", Character::character_xp + " / " + std::to_string(need));
  // The finiteness test matters because clamp passes a NaN through, so an XP text that does not
  // parse would otherwise become the bar's scale.
  part("frame.xpBar")->setScaleX(need > 0 && std::isfinite(xp) ? std::clamp(xp / need, 0.0, 1.0) : 0.0);
  text("frame.txt_sp", "0 / " + sp);
  part("frame.spBar")->setScaleX(1);
  // The SP rows are hidden only when both conditions hold, so level 81 or rank 8 alone is enough
  // to keep them. The dark backing is shortened to fit the rows that remain.
  if (level <= 80 && platform::parseInt(Character::character_rank) < 8) {
    for (const char* row : { "frame.txt_sp", "frame.spBar", "frame.spBarBg", "frame.spIcon" }) show(row, false);
    part("frame.black_bg")->setHeight(FRAME_BACKING);
  }
}

// Two nested timelines make up the picture: the outer frame selects the tree, and the frame of its
// "levelMC" child selects the growth stage. The child is looked up after the outer jump, since a
// jump can change which children the clip has. Both numbers are clamped, so tree 9 on a clip of 6
// frames shows frame 6.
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
    text(entry + ".txt_name", m_settings.trees[static_cast<size_t>(i)].name);
    // Entries count from 0 and movie frames from 1, so entry 0 shows frame 1.
    part<MovieClip>(entry + ".treeMC")->gotoAndStop(i + 1);
  }
}

// Remembers the entry in m_previewTree before the pane is shown, because the pane's plant controls
// rely on it.
void DivineTree::openPreview(int i) {
  if (static_cast<size_t>(i) >= m_settings.trees.size()) return;
  const Tree& t = m_settings.trees[static_cast<size_t>(i)];
  m_previewTree = i;
  show("previewMC", true);
  for (int k = 1; k <= GROWN; ++k) {
    const std::string level = "previewMC.level_" + std::to_string(k);
    drawTreePicture(part(level + ".treeMC"), i + 1, k);
    text(level + ".txt", "Level " + std::to_string(k));
  }
  text("previewMC.txt_name", t.name);
  // This text field is optional in the parts table, hence the null check.
  if (auto description = part<TextField>("previewMC.txt_description")) description->setText(t.description);
  auto icon = part("previewMC.iconMc");
  // The prize of the tree previewed before is taken out first, so that two icons cannot pile up in
  // the same holder.
  bossevent::emptyPrize(icon);
  bossevent::drawPrize(shell(), events(), icon, { t.prize, "", false }, nullptr);
}

void DivineTree::closePlanting() {
  show("previewMC", false);
  show("treeListMC", false);
  m_previewTree = -1;
}

// An index of 0 or more comes from a list entry, while -1 means the tree in the preview. With
// m_previewTree at 2, plant(0) plants entry 0 and plant(-1) plants entry 2. If no preview is open
// the index stays -1 and the player is told the tree is invalid. The panes close only after the
// server's new state was accepted, so a refused planting leaves them open for another try.
void DivineTree::plant(int mapped) {
  const int index = mapped >= 0 ? mapped : m_previewTree;
  if (index < 0 || static_cast<size_t>(index) >= m_settings.trees.size()) return shell().showMessage(INVALID_TREE);
  send("plantTree", m_settings.trees[static_cast<size_t>(index)].id, [this](const Reply& reply) {
    if (!hold(reply["data"])) return;
    closePlanting();
    draw();
  });
}

// --- watering --------------------------------------------------------------------------------------------------------

void DivineTree::water() {
  send("waterTree", Value(), [this](const Reply& reply) { onWatered(reply); });
}

// Stores and draws the new state at once, then plays the animation over it. The draw comes while
// the clip is still hidden and may therefore show the watering can, which is why the can is hidden
// again afterwards.
void DivineTree::onWatered(const Reply& reply) {
  if (!hold(reply["data"])) return;
  m_redrawAfterWatering = true;
  draw();
  auto animation = part<MovieClip>("ani_watering");
  animation->setVisible(true);
  show("wateringMC.btn_watering_can", false);
  // The art's first frame may stop the clip: the water plays through, and its last frame ends it.
  animation->addFrameScript(0, nullptr);
  // Frame scripts count from 0 while gotoAndPlay counts from 1. On a clip of 20 frames the script
  // sits at index 19, the last frame, and play starts at frame 1.
  animation->addFrameScript(animation->totalFrames() - 1, guard([this] { wateringEnded(); }));
  animation->gotoAndPlay(1);
}

// The clip is hidden before the draw because draw keeps the can hidden while the clip is visible.
// The flag lets one watering cause one redraw; a further run of this script just stops and hides
// the clip.
void DivineTree::wateringEnded() {
  auto animation = part<MovieClip>("ani_watering");
  animation->stop();
  animation->setVisible(false);
  if (!m_redrawAfterWatering) return;
  m_redrawAfterWatering = false;
  draw();
}

void DivineTree::confirmWater() {
  confirm(BUY_WATER, [this] { buyWater(); });
}

// Both the balances and the tree are parsed before either is stored. If one of them is refused,
// the player's figures and the tree both stay as they were, rather than showing a purchase half
// applied.
void DivineTree::buyWater() {
  send("buyWater", Value(), [this](const Reply& reply) {
    const Value& data = reply["data"];
    const auto got = reply.read([&reply](Figures& f) { return readBalances(f, reply.raw()); });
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
  // The tree part is wired as a button at all times, so the level is tested here before the server
  // is asked.
  if (!m_state || m_state->level != GROWN) return;
  send("claimReward", Value(), [this](const Reply& reply) { onHarvest(reply); });
}

// Works in two stages: parse everything, then change things. A reply without data is accepted and
// keeps the present tree, whereas data that cannot be read stops the harvest before any reward is
// added.
void DivineTree::onHarvest(const Reply& reply) {
  const auto got = readGrant(reply);
  if (!got) return shell().showMessage(got.refusal());
  std::optional<State> state;
  if (!reply["data"].is_null()) {
    const auto read = readState(reply["data"]);
    if (!read) return shell().showMessage(read.refusal());
    state = *read;
  }
  if (!got->reward.empty()) {
    // addRewards answers with a text when it refuses, and an empty text means success. A refusal
    // returns before the balances and the tree are updated. An empty reward skips this block, so
    // no reward popup opens for it.
    if (const std::string refused = Character::addRewards(got->reward); !refused.empty())
      return shell().showMessage(refused);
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
  text("milestoneMC.txt_title", "Harvest Milestone");
  for (int s = 0; s < MILESTONES; ++s) {
    const std::string slot = "milestoneMC.reward_" + std::to_string(s);
    const bool has = static_cast<size_t>(s) < m_settings.milestones.size();
    show(slot, has);
    if (!has) continue;
    const Milestone& m = m_settings.milestones[static_cast<size_t>(s)];
    text(slot + ".txt_requirement", std::to_string(m.requirement) + " Harvest");
    // The amount is written only above 1, so a single item has no label and three read "x3".
    bossevent::drawPrize(shell(), events(), part(slot),
                         { m.id, m.quantity > 1 ? "x" + std::to_string(m.quantity) : "", true }, nullptr);
  }
  send("getBonusRewards", Value(), [this](const Reply& reply) { onMilestones(reply); });
}

// Combines the server's harvest count and claimed flags with the requirements from the record.
// Flags are matched to milestones by position, so both lists need the same order.
void DivineTree::onMilestones(const Reply& reply) {
  struct Got {
    int64_t harvests { 0 };
    std::vector<bool> claimed;
  };
  const auto got = reply.read([](Figures& f) {
    Got g;
    g.harvests = f.get("milestone", range::count);
    for (const Value& flag : f.list("rewards", MILESTONES)) {
      // A flag may arrive as a boolean or as the number 0 or 1.
      if (flag.is_boolean())
        g.claimed.push_back(flag.get<bool>());
      else
        g.claimed.push_back(f.of(flag, "claimed flag", Range { "claimed flag", 0, 1 }) == 1);
    }
    return g;
  });
  if (!got) return shell().showMessage(got.refusal());
  text("milestoneMC.txt_total_harvest", "Harvest " + std::to_string(got->harvests));
  for (size_t s = 0; s < m_settings.milestones.size(); ++s) {
    const std::string slot = "milestoneMC.reward_" + std::to_string(s);
    // A missing flag counts as not claimed. For a requirement of 10, 12 harvests unclaimed show
    // the button and the star, 12 harvests claimed show the star alone, and 8 harvests unclaimed
    // show only the lock. Reaching exactly 10 is enough.
    const bool claimed = s < got->claimed.size() && got->claimed[s];
    const bool claimable = !claimed && got->harvests >= m_settings.milestones[s].requirement;
    show(slot + ".btn_claim", claimable);
    show(slot + ".lock", !claimable && !claimed);
    show(slot + ".star_unlock", claimable || claimed);
  }
}

void DivineTree::claim(int slot) {
  // The slot is sent as its position counted from 0, the same order as the record's milestones.
  send("claimBonusRewards", Value(slot), [this](const Reply& reply) { onClaimed(reply); });
}

void DivineTree::onClaimed(const Reply& reply) {
  const auto got = readGrant(reply);
  if (!got) return shell().showMessage(got.refusal());
  if (const std::string refused = Character::addRewards(got->reward); !refused.empty())
    return shell().showMessage(refused);
  apply(got->balances);
  refreshHud(shell());
  drawStrip();
  drawFrame();
  shell().giveReward(1, got->reward);
  // Opening the pane again asks the server for fresh flags, so the claimed slot is updated from
  // its answer and not from a guess made here.
  openMilestones();
}

// Opening the pane fills the prize holders, so closing it empties all of them, including slots
// that were not used.
void DivineTree::closeMilestones() {
  show("milestoneMC", false);
  for (int s = 0; s < MILESTONES; ++s) bossevent::emptyPrize(part("milestoneMC.reward_" + std::to_string(s)));
}

// --- the leaderboard -------------------------------------------------------------------------------------------------

void DivineTree::askBoard() {
  send("getLeaderboard", Value(), [this](const Reply& reply) { onBoard(reply); });
}

// Stores the whole board, fills the player's own row and leaves the other rows to the pager. The
// head holder is emptied first, since opening the board again would otherwise stack a second head
// on the first. A rank of 0 is shown as "-".
void DivineTree::onBoard(const Reply& reply) {
  auto board = readBoard(reply.raw());
  if (!board) return shell().showMessage(board.refusal());
  m_board = *board;
  show("leaderboardMC", true);
  const std::string own = "leaderboardMC.playerRankInfoMc";
  auto holder = part<DisplayObjectContainer>(own + ".headHolder");
  GF::removeAllChild(holder.get());
  if (auto head = shell().getPlayerHead()) holder->addChild(head);
  holder->setScaleX(HEAD_SCALE);
  holder->setScaleY(HEAD_SCALE);
  auto name = part<TextField>(own + ".nameTxt");
  name->setHtmlText(Character::colorifyText(Character::char_id, Character::character_name, name));
  text(own + ".killTxt", std::to_string(m_board.playerKill) + " Total Harvest");
  text(own + ".rankTxt", m_board.playerRank > 0 ? std::to_string(m_board.playerRank) : "-");
  m_pager.show(m_board.rows.size());
}

// Draws the rows of the current page. Heads of the page before are released first, because the
// same row holders are used for each page.
void DivineTree::drawBoard() {
  emptyHeads();
  for (int r = 0; r < ROWS; ++r) {
    const std::string row = "leaderboardMC.rankInfoMc" + std::to_string(r);
    const std::optional<size_t> index = m_pager.row(r);
    show(row, index.has_value());
    if (!index) continue;
    const Row& e = m_board.rows[*index];
    auto name = part<TextField>(row + ".nameTxt");
    // The colouring escapes the name: another player's name is text, never
    // markup.
    name->setHtmlText(Character::colorifyText(e.charId, e.name, name));
    text(row + ".killTxt", std::to_string(e.kill) + " Total Harvest");
    // The index runs over the whole board and not just the page, so a row holding entry 10 shows
    // rank 11.
    text(row + ".rankTxt", std::to_string(*index + 1));
    auto art = shell().makeArt("CharHead");
    // Without the head art the row keeps its name, count and rank and only lacks the picture.
    if (!art) continue;
    auto outfit = OutfitManager::create();
    outfit->fillHead(art, shown(platform::at(e.sets, "hair_style")), shown(platform::at(e.sets, "face")),
                     shown(platform::at(e.sets, "hair_color")), shown(platform::at(e.sets, "skin_color")));
    art->setScaleX(HEAD_SCALE);
    art->setScaleY(HEAD_SCALE);
    part<DisplayObjectContainer>(row + ".headHolder")->addChild(art);
    // The outfit is kept so that emptyHeads can destroy it when the page changes or the board
    // closes.
    m_heads.push_back(std::move(outfit));
  }
}

// Each outfit is destroyed explicitly before the list drops it, and then the head art is taken out
// of the holders. It can be called with no heads present, as teardown may do.
void DivineTree::emptyHeads() {
  for (auto& outfit : m_heads) outfit->destroy();
  m_heads.clear();
  for (int r = 0; r < ROWS; ++r)
    GF::removeAllChild(part("leaderboardMC.rankInfoMc" + std::to_string(r) + ".headHolder").get());
}

void DivineTree::closeBoard() {
  show("leaderboardMC", false);
  emptyHeads();
  GF::removeAllChild(part("leaderboardMC.playerRankInfoMc.headHolder").get());
}

// --- bonus tiers and rules -------------------------------------------------------------------------------------------

void DivineTree::openBuffs() {
  // The tiers depend on the total harvest, so nothing opens until a state has arrived.
  if (!m_state) return;
  show("buffMC.content", true);
  const int64_t harvests = m_state->totalHarvest;
  for (int i = 0; i < BUFFS; ++i) {
    const std::string tier = "buffMC.content.buff_" + std::to_string(i);
    const bool has = static_cast<size_t>(i) < m_settings.buffs.size();
    show(tier, has);
    if (!has) continue;
    const Buff& b = m_settings.buffs[static_cast<size_t>(i)];
    text(tier + ".txt_percent", b.text);
    // The lock disappears as soon as the total equals the requirement.
    show(tier + ".lockMC", harvests < b.requirement);
    Tolvenhart::showDynamicTooltip(part(tier + ".clickmask"), b.description);
  }
  // The last tier in the record sets the full length of the bar. With a last requirement of 120,
  // 30 harvests give a scale of 0.25 and 150 stay at 1. Without tiers, or with a requirement of 0,
  // the bar is empty.
  const int64_t top = m_settings.buffs.empty() ? 0 : m_settings.buffs.back().requirement;
  part("buffMC.content.bar")
      ->setScaleX(top > 0 ? std::clamp(static_cast<double>(harvests) / static_cast<double>(top), 0.0, 1.0) : 0.0);
  Tolvenhart::showDynamicTooltip(part("buffMC.content.clickmask_bar"), "Total Harvest: " + std::to_string(harvests));
}

void DivineTree::openRules() {
  show("rulesMC", true);
  part<TextField>("rulesMC.txt_rules")->setHtmlText(m_settings.rules);
}

// --- closing ---------------------------------------------------------------------------------------------------------

void DivineTree::teardown() {
  // Frame scripts go first, so that the watering animation cannot call wateringEnded and draw from
  // data that is cleared below.
  if (auto animation = part<MovieClip>("ani_watering")) {
    animation->clearFrameScripts();
    animation->stop();
  }
  emptyHeads();
  m_settings = {};
  m_board = {};
  m_state.reset();
}

}  // namespace dw

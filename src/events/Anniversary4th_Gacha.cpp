/*
 * Builds and runs the card-and-box lottery screen: it names the clip parts, reads the server's
 * replies and draws the board and its popups. setUp wires the buttons and asks for the state. From
 * then on a card, a draw or a box sends a command whose reply comes back through gotGachaData,
 * which settles the balances, replaces m_board and redraws. The next press is tested against that
 * m_board, so it must change before the buttons are switched. The two milestone tracks share one
 * set of methods, picked by a bool that indexes m_tracks, and claims are settled in gotTrack,
 * apart from the board.
 */
#include "events/Anniversary4th_Gacha.h"

#include <algorithm>
#include <utility>

#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "com/utils/DisplayNames.h"
#include "events/Anniversary4th_GachaLists.h"
#include "events/BossEvent.h"
#include "platform/display/Event.h"
#include "platform/display/TextField.h"
#include "shell/ScreenRegistry.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_SCREEN(Anniversary4th_Gacha::NAME, Anniversary4th_Gacha);

namespace {

// Slot counts per popup page. The part names, the wiring in setUp and the drawing loops run to the
// same counts, so a changed count needs artwork with as many slots.
constexpr int COIN_SLOTS = 6, DRAW_SLOTS = 8, GRAND = 24;
// Popups that hidePopups closes together. One missing here would stay visible from set-up on, and
// its close button would not hide it.
constexpr std::string_view POPUPS[] = { "bonusMC", "bonusDrawsMC", "rewardListMC", "mcWorld" };

// Builds an indexed part path: n("btn.btnEma_", 3, "ema0") gives "btn.btnEma_3.ema0", and without
// a child the path ends at the number.
std::string n(std::string_view prefix, int i, std::string_view child = "") {
  return std::string(prefix) + std::to_string(i) + (child.empty() ? "" : "." + std::string(child));
}

// The part names.
const std::vector<std::string>& partNames() {
  // Built once, on the first call. Paths that the methods below look up belong in this list, since
  // the required-parts table is made from it.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out = { "card", "card.card", "btn" };
    for (int i = 0; i < Anniversary4th_Gacha::BOXES; ++i) {
      out.push_back(n("card.box", i));
      out.push_back(n("btn.btnEma_", i));
      out.push_back(n("btn.btnEma_", i, "ema0"));
    }
    for (const char* name :
         { "usecard_1",       "usecard_2",     "usecard_3",          "play_coin_1",      "play_coin_3",
           "play_token_20",   "play_token_60", "play_token_100",     "btn_coin_rewards", "btn_bonus",
           "btn_all_rewards", "btn_history",   "btn_Recharge",       "openShop1",        "openShop2",
           "btn_close",       "txt_tokens",    "txt_platinum_coins", "txt_silver_coins", "txt_gold_coins" })
      out.emplace_back(name);
    // Both milestone popups have the same child names and differ in their slot count alone, which
    // is why one loop names them here and one set of methods drives them later.
    for (const auto& [popup, slots] :
         { std::pair { "bonusMC", COIN_SLOTS }, std::pair { "bonusDrawsMC", DRAW_SLOTS } }) {
      const std::string p = std::string(popup) + ".";
      out.push_back(popup);
      for (const char* child : { "btn_close", "btn_prev", "btn_next", "txt_total", "txt_page" })
        out.push_back(p + child);
      for (int i = 0; i < slots; ++i) {
        out.push_back(n(p + "iconMc", i));
        out.push_back(n(p + "iconMc", i, "icon.iconHolder"));
        out.push_back(n(p + "iconMc", i, "icon.amtTxt"));
        out.push_back(n(p + "iconMc", i, "amtTxt"));
        out.push_back(n(p + "txt_required_", i));
        out.push_back(n(p + "btn_claim_", i));
        out.push_back(n(p + "mc_tick_", i));
      }
    }
    for (const char* child :
         { "rewardListMC", "rewardListMC.btn_close", "rewardListMC.btn_prev", "rewardListMC.btn_next" })
      out.emplace_back(child);
    for (int i = 0; i < GRAND; ++i) out.push_back(n("rewardListMC.iconMC", i));
    for (int i = 0; i < Anniversary4th_Gacha::CATALOGUE_PAGE; ++i) {
      out.push_back(n("rewardListMC.icon", i));
      out.push_back(n("rewardListMC.icon", i, "icon.iconHolder"));
      out.push_back(n("rewardListMC.icon", i, "icon.amtTxt"));
      out.push_back(n("rewardListMC.icon", i, "amtTxt"));
    }
    // The winners' popup is filled by anniversary4th::showWinners, so the same module supplies its
    // part names.
    for (std::string& name : anniversary4th::winnerPartNames()) out.push_back(std::move(name));
    return out;
  }();
  return names;
}

// Derives a part's kind from the last piece of its path: "bonusMC.iconMc2.icon.amtTxt" is judged
// as "amtTxt" and becomes Text. For a name without a dot, rfind gives npos, and npos + 1 wraps to
// 0, so the whole name is judged. What matches no test falls through to Object, as the plain
// buttons and ticks do.
Screen::Kind kindOf(std::string_view name) {
  const std::string_view last = name.substr(name.rfind('.') + 1);
  if (last.starts_with("txt_") || last == "amtTxt" || last == "no" || last == "lv" || last == "facebookName" ||
      last == "rDate")
    return Screen::Text;
  if (last == "card" || last.starts_with("btnEma_")) return Screen::Clip;
  if (last == "iconHolder" || last.starts_with("iconMc") || last.starts_with("iconMC") || last.starts_with("icon") ||
      last == "ema0" || last == "btn" || last.ends_with("MC") || last == "bonusMC" || last == "mcWorld")
    return Screen::Holder;
  return Screen::Object;
}

// One table serves both the registration below and the constructor, so the two cannot disagree
// about the parts.
const PartsTable& partsTable() {
  static const PartsTable table = anniversary4th::requiredParts(partNames(), kindOf);
  return table;
}
DW_REGISTER_PARTS(Anniversary4th_Gacha::NAME, partsTable());

// The figures of a gacha-state reply.
constexpr Range CARD { "card", 0, 3 };
// Bounds both the boxes bought and the boxes opened, so neither count can exceed the nine on the
// board.
constexpr Range BOX_COUNT { "box count", 0, Anniversary4th_Gacha::BOXES };
// The whole int range, so the cast to int cannot overflow. Values other than 0 and 1 are let
// through on purpose: gotGachaData then leaves cards and draws alike disabled.
constexpr Range STEP { "step", -2147483648.0, 2147483647 };
constexpr Range FLAG { "box status", 0, 1 };
constexpr Range CLAIM { "claim status", 0, 1 };
// A reward list longer than any claim or box pays.
constexpr size_t MOST_REWARDS = 100;

using anniversary4th::idText;

// Division rounded up: 240 entries at 30 a page give 8 pages, 241 would give 9. An empty list
// gives 0 pages, and size must not be 0.
int pagesOf(size_t entries, int size) {
  return static_cast<int>((entries + static_cast<size_t>(size) - 1) / static_cast<size_t>(size));
}

}  // namespace

// --- the built-in lists -------------------------------------------------------------------------------------------

const std::array<Anniversary4th_Gacha::Milestone, 12> Anniversary4th_Gacha::COIN_TRACK = { {
    { 10, "essential_108_5" },
    { 25, "essential_51_3" },
    { 50, "essential_53_3" },
    { 100, "essential_25_7" },
    { 150, "essential_54_5" },
    { 200, "essential_57_5" },
    { 250, "essential_55_5" },
    { 300, "set_1196_" },
    { 350, "pet_yin_yang_dragon_iii" },
    { 400, "back_771" },
    { 450, "wpn_1251" },
    { 500, "skill_1357" },
} };

// As in the coin track, an entry's position is its identity: claimMilestone sends the index and
// claim_status is matched to it by index. Reordering or inserting entries would make a claim name
// another milestone than the one drawn.
const std::array<Anniversary4th_Gacha::Milestone, 16> Anniversary4th_Gacha::DRAW_TRACK = { {
    { 10, "essential_117" },
    { 25, "essential_105_15" },
    { 50, "essential_107_10" },
    { 100, "essential_110_5" },
    { 150, "essential_51_3" },
    { 200, "essential_53_3" },
    { 250, "essential_25_7" },
    { 300, "essential_24_10" },
    { 350, "essential_54_5" },
    { 400, "essential_57_5" },
    { 500, "essential_55_5" },
    { 600, "set_1197_" },
    { 700, "back_769" },
    { 800, "wpn_1248" },
    { 900, "pet_gold_war_dragon_iv" },
    { 1000, "skill_3515" },
} };

// With gender 1, "set_1197_" becomes "set_1197_1", while "wpn_1248" passes unchanged.
std::string Anniversary4th_Gacha::rewardOf(const Milestone& milestone, int gender) {
  std::string id(milestone.reward);
  if (id.ends_with('_')) id += std::to_string(gender);
  return id;
}

// The order is the order of the slots iconMC0 to iconMC23. setUp indexes this list up to GRAND
// without a size test, so it must hold at least 24 ids.
std::vector<std::string> Anniversary4th_Gacha::grandPrizes(int gender) {
  const std::string g = std::to_string(gender);
  return { "tokens_3000",
           "essential_07",
           "wpn_1202",
           "wpn_722",
           "wpn_863",
           "wpn_766",
           "wpn_767",
           "wpn_768",
           "back_423",
           "back_424",
           "back_425",
           "hair_315_" + g,
           "hair_316_" + g,
           "hair_317_" + g,
           "set_692_" + g,
           "set_693_" + g,
           "set_694_" + g,
           "pet_christmas_kyubi",
           "pet_christmas_hachibi",
           "pet_winter_nanabi",
           "skill_3506",
           "skill_3503",
           "skill_1358",
           "skill_318" };
}

// The order here is the page order, as showCataloguePage cuts the list into runs of 30.
std::vector<std::string> Anniversary4th_Gacha::catalogue(int gender) {
  const std::string g = std::to_string(gender);
  std::vector<std::string> out;
  // Appends count consecutive ids: run("hair_", 401, 30, "_1") adds hair_401_1 to hair_430_1.
  auto run = [&out](std::string_view prefix, int first, int count, std::string_view suffix = "") {
    for (int k = 0; k < count; ++k)
      out.push_back(std::string(prefix) + std::to_string(first + k) + std::string(suffix));
  };
  run("skill_", 1231, 12);
  for (const char* pet :
       { "pet_festival_fox", "pet_festival_owl", "pet_festival_koi", "pet_festival_tanuki", "pet_festival_crane",
         "pet_festival_toad", "pet_festival_hawk", "pet_festival_boar", "pet_festival_cat", "pet_festival_wolf" })
    out.emplace_back(pet);
  // 38 weapons: the festival's blade stands in the list twice.
  run("wpn_", 501, 37);
  // The list comes to 240 ids with this repeat, exactly 8 pages of 30. Dropping it would move
  // every later prize one slot forward.
  out.emplace_back("wpn_511");
  run("back_", 601, 30);
  run("hair_", 401, 30, "_" + g);
  run("set_", 801, 30, "_" + g);
  run("accessory_", 101, 15);
  run("material_", 201, 7);
  run("essential_", 131, 37);
  out.emplace_back(PLATINUM);
  run("material_", 261, 5);
  run("item_", 301, 23);
  // This id and the next keep their bare underscore: catalogue ids go straight to drawIcon, not
  // through rewardOf, so no gender digit is attached.
  out.emplace_back("gold_");
  out.emplace_back("tokens_");
  return out;
}

// --- reading a gacha-state reply ----------------------------------------------------------------------------------

Typed<Anniversary4th_Gacha::GachaState> Anniversary4th_Gacha::readGachaState(const Value& reply) {
  return Reply(reply).read([&reply](Figures& f) {
    GachaState s;
    // A static empty record, so that the reference taken below stays valid when extra_data is
    // absent or refused.
    static const Value none = Value::object();
    const Value& found = platform::at(reply, "extra_data");
    if (!found.is_null()) {
      // Reading carries on with the empty record after this refusal; the result as a whole is
      // still refused, and gotGachaData then applies none of it.
      if (!found.is_object()) f.refuse("its extra_data is not a record");
      const Value& extra = found.is_object() ? found : none;
      Figures e = f.in(extra);
      s.reduce_tokens = e.get("reduce_tokens", range::tokens, 0);
      s.reduce_coins = e.get("reduce_coins", range::count, 0);
      s.used_material = idText(platform::at(extra, "used_material"));
      s.changed_card = Reply(extra).flag("changed_card");
      // The costs name no item of their own, so a coin cost or a played card without used_material
      // could not be booked. Such a reply is refused here, before anything is spent.
      s.new_gacha = Reply(extra).flag("new_gacha");
      if ((s.reduce_coins > 0 || s.changed_card) && s.used_material.empty())
        f.refuse("it spends a material it does not name");
    }
    // A missing or null reward leaves the optional empty, which is how gotGachaData tells "no
    // reward" from a list to be added.
    if (platform::has(reply, "reward") && !platform::at(reply, "reward").is_null()) {
      auto ids = bossevent::rewardIds(platform::at(reply, "reward"));
      if (!ids || ids->size() > MOST_REWARDS)
        f.refuse("its reward is no list of ids");
      else
        s.reward = std::move(*ids);
    }
    s.board.play_amount = static_cast<int>(f.get("play_amount", BOX_COUNT, 0));
    s.board.played_amount = static_cast<int>(f.get("played_amount", BOX_COUNT, 0));
    s.board.ready = static_cast<int>(f.get("ready", STEP, 0));
    s.board.card_type = static_cast<int>(f.get("card_type", CARD, 0));
    // The loop writes into a fixed array of nine and relies on the limit BOXES given to list.
    // Boxes beyond a shorter list keep the empty id, which means unopened.
    const Value& rewards = f.list("rewards", BOXES);
    for (size_t i = 0; i < rewards.size(); ++i) s.board.rewards_got[i] = idText(rewards[i]);
    const Value& status = f.list("box_status", BOXES);
    // A null status counts as closed, and so does a box beyond the end of the list.
    for (size_t i = 0; i < status.size(); ++i)
      s.open[i] = !status[i].is_null() && f.of(status[i], "box status", FLAG) == 1;
    return s;
  });
}

// --- set-up -------------------------------------------------------------------------------------------------------

Anniversary4th_Gacha::Anniversary4th_Gacha(main& host, const Value&) : Anniversary4thScreen(host, NAME, partsTable()) {
  // Both lists are fixed for the screen's life by the gender at construction.
  m_grand = grandPrizes(Character::character_gender);
  m_catalogue = catalogue(Character::character_gender);
  // Index 0 is the coin track and 1 the draw track, matching the bool draws that the track methods
  // use as index. The milestones are spans over static arrays, so no copy is owned here.
  m_tracks[0] = Track { "bonusMC", COIN_SLOTS, COIN_TRACK, "getCoinData", "claimCoinReward", "coins", "Total Coins: " };
  m_tracks[1] = Track { "bonusDrawsMC",     DRAW_SLOTS, DRAW_TRACK,     "getBonusRewardData",
                        "claimBonusReward", "draws",    "Total Draws: " };
}

Anniversary4th_Gacha::~Anniversary4th_Gacha() = default;

void Anniversary4th_Gacha::setUp() {
  hidePopups();
  part<MovieClip>("card.card")->gotoAndStop(1);
  // The prize clip calls addRewardFrame through its own event while it plays, so the icon is
  // placed during the opening and not when the reply arrives.
  for (int i = 0; i < BOXES; ++i) {
    auto prize = part<MovieClip>(n("btn.btnEma_", i));
    prize->setVisible(false);
    prize->gotoAndStop(1);
    wire(
        prize, [this, i] { addRewardFrame(i); }, PRIZE_EVENT);
    wire(n("card.box", i), [this, i] { selectReward(i); });
  }
  updateDisplay();
  m_cataloguePages = pagesOf(m_catalogue.size(), CATALOGUE_PAGE);
  auto list = part<DisplayObjectContainer>("rewardListMC");
  // The grand prizes do not change with the page, so they are drawn once here and not in
  // showCataloguePage.
  for (int i = 0; i < GRAND; ++i) drawIcon(list->getChildByName(n("iconMC", i)), m_grand[static_cast<size_t>(i)]);

  for (int draws = 0; draws < 2; ++draws) {
    const std::string p = m_tracks[draws].popup + ".";
    // Sized before any reply, because fillTrack indexes claimed by milestone and the page buttons
    // can call it while the answer is still awaited.
    m_tracks[draws].claimed.assign(m_tracks[draws].milestones.size(), 0);
    wire(p + "btn_close", [this] { hidePopups(); });
    wire(p + "btn_prev", [this, draws] { pageTrack(draws, -1); });
    wire(p + "btn_next", [this, draws] { pageTrack(draws, 1); });
    for (int i = 0; i < m_tracks[draws].pageSize; ++i)
      wire(n(p + "btn_claim_", i), [this, draws, i] { claimMilestone(draws, i); });
  }
  wire("rewardListMC.btn_close", [this] { hidePopups(); });
  wire("rewardListMC.btn_prev", [this] { pageCatalogue(-1); });
  wire("rewardListMC.btn_next", [this] { pageCatalogue(1); });
  wire("mcWorld.btn_close", [this] { hidePopups(); });

  for (int card = 1; card <= 3; ++card) wire(n("usecard_", card), [this, card] { useCard(card); });
  // Capturing d by reference holds because DRAWS has static storage; a reference to a local copy
  // would dangle by the time the button is pressed.
  for (const Draw& d : DRAWS) wire(d.button, [this, &d] { playGacha(d); });
  wire("btn_coin_rewards", [this] { openTrack(false); });
  wire("btn_bonus", [this] { openTrack(true); });
  wire("btn_all_rewards", [this] { openCatalogue(); });
  wire("btn_history", [this] { openHistory(); });
  wire("btn_Recharge", [this] { recharge(); });
  wire("openShop1", [this] { shell().loadPanel("Panels.Recharge"); });
  wire("openShop2", [this] { shell().loadPanel("Panels.Recharge"); });
  wire("btn_close", [this] { closeTo(); });
  // Asked last, after the wiring and the first display, so the reply finds the screen ready. Until
  // then m_board holds its defaults: no card and nothing pending.
  command("getGachaData", Value::array(), [this](const Reply& reply) { gotGachaData(reply); });
}

// --- the board ----------------------------------------------------------------------------------------------------

void Anniversary4th_Gacha::gotGachaData(const Reply& reply) {
  // The whole reply is read and checked first; a refusal returns before a balance, a clip or the
  // board has been touched.
  const auto got = readGachaState(reply.raw());
  if (!got) return shell().showMessage(got.refusal());
  const GachaState& s = *got;
  // Rewards go first because adding them is the one step here that can still be refused. Returning
  // at that point leaves costs and board unapplied.
  if (s.reward) {
    if (const std::string refused = Character::addRewards(*s.reward); !refused.empty())
      return shell().showMessage(refused);
  }
  if (s.reduce_tokens > 0) lowerTokens(s.reduce_tokens);
  // The id's text decides the store: "material_260" is taken from the materials, "essential_121"
  // from the essentials. The count is capped at the int32 maximum so that the narrowing cannot
  // turn it negative.
  auto spend = [](const std::string& id, int64_t count) {
    const auto c = static_cast<int32_t>(std::min<int64_t>(count, 2147483647));
    if (id.find("material_") != std::string::npos)
      Character::removeMaterials(id, c);
    else
      Character::removeEssentials(id, c);
  };
  if (s.reduce_coins > 0) spend(s.used_material, s.reduce_coins);
  // Playing a card costs one piece of the named item, whereas a coin draw costs reduce_coins
  // pieces of it.
  if (s.changed_card) spend(s.used_material, 1);
  // The reset must come before the opening loop below, which starts only clips standing on frame
  // 1. Otherwise a box opened in the last draw could not open again.
  if (s.new_gacha)
    for (int i = 0; i < BOXES; ++i) {
      auto prize = part<MovieClip>(n("btn.btnEma_", i));
      prize->setVisible(false);
      prize->gotoAndStop(1);
    }
  if (s.reward) setTokens(Character::account_tokens.get());  // the HUD drawn again with what the rewards added
  // Stored before any clip starts, since addRewardFrame looks up the box's prize in m_board while
  // the clip plays.
  m_board = s.board;
  static constexpr std::string_view CARDS[] = { "usecard_1", "usecard_2", "usecard_3" };
  // Everything is disabled first and then one group enabled by ready: 0 gives the cards, 1 the
  // draws, any other value neither.
  for (std::string_view c : CARDS) shell().disableButton(*part(c));
  for (const Draw& d : DRAWS) shell().disableButton(*part(d.button));
  if (m_board.ready == 0)
    for (std::string_view c : CARDS) shell().enableButton(*part(c));
  if (m_board.ready == 1)
    for (const Draw& d : DRAWS) shell().enableButton(*part(d.button));
  // The card clip's frame equals the card type. Type 0 has no frame, so the last picture stays.
  if (m_board.card_type > 0) part<MovieClip>("card.card")->gotoAndStop(m_board.card_type);
  for (int i = 0; i < BOXES; ++i) {
    auto prize = part<MovieClip>(n("btn.btnEma_", i));
    // Each reply carries all nine boxes, so those opened earlier come again as open. The frame
    // test skips them, and only newly opened ones play.
    if (!s.open[static_cast<size_t>(i)] || prize->currentFrame() != 1) continue;
    prize->gotoAndPlay(OPENING_FRAME);
    prize->setVisible(true);
  }
  // Comes after the rewards and costs, because it reads the balances straight from Character.
  updateDisplay();
}

void Anniversary4th_Gacha::addRewardFrame(int box) {
  // The clip's own slot as its frame shows it.
  auto slot = part<MovieClip>(n("btn.btnEma_", box))->getChildByName("ema0");
  const std::string& id = m_board.rewards_got[static_cast<size_t>(box)];
  // Without an id for this box there is nothing to draw, and the slot is left as it is.
  if (id.empty()) return;
  drawIcon(slot, id);
}

// The new card shows when the reply arrives, not on the press.
void Anniversary4th_Gacha::useCard(int card) {
  if (m_board.pending()) return shell().showMessage(PENDING);
  command("selectCardType", Value::array({ card }), [this](const Reply& reply) { gotGachaData(reply); });
}

// The tests run from the board's state to the balance, so the player is told of unopened boxes
// before a missing card, and of that before a lack of funds. The balance is compared but not
// lowered; the reply's reduce figures do that.
void Anniversary4th_Gacha::playGacha(const Draw& draw) {
  if (m_board.pending()) return shell().showMessage(PENDING);
  if (m_board.card_type == 0) return shell().showMessage(NO_CARD);
  const int32_t held = draw.kind == "tokens" ? Character::account_tokens.get() : Character::getMaterialAmount(PLATINUM);
  if (held < draw.need) return shell().showMessage(NOT_ENOUGH);
  // The arguments are the kind and the price or coin count, not the number of boxes:
  // play_token_100 sends "tokens" and 100 for its nine boxes.
  command("startGacha", Value::array({ std::string(draw.kind), draw.argument }),
          [this](const Reply& reply) { gotGachaData(reply); });
}

void Anniversary4th_Gacha::selectReward(int box) {
  // With 3 boxes bought and 1 opened the draw is pending, and a box without a prize id may be
  // requested by its index from 0. A press on an opened box is ignored without a message.
  if (m_board.pending()) {
    if (m_board.rewards_got[static_cast<size_t>(box)].empty())
      command("selectGachaBox", Value::array({ box }), [this](const Reply& reply) { gotGachaData(reply); });
    return;
  }
  // With nothing pending, the message names the step that is due: a card first, then a draw
  // method.
  if (m_board.ready == 0)
    shell().showMessage(NO_CARD);
  else if (m_board.ready == 1)
    shell().showMessage(NO_METHOD);
}

void Anniversary4th_Gacha::updateDisplay() {
  text("txt_tokens", std::to_string(Character::account_tokens.get()));
  text("txt_platinum_coins", std::to_string(Character::getMaterialAmount(PLATINUM)));
  text("txt_silver_coins", std::to_string(Character::getEssentialAmount(SILVER)));
  text("txt_gold_coins", std::to_string(Character::getEssentialAmount(GOLD)));
}

// --- popups -------------------------------------------------------------------------------------------------------

void Anniversary4th_Gacha::hidePopups() {
  for (std::string_view popup : POPUPS) part(popup)->setVisible(false);
}

void Anniversary4th_Gacha::showPopup(std::string_view popup) { part(popup)->setVisible(true); }

// The popup appears at once on page 1, and its figures are refreshed when the reply arrives.
void Anniversary4th_Gacha::openTrack(bool draws) {
  Track& t = m_tracks[draws];
  showPopup(t.popup);
  t.page = 1;
  t.pages = pagesOf(t.milestones.size(), t.pageSize);
  command(t.ask, Value::array(), [this, draws](const Reply& reply) { gotTrack(draws, reply, false); });
}

// Serves both the opening of a track and a claim, since both replies carry the count and the claim
// flags. With claim set, the reward must be readable too, and nothing is granted or stored until
// both reads have succeeded.
void Anniversary4th_Gacha::gotTrack(bool draws, const Reply& reply, bool claim) {
  Track& t = m_tracks[draws];
  struct Read {
    int64_t count { 0 };
    std::vector<int> claimed;
  };
  // Read into a local record, so a refused reply leaves the track's count and flags as they were.
  const auto got = reply.read([&t](Figures& f) {
    Read r;
    r.count = f.get(t.countKey, range::count);
    for (const Value& v : f.list("claim_status", t.milestones.size()))
      r.claimed.push_back(static_cast<int>(f.of(v, "claim status", CLAIM)));
    return r;
  });
  std::optional<Value> reward;
  if (claim) {
    reward = bossevent::rewardIds(reply["reward"]);
    if (!reward) return shell().showMessage("The milestone's reward could not be read. Nothing was changed.");
  }
  if (!got) return shell().showMessage(got.refusal());
  if (reward) {
    grant(*reward);
    setTokens(Character::account_tokens.get());  // the HUD drawn again with what the rewards added
    text("txt_tokens", std::to_string(Character::account_tokens.get()));
  }
  t.count = got->count;
  // Cleared to full length before the copy, so a shorter list leaves the rest unclaimed: 3 flags
  // on the coin track leave entries 3 to 11 at 0. The copy relies on the length limit given to
  // list above.
  t.claimed.assign(t.milestones.size(), 0);
  std::copy(got->claimed.begin(), got->claimed.end(), t.claimed.begin());
  text(t.popup + ".txt_total", std::string(t.totalText) + std::to_string(t.count));
  fillTrack(draws);
}

// Redraws the current page from the stored count and flags without a request, which is why paging
// can call it directly.
void Anniversary4th_Gacha::fillTrack(bool draws) {
  const Track& t = m_tracks[draws];
  const std::string p = t.popup + ".";
  for (int i = 0; i < t.pageSize; ++i) {
    // Slot 0 on page 2 of the draw track is 0 + 1 * 8 = 8, the milestone at 350 draws.
    const size_t k = static_cast<size_t>(i + (t.page - 1) * t.pageSize);
    auto slot = part<DisplayObjectContainer>(n(p + "iconMc", i));
    // Emptied first, or the previous page's icon would remain in the slot.
    GF::removeAllChild(part<DisplayObjectContainer>(n(p + "iconMc", i, "icon.iconHolder")).get());
    auto claim = part(n(p + "btn_claim_", i));
    auto tick = part(n(p + "mc_tick_", i));
    claim->setVisible(false);
    tick->setVisible(false);
    // The present tracks fill their pages exactly, 12 at 6 and 16 at 8. This branch covers a list
    // whose last page is short.
    if (k >= t.milestones.size()) {
      text(n(p + "txt_required_", i), "-/-");
      slot->setVisible(false);
      continue;
    }
    const Milestone& m = t.milestones[k];
    text(n(p + "txt_required_", i),
         draws ? "Draw " + std::to_string(m.requirement) + " times" : std::to_string(m.requirement));
    slot->setVisible(true);
    text(n(p + "iconMc", i, "icon.amtTxt"), "");
    text(n(p + "iconMc", i, "amtTxt"), "");
    drawIcon(slot, rewardOf(m, Character::character_gender));
    // An unreached milestone shows neither button nor tick, as both were hidden above; a reached
    // one shows exactly one of them.
    if (t.count < m.requirement) continue;
    if (t.claimed[k])
      tick->setVisible(true);
    else
      claim->setVisible(true);
  }
  text(p + "txt_page", std::to_string(t.page) + "/" + std::to_string(t.pages));
}

void Anniversary4th_Gacha::pageTrack(bool draws, int step) {
  Track& t = m_tracks[draws];
  const int page = t.page + step;
  // A step past either end is ignored; the pages do not wrap around.
  if (page < 1 || page > t.pages) return;
  t.page = page;
  fillTrack(draws);
}

void Anniversary4th_Gacha::claimMilestone(bool draws, int slot) {
  const Track& t = m_tracks[draws];
  // The page is read at the press, as the button is wired by slot alone: slot 2 on page 2 of the
  // coin track sends 2 + 6 = 8, the milestone at 350 coins.
  const int k = slot + (t.page - 1) * t.pageSize;
  command(t.claim, Value::array({ k }), [this, draws](const Reply& reply) { gotTrack(draws, reply, true); });
}

void Anniversary4th_Gacha::openCatalogue() {
  showPopup("rewardListMC");
  m_cataloguePage = 1;
  showCataloguePage();
}

// All slots are hidden first, so the loop that fills them may stop at the end of the list and
// leave the rest of the page blank.
void Anniversary4th_Gacha::showCataloguePage() {
  for (int i = 0; i < CATALOGUE_PAGE; ++i) {
    part(n("rewardListMC.icon", i))->setVisible(false);
    text(n("rewardListMC.icon", i, "icon.amtTxt"), "");
  }
  for (int i = 0; i < CATALOGUE_PAGE; ++i) {
    // The last slot of page 8 gives 29 + 7 * 30 = 239, the last of the 240 ids.
    const size_t k = static_cast<size_t>(i + (m_cataloguePage - 1) * CATALOGUE_PAGE);
    if (k >= m_catalogue.size()) break;
    auto slot = part(n("rewardListMC.icon", i));
    GF::removeAllChild(part<DisplayObjectContainer>(n("rewardListMC.icon", i, "icon.iconHolder")).get());
    slot->setVisible(true);
    text(n("rewardListMC.icon", i, "amtTxt"), "");
    drawIcon(slot, m_catalogue[k]);
  }
}

// Ignores a step beyond the first or last page, which keeps the index computed in
// showCataloguePage from going negative.
void Anniversary4th_Gacha::pageCatalogue(int step) {
  const int page = m_cataloguePage + step;
  if (page < 1 || page > m_cataloguePages) return;
  m_cataloguePage = page;
  showCataloguePage();
}

// The popup opens before the request is answered; its rows are filled by gotGachaHistory.
void Anniversary4th_Gacha::openHistory() {
  showPopup("mcWorld");
  command("getAnnivGachaHistory", Value::array(), [this](const Reply& reply) { gotGachaHistory(reply); });
}

void Anniversary4th_Gacha::gotGachaHistory(const Reply& reply) {
  // The lambda lets the shared drawing code look up parts on this screen by path. The raw reply is
  // handed on, so reading it is left to showWinners.
  anniversary4th::showWinners(
      shell(), [this](const std::string& path) { return part(path); }, reply.raw());
}

// --- shared -------------------------------------------------------------------------------------------------------

void Anniversary4th_Gacha::drawIcon(const DisplayObjectPtr& slot, const std::string& id) {
  // Board prizes, milestones, grand prizes and catalogue are all drawn through here, so a change
  // to this call affects each of them.
  anniversary4th::drawPrize(shell(), slot, id);
}

}  // namespace dw

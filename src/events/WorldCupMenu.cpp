#include "events/WorldCupMenu.h"

#include <utility>

#include "Managers/Tolvenhart.h"
#include "amf/Reply.h"
#include "events/PanelParts.h"
#include "shell/EscapeKeyManager.h"
#include "shell/ScreenRegistry.h"
#include "shell/main.h"

namespace dw {

using platform::Value;
using platform::display::DisplayObject;

namespace {
// The pages beside the menu.
constexpr std::string_view WORLD_CUP_PAGES[] = { "battleMC",       "milestoneMC",    "rewardListMC",   "trainingMC",
                                                 "votingPeriodMC", "countryListMC",  "betPrizeListMC", "bettingMC",
                                                 "minigameMC",     "minigameCoverMC" };
}  // namespace

const EventBossMenu::Member WorldCupMenu::MEMBER = {
  .name = WorldCupMenu::NAME,
  .service = WorldCupMenu::SERVICE,
  .record = "worldcup2026",
  .dataCall = "getData",
  .milestoneCall = "getMilestones",
  .claimCall = "claimMilestone",
  .theme = "worldcup",
  .pages = WORLD_CUP_PAGES,
  .hearts = WorldCupMenu::HEARTS,
  .listCells = 2,
  .petCells = 3,
  .cellSlot = ".icon",
  .trainingSlots = WorldCupMenu::TRAINING_SLOTS,
  .trainingNeeded = 0,
  .namesBosses = true,
  .milestoneLocks = true,
};

DW_REGISTER_FEATURE(WorldCupMenu::NAME, WorldCupMenu);

namespace {

// clang-format off
#define DW_WC_HEART(N) DW_BUTTON("battleMC.heart_" #N)
#define DW_WC_TIER(N) DW_TEXT("milestoneMC.reward_" #N ".txt_requiredBattle"), \
  DW_BUTTON("milestoneMC.reward_" #N ".btn_claim"), DW_BUTTON("milestoneMC.reward_" #N ".lockMc"), \
  DW_PRIZE("milestoneMC.reward_" #N ".iconMc")
#define DW_WC_CELL(N, K) DW_PRIZE("rewardListMC.item_" #N ".iconMC_" #K ".icon")
#define DW_WC_COVER_REWARD(N) DW_PRIZE("minigameCoverMC.iconMc_" #N ".icon")
#define DW_WC_COUNTRY(N) DW_BUTTON("countryListMC.country_" #N), \
  { "panelMC.countryListMC.country_" #N ".flags", Screen::Clip, Screen::REQUIRED }, \
  DW_TEXT("countryListMC.country_" #N ".txt_eliminated"), DW_BUTTON("countryListMC.country_" #N ".clickmask")
#define DW_WC_TEAM(N, SIDE) DW_BUTTON("bettingMC.match_" #N "." SIDE), \
  { "panelMC.bettingMC.match_" #N "." SIDE ".flags", Screen::Clip, Screen::REQUIRED }, \
  DW_BUTTON("bettingMC.match_" #N "." SIDE ".clickmask")
#define DW_WC_MATCH(N) DW_PAGE("bettingMC.match_" #N), DW_WC_TEAM(N, "homeTeam"), DW_WC_TEAM(N, "awayTeam"), \
  DW_TEXT("bettingMC.match_" #N ".txt_date"), DW_TEXT("bettingMC.match_" #N ".txt_score"), \
  DW_TEXT("bettingMC.match_" #N ".txt_bet"), DW_BUTTON("bettingMC.match_" #N ".btn_bet"), \
  DW_TEXT("bettingMC.match_" #N ".btn_bet.txt"), DW_BUTTON("bettingMC.match_" #N ".btn_help")
#define DW_WC_STAGE(N) DW_BUTTON("bettingMC.stage_" #N), DW_TEXT("bettingMC.stage_" #N ".txt")
#define DW_WC_SKILL(N) DW_TEXT("trainingMC.skill_" #N ".txt_skill"), DW_TEXT("trainingMC.skill_" #N ".price_0"), \
  DW_TEXT("trainingMC.skill_" #N ".price_1"), DW_BUTTON("trainingMC.skill_" #N ".tick"),                   \
  DW_BUTTON("trainingMC.skill_" #N ".btn_buy_0"), DW_BUTTON("trainingMC.skill_" #N ".btn_buy_1"),         \
  DW_BUTTON("trainingMC.skill_" #N ".btn_emblem"), DW_PRIZE("trainingMC.skill_" #N ".iconMC")
constexpr Screen::Part WORLD_CUP_PARTS[] = {
  { "panelMC", Screen::Holder, Screen::REQUIRED },
  DW_PAGE("menuMC"),
  DW_BUTTON("menuMC.btn_close"), DW_BUTTON("menuMC.btn_rewardList"), DW_BUTTON("menuMC.btn_battle"),
  DW_BUTTON("menuMC.btn_training"), DW_BUTTON("menuMC.btn_milestone"), DW_BUTTON("menuMC.btn_help"),
  DW_PAGE("battleMC"),
  DW_BUTTON("battleMC.btn_close"), DW_BUTTON("battleMC.btn_start"), DW_BUTTON("battleMC.getMoreBtn"),
  DW_BUTTON("battleMC.btn_recruit"), DW_BUTTON("battleMC.heartBtn"), DW_TEXT("battleMC.tokenTxt"),
  DW_WC_HEART(0), DW_WC_HEART(1), DW_WC_HEART(2), DW_WC_HEART(3), DW_WC_HEART(4), DW_WC_HEART(5), DW_WC_HEART(6),
  DW_WC_HEART(7), DW_WC_HEART(8), DW_WC_HEART(9),
  DW_BUTTON("battleMC.enemy_0"), DW_BUTTON("battleMC.enemy_1"),
  DW_TEXT("battleMC.enemy_0.txt_name"), DW_TEXT("battleMC.enemy_1.txt_name"),
  DW_TEXT("battleMC.goldMc.txt"), DW_TEXT("battleMC.xpMc.txt"),
  DW_PRIZE("battleMC.iconMc_0"), DW_PRIZE("battleMC.iconMc_1"), DW_PRIZE("battleMC.iconMc_2"),
  DW_PRIZE("battleMC.iconMc_3"), DW_PRIZE("battleMC.iconMc_4"),
  DW_PAGE("milestoneMC"),
  DW_BUTTON("milestoneMC.btn_close"), DW_TEXT("milestoneMC.txt_draws"),
  DW_WC_TIER(0), DW_WC_TIER(1), DW_WC_TIER(2), DW_WC_TIER(3), DW_WC_TIER(4), DW_WC_TIER(5), DW_WC_TIER(6), DW_WC_TIER(7),
  DW_PAGE("rewardListMC"),
  DW_BUTTON("rewardListMC.btn_close"), DW_BUTTON("rewardListMC.btn_mm"),
  DW_WC_CELL(0, 0), DW_WC_CELL(0, 1), DW_WC_CELL(1, 0), DW_WC_CELL(1, 1), DW_WC_CELL(2, 0), DW_WC_CELL(2, 1),
  DW_WC_CELL(3, 0), DW_WC_CELL(3, 1), DW_WC_CELL(4, 0), DW_WC_CELL(4, 1), DW_WC_CELL(5, 0), DW_WC_CELL(5, 1),
  DW_WC_CELL(5, 2),
  DW_PAGE("trainingMC"),
  DW_BUTTON("trainingMC.btn_close"), DW_WC_SKILL(0), DW_WC_SKILL(1), DW_WC_SKILL(2),
  DW_BUTTON("menuMC.btn_minigame"),
  DW_PAGE("minigameCoverMC"),
  DW_BUTTON("minigameCoverMC.btn_close"), DW_BUTTON("minigameCoverMC.btn_start"),
  DW_BUTTON("minigameCoverMC.heartBtn"), DW_BUTTON("minigameCoverMC.getMoreBtn"),
  DW_TEXT("minigameCoverMC.tokenTxt"), DW_TEXT("minigameCoverMC.txt_desc"),
  DW_BUTTON("minigameCoverMC.heart_0"), DW_BUTTON("minigameCoverMC.heart_1"), DW_BUTTON("minigameCoverMC.heart_2"),
  DW_BUTTON("minigameCoverMC.heart_3"), DW_BUTTON("minigameCoverMC.heart_4"), DW_BUTTON("minigameCoverMC.heart_5"),
  DW_BUTTON("minigameCoverMC.heart_6"), DW_BUTTON("minigameCoverMC.heart_7"),
  DW_BUTTON("minigameCoverMC.iconMc_0"), DW_BUTTON("minigameCoverMC.iconMc_1"),
  DW_BUTTON("minigameCoverMC.iconMc_2"), DW_BUTTON("minigameCoverMC.iconMc_3"),
  DW_WC_COVER_REWARD(0), DW_WC_COVER_REWARD(1), DW_WC_COVER_REWARD(2), DW_WC_COVER_REWARD(3),
  DW_PAGE("minigameMC"),
  DW_TEXT("minigameMC.time_left_txt"), DW_TEXT("minigameMC.score_txt"), DW_TEXT("minigameMC.combo_txt"),
  DW_TEXT("minigameMC.plus_score_txt"), DW_BUTTON("minigameMC.progress_bar"),
  DW_BUTTON("minigameMC.left_side_btn"), DW_BUTTON("minigameMC.center_side_btn"),
  DW_BUTTON("minigameMC.right_side_btn"), { "panelMC.minigameMC.gk_mc", Screen::Clip, Screen::REQUIRED },
  DW_BUTTON("minigameMC.large_ball_mc"), DW_BUTTON("minigameMC.goal_ball_mc"), DW_BUTTON("minigameMC.goal_mc"),
  DW_BUTTON("minigameMC.s2_0"), DW_BUTTON("minigameMC.s2_1"), DW_BUTTON("minigameMC.s3_0"),
  DW_BUTTON("minigameMC.s3_1"), DW_BUTTON("minigameMC.s3_2"),
  DW_BUTTON("menuMC.btn_period"), DW_BUTTON("menuMC.btn_country"), DW_BUTTON("menuMC.btn_predict"),
  DW_BUTTON("menuMC.btn_betReward"), DW_BUTTON("menuMC.btn_bet"), DW_BUTTON("menuMC.championMC"),
  DW_BUTTON("menuMC.runnerUpMC"), { "panelMC.menuMC.championMC.flags", Screen::Clip, Screen::REQUIRED },
  { "panelMC.menuMC.runnerUpMC.flags", Screen::Clip, Screen::REQUIRED },
  DW_PAGE("votingPeriodMC"), DW_BUTTON("votingPeriodMC.btn_close"),
  DW_PAGE("countryListMC"), DW_BUTTON("countryListMC.btn_close"), DW_BUTTON("countryListMC.btn_next"),
  DW_BUTTON("countryListMC.btn_prev"), DW_TEXT("countryListMC.pageTxt"),
  DW_WC_COUNTRY(0), DW_WC_COUNTRY(1), DW_WC_COUNTRY(2), DW_WC_COUNTRY(3), DW_WC_COUNTRY(4), DW_WC_COUNTRY(5),
  DW_WC_COUNTRY(6), DW_WC_COUNTRY(7), DW_WC_COUNTRY(8), DW_WC_COUNTRY(9), DW_WC_COUNTRY(10), DW_WC_COUNTRY(11),
  DW_WC_COUNTRY(12), DW_WC_COUNTRY(13), DW_WC_COUNTRY(14), DW_WC_COUNTRY(15),
  DW_PAGE("bettingMC"), DW_BUTTON("bettingMC.btn_close"), DW_BUTTON("bettingMC.btn_next"),
  DW_BUTTON("bettingMC.btn_prev"), DW_TEXT("bettingMC.pageTxt"),
  DW_WC_STAGE(0), DW_WC_STAGE(1), DW_WC_STAGE(2), DW_WC_STAGE(3), DW_WC_STAGE(4), DW_WC_STAGE(5),
  DW_WC_MATCH(0), DW_WC_MATCH(1), DW_WC_MATCH(2), DW_WC_MATCH(3),
  DW_PAGE("betPrizeListMC"), DW_BUTTON("betPrizeListMC.btn_close"),
};
#undef DW_WC_HEART
#undef DW_WC_TIER
#undef DW_WC_CELL
#undef DW_WC_SKILL
#undef DW_WC_COVER_REWARD
#undef DW_WC_COUNTRY
#undef DW_WC_TEAM
#undef DW_WC_MATCH
#undef DW_WC_STAGE
// clang-format on
DW_REGISTER_PARTS(WorldCupMenu::NAME, WORLD_CUP_PARTS);

}  // namespace

WorldCupMenu::WorldCupMenu(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : EventBossMenu(shell, movie, MEMBER, WORLD_CUP_PARTS) {
  readMinigameRewards();
}

WorldCupMenu::~WorldCupMenu() = default;

void WorldCupMenu::initPages() {
  const Reply reply(m_response);
  Tolvenhart::showDynamicTooltip(part(p("menuMC.btn_help")), reply.text("timestamp"));
  wire(p("menuMC.btn_minigame"), [this] { openMinigameCover(); });
  initPredictions();
  m_escape->addListener(page("betPrizeListMC"), [this] { closeBetPrizeList(); });
  m_escape->addListener(page("minigameCoverMC"), [this] { closeMinigameCover(); });
  m_escape->addListener(page("bettingMC"), [this] { closeMatchBetting(); });
  m_escape->addListener(page("countryListMC"), [this] { closeCountryList(); });
  m_escape->addListener(page("votingPeriodMC"), [this] { closeVotingPeriod(); });
}

// The previews are the shell's popups, which close themselves; a slot without an id previews nothing.
void WorldCupMenu::openPreview(const std::string& id) {
  if (!id.empty()) shell().openPreview(id);
}

// Closing ends a game: no tick, scene reset or finish reaches the closed screen.
void WorldCupMenu::teardown() {
  if (m_clock) shell().runtime().clearTimer(std::exchange(m_clock, 0));
  if (m_reset) shell().runtime().clearTimer(std::exchange(m_reset, 0));
  EventBossMenu::teardown();
}

}  // namespace dw

/*
 * Sets up the World Cup event as one configured member of the boss event design. MEMBER tells the
 * shared menu which calls, pages and slot counts to use, and WORLD_CUP_PARTS lists the art paths
 * that the rest of the class later asks for by name. The constructor hands both to the base, then
 * initPages wires the menu's own controls to the shoot-out and the predictions. Those two features
 * share this object's fields and the data reply kept in m_response.
 */
#include "events/WorldCupMenu.h"

#include <utility>

#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "events/PanelParts.h"
#include "shell/EscapeKeyManager.h"
#include "shell/ScreenRegistry.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

namespace {
// The pages beside the menu.
constexpr std::string_view WORLD_CUP_PAGES[] = { "battleMC",       "milestoneMC",    "rewardListMC",   "trainingMC",
                                                 "votingPeriodMC", "countryListMC",  "betPrizeListMC", "bettingMC",
                                                 "minigameMC",     "minigameCoverMC" };
}  // namespace

// Has to stay above WORLD_CUP_PARTS: partsOf reads this object while that table is being
// initialised, and objects in one source file are initialised from top to bottom. The `record`
// name is used again by openBetRewardList to find the prediction prizes.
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

using eventparts::NONE;

// The shoot-out's stars, balls and goal are plain parts of its page.
constexpr Screen::Part COUNTRY[] = { { "flags", Screen::Clip }, { "txt_eliminated", Screen::Text }, { "clickmask" } };
// The flag is what showFlag moves to a country's frame; the clickmask carries the tooltip with the
// team's name.
constexpr Screen::Part TEAM[] = { { "flags", Screen::Clip }, { "clickmask" } };
// Paths here are relative to one match row. TEAM under "homeTeam" gives "homeTeam.flags", which
// renderMatchBet asks for as "bettingMC.match_0.homeTeam.flags".
const PartsTable MATCH = PartsTable { { "homeTeam" }, { "awayTeam" } }
                             .add(TEAM, "homeTeam")
                             .add(TEAM, "awayTeam")
                             .add({ { "txt_date", Screen::Text },
                                    { "txt_score", Screen::Text },
                                    { "txt_bet", Screen::Text },
                                    { "btn_bet" },
                                    { "btn_bet.txt", Screen::Text },
                                    { "btn_help" } });
constexpr Screen::Part LABELLED[] = { { "txt", Screen::Text } };
// The row counts are the same constants the drawing loops run to, so a loop and its parts change
// together: MATCHES_PER_PAGE of 4 goes with match_0 to match_3. The price fields "token_N" and the
// prize places "rewardMC_row_k" are not listed, because their pages look them up by child name and
// accept that one may be absent.
const PartsTable WORLD_CUP_PARTS =
    EventBossMenu::partsOf(WorldCupMenu::MEMBER)
        .add({ { "btn_help" },
               { "btn_minigame" },
               { "btn_period" },
               { "btn_country" },
               { "btn_predict" },
               { "btn_betReward" },
               { "btn_bet" },
               { "championMC" },
               { "runnerUpMC" },
               { "championMC.flags", Screen::Clip },
               { "runnerUpMC.flags", Screen::Clip } },
             "menuMC")
        .add({ { "minigameCoverMC", Screen::Holder } })
        .add({ { "btn_close" },
               { "btn_start" },
               { "heartBtn" },
               { "getMoreBtn" },
               { "tokenTxt", Screen::Text },
               { "txt_desc", Screen::Text } },
             "minigameCoverMC")
        .rows("minigameCoverMC.heart_", WorldCupMenu::MINIGAME_HEARTS, NONE, Screen::Object)
        .rows("minigameCoverMC.iconMc_", WorldCupMenu::COVER_REWARDS, eventparts::prize("icon"), Screen::Object)
        .add({ { "minigameMC", Screen::Holder } })
        .add({ { "time_left_txt", Screen::Text },
               { "score_txt", Screen::Text },
               { "combo_txt", Screen::Text },
               { "plus_score_txt", Screen::Text },
               { "progress_bar" },
               { "left_side_btn" },
               { "center_side_btn" },
               { "right_side_btn" },
               { "gk_mc", Screen::Clip },
               { "large_ball_mc" },
               { "goal_ball_mc" },
               { "goal_mc" },
               { "s2_0" },
               { "s2_1" },
               { "s3_0" },
               { "s3_1" },
               { "s3_2" } },
             "minigameMC")
        .add({ { "votingPeriodMC", Screen::Holder }, { "votingPeriodMC.btn_close" } })
        .add({ { "countryListMC", Screen::Holder } })
        .add({ { "btn_close" }, { "btn_next" }, { "btn_prev" }, { "pageTxt", Screen::Text } }, "countryListMC")
        .rows("countryListMC.country_", WorldCupMenu::COUNTRIES_PER_PAGE, COUNTRY, Screen::Object)
        .add({ { "bettingMC", Screen::Holder } })
        .add({ { "btn_close" }, { "btn_next" }, { "btn_prev" }, { "pageTxt", Screen::Text } }, "bettingMC")
        .rows("bettingMC.stage_", WorldCupMenu::STAGES, LABELLED, Screen::Object)
        .rows("bettingMC.match_", WorldCupMenu::MATCHES_PER_PAGE, MATCH, Screen::Holder)
        .add({ { "betPrizeListMC", Screen::Holder }, { "betPrizeListMC.btn_close" } });
DW_REGISTER_PARTS_UNDER(WorldCupMenu::NAME, "panelMC", WORLD_CUP_PARTS);

}  // namespace

WorldCupMenu::WorldCupMenu(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : EventBossMenu(shell, movie, MEMBER, WORLD_CUP_PARTS) {
  // Runs once per menu, since it appends to m_minigameData, and before the cover can be opened,
  // which draws its reward slots from that list.
  readMinigameRewards();
}

WorldCupMenu::~WorldCupMenu() = default;

// Needs the data reply in m_response, from which both the help tooltip and the placed picks are
// read.
void WorldCupMenu::initPages() {
  const Reply reply(m_response);
  Tolvenhart::showDynamicTooltip(part("menuMC.btn_help"), reply.text("timestamp"));
  wire("menuMC.btn_minigame", [this] { openMinigameCover(); });
  initPredictions();
  // Escape runs the same closing methods as the pages' own close buttons, so the state they reset,
  // such as the chosen team or the loaded countries, is cleared either way.
  escapeKeys().addListener(part("betPrizeListMC"), [this] { closeBetPrizeList(); });
  escapeKeys().addListener(part("minigameCoverMC"), [this] { closeMinigameCover(); });
  escapeKeys().addListener(part("bettingMC"), [this] { closeMatchBetting(); });
  escapeKeys().addListener(part("countryListMC"), [this] { closeCountryList(); });
  escapeKeys().addListener(part("votingPeriodMC"), [this] { closeVotingPeriod(); });
}

// The previews are the shell's popups, which close themselves; a slot without an id previews nothing.
void WorldCupMenu::openPreview(const std::string& id) {
  if (!id.empty()) shell().openPreview(id);
}

}  // namespace dw

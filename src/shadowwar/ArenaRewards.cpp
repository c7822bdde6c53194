/*
 * Fetches the season reward document when the screen is built and fills clips already present in
 * the art with item icons and amounts. The constructor wires the buttons, hides the league popup
 * and sends the request; onLoaded then closes the screen, leaves it undrawn, or hands the
 * document's data to initUI. From there the squad, winner and top lists go to groups on the main
 * panel and the league lists to groups in the popup, all through drawGroup. m_request holds the id
 * of the request in flight and is 0 otherwise, which teardown relies on.
 */
#include "shadowwar/ArenaRewards.h"

#include <cmath>

#include "Storage/Character.h"
#include "com/net/Deployment.h"
#include "com/net/Network.h"
#include "com/utils/Caption.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/Log.h"
#include "platform/display/Filters.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/PartsTable.h"
#include "shell/ScreenRegistry.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_FEATURE(ArenaRewards::NAME, ArenaRewards);

namespace {

constexpr int LEAGUE_ROWS = 5;
const PartsTable PARTS = PartsTable { { "btn_close" }, { "btn_league" }, { "titleTxt", Screen::Text } }
                             .numbered("league_sq", LEAGUE_ROWS, Screen::Clip)
                             .add({ { "leagueMC", Screen::Holder }, { "leagueMC.bg" } })
                             .numbered("leagueMC.league", LEAGUE_ROWS, Screen::Clip);
DW_REGISTER_PARTS_UNDER(ArenaRewards::NAME, "panelMC", PARTS);

// The league frames of the five icons beside the squad results: Legend, Legend, Sage, Kage, Sannin.
constexpr int SQUAD_LEAGUE_FRAMES[] = { 8, 8, 7, 6, 5 };
// The frame of league row 0 in the popup; row i stops at 4 + i, so the five rows use frames 4 to
// 8.
constexpr int FIRST_LEAGUE_FRAME = 4;
// More slots than any group clip holds.
constexpr size_t MOST_SLOTS = 64;

}  // namespace

std::string ArenaRewards::amountOf(std::string_view id) {
  const size_t colon = id.find(':');
  if (colon == std::string_view::npos) return "";
  const std::string_view rest = id.substr(colon + 1);
  // Without a second colon find gives npos and substr runs to the end: "item:20" and "item:20:3"
  // both give "20", and "item:" gives an empty text.
  return std::string(rest.substr(0, rest.find(':')));
}

std::string ArenaRewards::groupName(std::string_view prefix, std::string_view key) {
  std::string name(key);
  // "top_global_" with the key "4-10" gives "top_global_4_10"; a key "1-2-3" would end in "1_2-3".
  if (const size_t dash = name.find('-'); dash != std::string::npos) name[dash] = '_';
  return std::string(prefix) + name;
}

void ArenaRewards::setAmount(DisplayObjectContainer& slot, std::string_view rewardId) {
  const std::string amount = amountOf(rewardId);
  auto label = slot.getChild<TextField>(AMOUNT_LABEL);
  if (amount.empty() || amount == "1") {
    if (label) label->setVisible(false);
    return;
  }
  if (!label) {
    // Bounds are taken in the slot's own coordinates, where the left and top edges need not be 0,
    // so own.x and own.y enter the placing below. For a 60 by 60 slot the font size is floor(13.2)
    // = 13, with gaps of 2.4 at the right and 1.2 at the bottom.
    const auto own = slot.getBounds(&slot);
    label = makeCaption("x" + amount,
                        { .font = "Verdana", .size = std::floor(0.22 * own.height), .color = 0xFFFFFF, .bold = true },
                        platform::display::GlowFilter {
                            .color = 0x000000, .alpha = 1, .blurX = 4, .blurY = 4, .strength = 12, .quality = 2 });
    // The name lets getChild find this label on the next call, so later amounts reuse it instead
    // of adding a second one.
    label->setName(std::string(AMOUNT_LABEL));
    label->setX(own.x + own.width - label->width() - 0.04 * own.width);
    label->setY(own.y + own.height - label->height() - 0.02 * own.height);
    slot.addChild(label);
    return;
  }
  label->setText("x" + amount);
  label->setVisible(true);
}

ArenaRewards::ArenaRewards(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : Screen(shell, NAME, Options { .parts = PARTS, .movie = movie, .root = "panelMC", .external = true }) {
  wire("btn_close", [this] { closePanel(); });
  wire("btn_league", [this] { openPopupLeague(); });
  wire("leagueMC.bg", [this] { closePopupLeague(); });
  part("leagueMC")->setVisible(false);
  getRewardData();
}

ArenaRewards::~ArenaRewards() = default;

void ArenaRewards::getRewardData() {
  cover(true);
  platform::HttpRequest request;
  request.url = Deployment::webAddress(REWARD_API);
  m_request =
      Network::http().send(std::move(request), guard([this](platform::HttpResponse& response) { onLoaded(response); }));
}

void ArenaRewards::onLoaded(const platform::HttpResponse& response) {
  // The request is over, so its id is dropped before closePanel below; a later teardown then has
  // nothing to cancel.
  m_request = 0;
  cover(false);
  if (!response.ok()) {
    // A document that cannot be had closes the screen without a word; the home is still beneath.
    Log::warning(this, "onLoaded",
                 "the reward document did not come: " + std::to_string(response.status) + " " + response.errorText);
    return closePanel();
  }
  std::string error;
  const Value doc = platform::parseJson(response.body, &error);
  const Value& data = platform::at(doc, "data");
  // Unlike a failed request, a body that does not parse or has no data object leaves the screen
  // open, with drawn() still false.
  if (!error.empty() || !data.is_object()) {
    Log::warning(this, "onLoaded", "the reward document has no data to draw");
    return;
  }
  initUI(data);
}

void ArenaRewards::initUI(const Value& data) {
  text("titleTxt", "Season " +
                       platform::toString(platform::at(platform::at(Character::shadow_war_season, "season"), "num")) +
                       " Shadow War Rewards");
  part("leagueMC")->setVisible(false);
  for (int i = 0; i < LEAGUE_ROWS; ++i)
    part<MovieClip>("leagueMC.league" + std::to_string(i))->gotoAndStop(FIRST_LEAGUE_FRAME + i);
  // The prefixes keep the lists apart on the panel, since the same key may occur in more than one
  // of them.
  loadRewardIcons(platform::at(data, "squad"), "squad_");
  loadRewardIcons(platform::at(data, "winner_squad"), "winner_squad_");
  loadRewardIcons(platform::at(data, "top_global"), "top_global_");
  loadLeagueRewards(platform::at(data, "league"));
  for (int i = 0; i < 5; ++i) part<MovieClip>("league_sq" + std::to_string(i))->gotoAndStop(SQUAD_LEAGUE_FRAMES[i]);
  m_drawn = true;
}

void ArenaRewards::drawGroup(DisplayObjectContainer& group, const Value& list) {
  if (!list.is_array()) return;
  // j is the place in the list, so an entry that is no string, or has no slot, still uses up its
  // number: in ["a", 7, "b"] the last one goes to iconMc2.
  for (size_t j = 0; j < list.size() && j < MOST_SLOTS; ++j) {
    if (!list[j].is_string()) continue;
    // A reward beyond the group's slots is skipped.
    auto slot = group.getChild<DisplayObjectContainer>("iconMc" + std::to_string(j));
    if (!slot) continue;
    const std::string id = list[j].get<std::string>();
    // Set before the icon is asked for, so a new label is measured from the slot as it stands
    // before that call.
    setAmount(*slot, id);
    Tolvenhart::loadItemIcon(slot, id);
  }
}

void ArenaRewards::loadRewardIcons(const Value& rewards, std::string_view prefix) {
  if (!rewards.is_object()) return;
  for (const auto& [key, list] : rewards.items())
    if (auto group = std::dynamic_pointer_cast<DisplayObjectContainer>(childAt(groupName(prefix, key))))
      drawGroup(*group, list);
}

void ArenaRewards::loadLeagueRewards(const Value& rewards) {
  if (!rewards.is_object()) return;
  auto popup = part<DisplayObjectContainer>("leagueMC");
  int i = 0;
  for (const auto& [key, list] : rewards.items()) {
    // i counts keys whether or not the popup has a clip for them. Keys past the fifth move no
    // league frame, but their lists are still drawn if a clip bears the key, here taken as it is,
    // without groupName.
    if (i < LEAGUE_ROWS) part<MovieClip>("leagueMC.league" + std::to_string(i))->gotoAndStop(i + FIRST_LEAGUE_FRAME);
    ++i;
    if (auto group = popup->getChild<DisplayObjectContainer>(key)) drawGroup(*group, list);
  }
}

void ArenaRewards::openPopupLeague() { part("leagueMC")->setVisible(true); }

void ArenaRewards::closePopupLeague() { part("leagueMC")->setVisible(false); }

void ArenaRewards::teardown() {
  if (m_request) Network::http().cancel(m_request);
  m_request = 0;
}

}  // namespace dw

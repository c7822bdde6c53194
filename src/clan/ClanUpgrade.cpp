/*
 * Drives two popups of the clan village: one sets a building's level beside the next and asks the
 * server to raise it, the other buys a prestige boost for tokens. An upgrade runs as a chain, from
 * the button to the upgrade request and on to a fetch of the clan data, whose records are kept
 * before the popup closes. A boost is confirmed first, and its answer goes to a static handler
 * that needs only the shell and a weak hold on the village, not the popup.
 */
#include "clan/ClanUpgrade.h"

#include "Storage/Character.h"
#include "clan/ClanVillage.h"
#include "com/utils/DisplayNames.h"
#include "net/Clan.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/main.h"

namespace dw {

namespace {

// clang-format off
constexpr Screen::Part UPGRADE_PARTS[] = {
  { "mc", Screen::Clip, Screen::REQUIRED },
  { "nmc", Screen::Clip, Screen::REQUIRED },
  { "curr_level", Screen::Text, Screen::REQUIRED },
  { "curr_desc", Screen::Text, Screen::REQUIRED },
  { "next_level", Screen::Text, Screen::REQUIRED },
  { "next_desc", Screen::Text, Screen::REQUIRED },
  { "price", Screen::Text, Screen::REQUIRED },
  { "price_type", Screen::Clip, Screen::REQUIRED },
  { "btn_upgrade", Screen::Object, Screen::REQUIRED },
  { "btn_close", Screen::Object, Screen::REQUIRED },
};
constexpr Screen::Part BOOSTER_PARTS[] = {
  { "bg", Screen::Object, Screen::OPTIONAL },
  { "prestigeBoosterMC", Screen::Holder, Screen::REQUIRED },
  { "prestigeBoosterMC.btn_boost", Screen::Object, Screen::REQUIRED },
  { "prestigeBoosterMC.btn_close", Screen::Object, Screen::REQUIRED },
};
// clang-format on
DW_REGISTER_PARTS(ClanUpgrade::NAME, UPGRADE_PARTS);
DW_REGISTER_PARTS(ClanPrestigeBooster::NAME, BOOSTER_PARTS);

// The fields blanked when the upgrade popup is built and again when it is torn down.
constexpr const char* TEXTS[] = { "curr_level", "curr_desc", "next_level", "next_desc", "price" };

}  // namespace

// Rows follow the building index and columns the level from 0 to TOP_LEVEL, so EFFECTS[1][2] is
// "+60% maximum HP". The row order must match ClanVillage::BUILDINGS, whose index openBuilding
// passes to showInfo, and the first three rows must agree with ramenText and buildingScaled there.
const std::string_view ClanUpgrade::EFFECTS[4][4] = {
  { "No boosts", "+10 Stamina every 30 minutes", "+20 Stamina every 30 minutes", "+30 Stamina every 30 minutes" },
  { "No boosts", "+30% maximum HP", "+60% maximum HP", "+90% maximum HP" },
  { "No boosts", "+30% maximum CP", "+60% maximum CP", "+90% maximum CP" },
  { "No boosts", "+30% damage for all attacks", "+60% damage for all attacks", "+90% damage for all attacks" },
};

// --- the building upgrade ------------------------------------------------------------------------------------------

ClanUpgrade::ClanUpgrade(main& shell, ClanVillage& village) : ClanPopup(shell, NAME, UPGRADE_PARTS, &village) {
  if (auto clip = std::dynamic_pointer_cast<MovieClip>(art())) clip->gotoAndStop(1);
  part<MovieClip>("price_type")->gotoAndStop(1);
  for (const char* name : TEXTS) text(name, "");
  wire("btn_close", [this] { onClose(); });
  wire("btn_upgrade", [this] { upgrade(); });
}

// An unknown building leaves the popup blank, as the constructor made it, while a level out of
// range is pulled to 0 or TOP_LEVEL. The top-level branch hides parts that nothing here shows
// again and moves others from where they stand, so a popup takes one call; openBuilding makes a
// new popup each time.
void ClanUpgrade::showInfo(int building, int level) {
  if (building < 0 || building > 3) return;
  if (level < 0) level = 0;
  if (level > TOP_LEVEL) level = TOP_LEVEL;
  if (auto clip = std::dynamic_pointer_cast<MovieClip>(art())) clip->gotoAndStop(building + 1);
  if (level == TOP_LEVEL) {
    part("price_type")->setVisible(false);
    part("nmc")->setVisible(false);
    for (const char* name : { "price", "next_level", "next_desc" }) text(name, "");
    part<MovieClip>("mc")->gotoAndStop(4);
    text("curr_level", "3");
    text("curr_desc", EFFECTS[building][TOP_LEVEL]);
    // The one column stands where the two were.
    const double shift = (part("nmc")->x() - part("mc")->x()) / 2;
    // With mc at x 100 and nmc at x 300 the shift is 100, which puts the column at 200, midway
    // between the two.
    for (const char* name : { "mc", "curr_level", "curr_desc" }) part(name)->setX(part(name)->x() + shift);
    part("btn_upgrade")->setVisible(false);
    return;
  }
  // Price and kind belong to the level being bought, not the one held: from level 1 the price is
  // PRICES[2], 1000000, with price_type on frame 1, and from level 2 it is PRICES[3], 4000, on
  // frame 2. Frames count from 1, so level 1 puts mc on frame 2 and nmc on frame 3. The return
  // above keeps level + 1 inside both arrays.
  text("price", std::to_string(PRICES[level + 1]));
  part<MovieClip>("price_type")->gotoAndStop(level + 1 == TOP_LEVEL ? 2 : 1);
  part<MovieClip>("mc")->gotoAndStop(level + 1);
  part<MovieClip>("nmc")->gotoAndStop(level + 2);
  text("curr_level", std::to_string(level));
  text("curr_desc", EFFECTS[building][level]);
  text("next_level", std::to_string(level + 1));
  text("next_desc", EFFECTS[building][level + 1]);
}

// Needs upgrading_name, the server's key for the building, which openBuilding sets right after
// making the popup. The reply's content is not read; onUpgraded fetches the clan data instead.
void ClanUpgrade::upgrade() {
  serve(Clan::request(&Clan::upgradeBuilding, upgrading_name), [this](const service::Result&) { onUpgraded(); },
        { .single = true });
}

void ClanUpgrade::onUpgraded() {
  if (!village()) return;
  serve(Clan::request(&Clan::getClanData), [this](const service::Result& r) { onClanData(r); }, { .cover = false });
}

void ClanUpgrade::onClanData(const service::Result& result) {
  const Typed<clan::Records> records = clan::readClanData(result);
  // A failed read leaves the popup open with its old figures, and the player is told only when the
  // refusal has a text.
  if (!records) {
    if (!records.refusal().empty()) shell().showMessage(records.refusal());
    return;
  }
  keepRecords(*records);
  onClose();
}

void ClanUpgrade::onClose() { destroy(); }

void ClanUpgrade::teardown() {
  for (const char* name : TEXTS) text(name, "");
  ClanPopup::teardown();
}

// --- the prestige booster ------------------------------------------------------------------------------------------

ClanPrestigeBooster::ClanPrestigeBooster(main& shell, ClanVillage& village)
    : ClanPopup(shell, NAME, BOOSTER_PARTS, &village) {
  auto panel = part("prestigeBoosterMC");
  // Read before the panel is moved off to the left, since it is both the goal of the slide and the
  // place to return to when there is no tweener.
  const double home = panel->x();
  panel->setX(home - main::STAGE_WIDTH);
  if (auto* tweener = platform::Tweener::shared()) {
    platform::TweenProperty slide;
    slide.name = "x";
    slide.from = panel->x();
    slide.get = [panel] { return panel->x(); };
    slide.set = [panel](double v) { panel->setX(v); };
    slide.to = home;
    platform::TweenOptions options;
    options.ease = platform::ease::backOut;
    options.target = panel.get();
    options.owner = panel;
    // Zero stands for no slide: sliding() turns false and teardown has no ended id to kill.
    options.onComplete = guard([this] { m_slide = 0; });
    m_slide = tweener->to(SLIDE_SECONDS, { slide }, options);
  } else {
    panel->setX(home);
  }
  wire("prestigeBoosterMC.btn_close", [this] { close(); });
  wire("prestigeBoosterMC.btn_boost", [this] { boost(); });
}

// Each boost spends tokens: the player confirms it, and a press while one is under way sends nothing.
void ClanPrestigeBooster::boost() {
  if (s_boosting) return;
  confirm(CONFIRM_BOOST, [this] { sendBoost(); });
}

void ClanPrestigeBooster::sendBoost() {
  // Tested again because the confirmation can be answered after another boost has gone out;
  // boost() looked at the flag only when the button was pressed.
  if (s_boosting) return;
  s_boosting = true;
  main* shell = &this->shell();
  // The request must not keep the village alive, so the callback holds it weakly, and it captures
  // no this.
  std::weak_ptr<ClanVillage> village = this->village();
  // Not guarded by the popup: the tokens are spent whether or not it is still open when the answer comes.
  Clan::instance().boostPrestige([shell, village](const service::Result& r, const service::Error& e) {
    // Cleared before the answer is looked at, so a refusal or a failure also lets the next boost
    // through.
    s_boosting = false;
    answer(*shell, r, e, {}, [shell, village](const service::Result& boosted) { onBoost(*shell, village, boosted); });
  });
}

void ClanPrestigeBooster::onBoost(main& shell, const std::weak_ptr<ClanVillage>& village,
                                  const service::Result& result) {
  if (!service::has(result, "tokens")) return;
  struct Boost {
    int64_t tokens;
    int64_t seconds;
  };
  const Typed<Boost> got = Reply(*result).read([](Figures& f) {
    return Boost { f.get("tokens", range::tokens), f.get("prestige_boost", clan::range::seconds, 0) };
  });
  if (!got) return shell.showMessage(got.refusal());
  Character::account_tokens = static_cast<int32_t>(got->tokens);
  // lock() gives null once the village is freed, and destroyed() catches one that is closed but
  // still held elsewhere. The balance has been stored by then in either case.
  if (auto v = village.lock(); v && !v->destroyed()) {
    // Must be written before checkTimeleft, which takes the boost time from char_data. That call
    // restarts the season cycle too, so a boost also asks for the stamina when there is a season
    // time.
    v->char_data["prestige_boost"] = got->seconds;
    v->setDisplay();
    v->checkTimeleft();
  }
  shell.showMessage(Reply(*result).text("result"));
}

void ClanPrestigeBooster::close() { destroy(); }

void ClanPrestigeBooster::teardown() {
  // A slide still running would go on moving a panel that is being taken down.
  if (m_slide)
    if (auto* tweener = platform::Tweener::shared()) tweener->kill(m_slide);
  m_slide = 0;
  removeChildren();
  ClanPopup::teardown();
}

}  // namespace dw

/*
 * Runs the tower screen: it shows one floor with its pay and drops, lets the player browse floors
 * and starts the fight on the shown one. The constructor draws placeholder texts and asks for the
 * tower's state, and onData then fills in the floor counters. Browsing changes curr_floor first
 * and asks for that floor's pay afterwards, so a late answer has to be matched against the floor
 * now shown. A fight goes through a server request whose reply is checked whole, figures and
 * digest, before the shared battle state is touched. Once the battle has started, the screen
 * destroys itself.
 */
#include "village/KojimaTower.h"

#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleVars.h"
#include "Storage/Character.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "platform/crypto/Digest.h"
#include "platform/display/Event.h"
#include "platform/display/Graphics.h"
#include "platform/display/TextField.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

using namespace platform::display;

DW_REGISTER_FEATURE(KojimaTower::NAME, KojimaTower);

namespace {

// The text parts are asked for as plain objects, so art with static text still passes; writeText
// looks for a real text field later. The six drop slots are optional, and drawDrops skips a
// missing one.
constexpr Screen::Part PARTS[] = {
  { "btn_close", Screen::Object, Screen::REQUIRED },
  { "btn_Info", Screen::Object, Screen::REQUIRED },
  { "btn_Blacksmith", Screen::Object, Screen::REQUIRED },
  { "btn_next", Screen::Object, Screen::REQUIRED },
  { "btn_prev", Screen::Object, Screen::REQUIRED },
  { "btn_fight", Screen::Object, Screen::REQUIRED },
  { "txt_floor", Screen::Object, Screen::REQUIRED },
  { "pageTxt", Screen::Object, Screen::REQUIRED },
  { "txt_gold", Screen::Object, Screen::REQUIRED },
  { "txt_xp", Screen::Object, Screen::REQUIRED },
  { "dropMC", Screen::Holder, Screen::REQUIRED },
  { "dropMC.iconMC0", Screen::Holder, Screen::OPTIONAL },
  { "dropMC.iconMC1", Screen::Holder, Screen::OPTIONAL },
  { "dropMC.iconMC2", Screen::Holder, Screen::OPTIONAL },
  { "dropMC.iconMC3", Screen::Holder, Screen::OPTIONAL },
  { "dropMC.iconMC4", Screen::Holder, Screen::OPTIONAL },
  { "dropMC.iconMC5", Screen::Holder, Screen::OPTIONAL },
  { "rulesMC", Screen::Holder, Screen::REQUIRED },
  { "rulesMC.txt_Rules", Screen::Object, Screen::REQUIRED },
  { "rulesMC.btn_CloseRules", Screen::Object, Screen::REQUIRED },
};
DW_REGISTER_PARTS(KojimaTower::NAME, PARTS);
constexpr const char* SLOTS[] = { "dropMC.iconMC0", "dropMC.iconMC1", "dropMC.iconMC2",
                                  "dropMC.iconMC3", "dropMC.iconMC4", "dropMC.iconMC5" };
// drawDrops loops over SLOTS, so a change of DROP_SLOTS without a matching row here stops the
// build.
static_assert(std::size(SLOTS) == KojimaTower::DROP_SLOTS);

// Zero is allowed because it doubles as "not given": onData keeps its present max_floor or
// curr_floor then. The upper bound fits an int, so the casts in onData lose nothing.
constexpr Range FLOOR { "floor", 0, 1000000 };
// What the server may set of an enemy's stats for a floor.
constexpr Range ENEMY_HP { "enemy HP", 1, 2147483647 };
constexpr Range ENEMY_WHOLE { "enemy stat", 0, 2147483647 };
// Unlike the whole stats above, these may be negative, and onStart reads them as real numbers.
constexpr Range ENEMY_RATE { "enemy stat", -1000000, 1000000, false };
// Far more drops than the row shows; the row takes the first six.
constexpr size_t MOST_DROPS = 1000;
// Limits the list that is read; how many of them join the fight is limited separately by
// MOST_ENEMIES.
constexpr size_t MOST_ENEMY_RECORDS = 100;

// The drops are borrowed, not copied: use the pointer only while the reply being handled is alive.
struct Pay {
  int64_t floor { 0 }, gold { 0 }, xp { 0 };
  const Value* drops { nullptr };
};

// Shared by onFloor and onData, so both replies keep the same field names and ranges.
Pay readPay(Figures& f) {
  return Pay { f.get("floor", FLOOR, 0), f.get("gold", range::amount, 0), f.get("xp", range::amount, 0),
               &f.list("drops", MOST_DROPS) };
}

// Null turns into an empty string, which lets callers treat a missing id and an empty one alike.
std::string textOf(const Value& v) { return v.is_null() ? std::string() : platform::toString(v); }

}  // namespace

const std::string KojimaTower::DEFAULT_RULES =
    "<p align='center'><font face='Verdana' size='20' color='#FFFFFF'><b>KOJIMA TOWER</b></font></p>"
    "<font face='Verdana' size='14' color='#FFFFFF'><br>"
    "Climb the tower floor by floor. Each floor has a tougher enemy &#8212; defeat it to clear the floor and unlock "
    "the next.<br><br>"
    "Use Next and Prev to browse floors. You can only advance once the current floor is cleared. Lose and you stay "
    "on the same floor &#8212; just try again.<br><br>"
    "Win battles to earn Gold, XP, and one of the floor's Battle Drops. The higher you climb, the better the "
    "rewards.<br><br>"
    "Equip at least one skill before fighting, and visit the Blacksmith to gear up for tougher floors.</font>";

// The three parts are joined without separators, in this order: character "12", code "ab" and
// floor 3 hash the text "12ab3". The result must equal the "hash" field of the start reply, so any
// change to order or formatting makes onStart refuse the battle.
std::string KojimaTower::startDigest(std::string_view charId, std::string_view code, int floor) {
  return platform::crypto::sha256Hex(std::string(charId) + std::string(code) + std::to_string(floor));
}

KojimaTower::KojimaTower(main& host, const std::shared_ptr<DisplayObject>& movie)
    : Screen(host, NAME, Options { .parts = PARTS, .movie = movie, .external = true }) {
  // Beneath the whole art: a click anywhere over the tower goes no further, not to the map beneath it.
  auto catcher = std::make_shared<Sprite>();
  catcher->setName("clickCatcher");
  // With alpha 0 the fill is invisible but still gives the sprite an area that mouse clicks can
  // hit.
  catcher->graphics().beginFill(0x000000, 0);
  catcher->graphics().drawRect(-2000, -2000, 6000, 5000);
  catcher->graphics().endFill();
  art()->addChildAt(catcher, 0);
  m_catcher = catcher;
  // It captures nothing and leaves with the catcher, so it stands outside the registry (and plays no click sound).
  catcher->addEventListener(MouseEvent::CLICK, [](Event& e) { e.stopImmediatePropagation(); });

  part("rulesMC")->setVisible(false);
  if (auto rules = part<TextField>("rulesMC.txt_Rules")) rules->setHtmlText(DEFAULT_RULES);
  wire("btn_Info", [this] { part("rulesMC")->setVisible(true); });
  wire("rulesMC.btn_CloseRules", [this] { part("rulesMC")->setVisible(false); });
  wire("btn_next", [this] { next(); });
  wire("btn_prev", [this] { prev(); });
  wire("btn_fight", [this] { fight(); });
  wire("btn_Blacksmith", [this] { shell().loadPanel("Panels.Blacksmith"); });
  wire("btn_close", [this] { close(); });
  drawFloorTexts();
  // A null list hides the drop slots until onData brings the real one.
  drawDrops(nullptr);
  getData();
}

// --- browsing ----------------------------------------------------------------------------------------------------

void KojimaTower::next() {
  // The last floor ends browsing silently; an uncleared floor gives a notice. With completed_floor
  // 4, floor 4 leads on to 5, but 5 stops here until it is cleared.
  if (curr_floor >= max_floor) return;
  if (curr_floor > completed_floor) {
    shell().getNotice("You must clear Floor " + std::to_string(curr_floor) + " before advancing!");
    return;
  }
  ++curr_floor;
  drawFloorTexts();
  askFloor();
}

void KojimaTower::prev() {
  if (curr_floor <= 1) return;
  --curr_floor;
  drawFloorTexts();
  askFloor();
}

void KojimaTower::drawFloorTexts() {
  writeText("txt_floor", std::to_string(curr_floor));
  writeText("pageTxt", std::to_string(curr_floor) + " / " + std::to_string(max_floor));
}

void KojimaTower::writeText(std::string_view name, std::string_view text) {
  // Static art text is left as it is.
  if (auto field = part<TextField>(name)) field->setText(text);
}

// Redraws the whole row: with two ids, slots 0 and 1 show and the others hide. Anything but an
// array counts as an empty list. The holder is emptied before loading, or icons of the previous
// floor would stay under the new ones.
void KojimaTower::drawDrops(const Value& drops) {
  for (size_t i = 0; i < std::size(SLOTS); ++i) {
    auto slot = part<DisplayObjectContainer>(SLOTS[i]);
    if (!slot) continue;
    auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(slot->getChildByName("iconHolder"));
    if (holder) GF::removeAllChild(holder.get());
    const std::string id = drops.is_array() && i < drops.size() ? textOf(drops[i]) : std::string();
    slot->setVisible(!id.empty());
    if (!id.empty() && holder) Tolvenhart::loadItemIcon(holder, id, "icon");
  }
}

void KojimaTower::askFloor() {
  // A failure, or the answer for a floor no longer shown, leaves the shown floor's pay as it is.
  call(
      "KojimaTower.getFloor", Value::array({ curr_floor }), [this](const Reply& reply) { onFloor(reply); },
      Call { .cover = false, .refused = [](const Reply&) {} });
}

void KojimaTower::onFloor(const Reply& reply) {
  const auto got = reply.read(readPay);
  if (!got) return shell().getNotice(got.refusal());
  // Two quick clicks from floor 3 ask for 4 and then 5; the answer for 4 is dropped because 5 is
  // shown. A reply without a floor reads as 0 and is dropped as well.
  if (got->floor != curr_floor) return;
  writeText("txt_gold", std::to_string(got->gold));
  writeText("txt_xp", std::to_string(got->xp));
  drawDrops(*got->drops);
}

// --- the tower's state ---------------------------------------------------------------------------------------------

void KojimaTower::getData() {
  // A refusal says only what the server wrote, in the notice.
  call(
      "KojimaTower.getData", nullptr, [this](const Reply& reply) { onData(reply); },
      Call { .refused = [this](const Reply& reply) {
        if (reply.has("result")) shell().getNotice(reply.message());
      } });
}

// The figures are read together first, so a refused one leaves the counters, rules and texts
// unchanged.
void KojimaTower::onData(const Reply& reply) {
  struct Data {
    int64_t max { 0 }, completed { 0 };
    Pay pay;
  };
  const auto got = reply.read([](Figures& f) {
    return Data { f.get("max_floor", FLOOR, 0), f.get("completed_floor", FLOOR, 0), readPay(f) };
  });
  if (!got) return shell().getNotice(got.refusal());
  const std::string rules = reply.text("rules");
  if (!rules.empty())
    if (auto field = part<TextField>("rulesMC.txt_Rules")) field->setHtmlText(rules);
  // Zero here means no news and keeps the old value, whereas a completed_floor of 0 is taken as it
  // is: no floor cleared yet.
  if (got->max > 0) max_floor = static_cast<int>(got->max);
  completed_floor = static_cast<int>(got->completed);
  if (got->pay.floor > 0) curr_floor = static_cast<int>(got->pay.floor);
  drawFloorTexts();
  writeText("txt_gold", std::to_string(got->pay.gold));
  writeText("txt_xp", std::to_string(got->pay.xp));
  drawDrops(*got->pay.drops);
}

// --- the battle ----------------------------------------------------------------------------------------------------

void KojimaTower::fight() {
  // Cleared floors can be fought again, and so can the first uncleared one: with completed_floor
  // 4, floor 5 is accepted and 6 is refused. The check is needed besides the one in next() because
  // onData can set curr_floor directly.
  if (Character::character_skill_set.empty()) return shell().showMessage(NO_SKILL);
  if (curr_floor > completed_floor + 1) return shell().getNotice(BEYOND_FRONTIER);
  // The floor goes between char_id and the session key; a missing reply ends the start.
  call(
      "KojimaTower.startBattle", Value::array({ Character::char_id, curr_floor, Character::sessionkey }),
      [this](const Reply& reply) { onStart(reply); },
      Call { .session = Session::None, .refused = [this](const Reply& reply) {
              if (!reply.raw().is_null()) tell(reply);
            } });
}

// Works in two stages: checks that can still end the start, then changes to the battle state. Keep
// new checks above the line that sets is_kojima_tower, so that a refusal leaves the running combat
// alone.
void KojimaTower::onStart(const Reply& reply) {
  // Every enemy record's figures must stand before any of them is taken.
  const auto enemies = reply.read([](Figures& f) {
    const Value& list = f.list("enemies", MOST_ENEMY_RECORDS);
    for (const Value& record : list) {
      if (!record.is_object()) continue;
      Figures stats = f.in(record);
      // The values read here are discarded; the calls serve only to have an out-of-range figure
      // refuse the reply. The records themselves are passed on to the battle later.
      stats.get("hp", ENEMY_HP, 1);
      for (const char* key : { "cp", "agility" }) stats.get(key, ENEMY_WHOLE, 0);
      stats.get("level", range::level, 1);
      for (const char* key :
           { "accuracy", "dodge", "critical", "purify", "reactive", "combustion", "size_x", "size_y" })
        stats.real(key, ENEMY_RATE, 0);
    }
    return &list;
  });
  if (!enemies) return shell().getNotice(enemies.refusal());
  const std::string code = reply.text("code");
  Character::battle_code = code;
  // The digest uses the floor shown now, so curr_floor must still be the one sent with the
  // request.
  if (startDigest(platform::toString(Character::char_id), code, curr_floor) != reply.text("hash"))
    return shell().showMessage(BAD_HASH);
  std::vector<std::string> ids;
  Value overrides = Value::object();
  for (const Value& record : **enemies) {
    const std::string id = textOf(platform::at(record, "enemy_id"));
    if (id.empty()) continue;
    // Keyed by id: two records with the same id add two fighters, but both share the later
    // record's stats.
    overrides[id] = record;
    if (ids.size() < MOST_ENEMIES) ids.push_back(id);
  }
  // A floor without an enemy side cannot be fought: nothing starts and the tower stays.
  if (ids.empty()) return shell().getNotice(NO_ENEMIES);

  Character::is_kojima_tower = true;
  Character::kojima_floor = curr_floor;
  main& host = shell();
  // The previous battle is destroyed before its pointer is dropped, and both happen before the new
  // panel is loaded into the same place.
  if (host.combat) {
    if (auto* old = dynamic_cast<Destroyable*>(host.combat.get())) old->destroy();
    host.combat = nullptr;
  }
  host.combat = host.loadPanel("Combat.Battle", true);
  BattleManager::init(std::dynamic_pointer_cast<Battle>(host.combat), &host, BattleVars::EVENT_MATCH, reply.text("bg"));
  // After init, which empties the table, and before an enemy joins.
  BattleVars::CUSTOM_ENEMY_OVERRIDES = std::move(overrides);
  BattleManager::addPlayerToTeam("player", "char_" + platform::toString(Character::char_id));
  for (const std::string& id : ids) BattleManager::addPlayerToTeam("enemy", id);
  BattleManager::startBattle();
  // Comes last because the steps above still run inside this screen's own method.
  destroy();
}

void KojimaTower::close() {
  // The host is fetched before destroy(), so that opening the village afterwards needs nothing
  // from this screen.
  main& host = shell();
  destroy();
  host.loadExternalSwfPanel("Village2", "village2");
}

// The constructor added the catcher to the art by hand, so it is taken out by hand here, which
// also removes its click listener. The null check allows a second call.
void KojimaTower::teardown() {
  if (m_catcher) m_catcher->removeFromParent();
  m_catcher = nullptr;
}

}  // namespace dw

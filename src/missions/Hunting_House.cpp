/*
 * Shows a fixed table of hunting bosses page by page and takes the chosen one into battle. The
 * constructor wires the controls and asks the server for the hunts left; the answer fills m_hunts
 * and draws the page, which in turn selects its first boss. Selecting a boss sets m_bossNum, which
 * the fight button's request and the battle setup both read. Rows and boss details are wired in
 * two separate groups, so choosing a boss renews the details and leaves the row handlers in place.
 * Buying hunts replaces m_hunts and draws the page again.
 */
#include "missions/Hunting_House.h"

#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleVars.h"
#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "Storage/Library.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "missions/BoardValues.h"
#include "platform/display/ColorTransform.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "shell/Tolvenhart.h"
#include "shell/ToolTip.h"
#include "shell/main.h"

namespace dw {

using namespace platform::display;
using board::textOf;

DW_REGISTER_SCREEN(Hunting_House::NAME, Hunting_House);

namespace {

// clang-format off
constexpr Screen::Part PARTS[] = {
  { "boss_0", Screen::Clip },  { "boss_1", Screen::Clip },  { "boss_2", Screen::Clip },  { "boss_3", Screen::Clip },
  { "boss_4", Screen::Clip },
  { "lock_0" },  { "lock_1" },  { "lock_2" },  { "lock_3" },  { "lock_4" },
  { "pageTxt", Screen::Text },  { "btn_prev" },  { "btn_next" },
  { "txt_desc", Screen::Text },  { "txt_xp", Screen::Text },  { "txt_gold", Screen::Text },
  { "dropMC", Screen::Holder },  { "loader_0", Screen::Holder },  { "loader_1", Screen::Holder },
  { "btn_fight" },  { "btn_reset" },  { "btn_Blacksmith" },  { "btn_Recruit" },  { "btn_close" },
  { "popup", Screen::Holder },  { "popup.btn_confirm" },  { "popup.btn_close" },  { "popup.bg" },
};
// clang-format on
DW_REGISTER_PARTS(Hunting_House::NAME, PARTS);

int level() { return platform::parseInt(Character::character_lvl); }

// Empty pieces are kept, since the position of an entry is the boss number: "3,,2" gives three
// entries, the middle one empty. An empty text gives one empty entry, not an empty list.
std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    const size_t end = text.find(',', start);
    out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return out;
    start = end + 1;
  }
}

// The Tengu's two ids become "ene_84,ene_85"; a single id stays as it is.
std::string joined(const std::vector<std::string>& ids) {
  std::string out;
  for (const std::string& id : ids) out += (out.empty() ? "" : ",") + id;
  return out;
}

// "wpn_121" gives "wpn". An id without an underscore comes back whole, because find() then returns
// npos.
std::string kindOf(const std::string& dropId) { return dropId.substr(0, dropId.find('_')); }

void brightness(DisplayObject& object, bool darkened) {
  ColorTransform look;
  // A darkened row is drawn at 1 - 0.3 = 0.7 of its colour. The other case sets the factor back to
  // 1, which is needed because the same row clip serves a different boss on the next page.
  look.redMultiplier = look.greenMultiplier = look.blueMultiplier = darkened ? 1 + Hunting_House::DARKENED : 1;
  object.setColorTransform(look);
}

}  // namespace

Hunting_House::Boss Hunting_House::loadBossData(int num) {
  // The entries are filled in field order, so the two numbers before the story are gold and then
  // xp: Ginkotsu pays 4000 gold and 1491 xp. The number after the level is the frame of the rank
  // clip. The place in the table is the boss number sent to the server, so reordering the entries
  // would change which boss a number means.
  static const std::array<Boss, BOSSES> bosses = { {
      { { "ene_81" },
        "Ginkotsu",
        "mission_21",
        "10",
        4,
        { "wpn_121", "material_01", "material_02" },
        4000,
        1491,
        "A bone-white fox haunts the old quarry.\nIt feeds on the fear of lost travellers." },
      { { "ene_82" },
        "Shikigami Yanki",
        "mission_22",
        "20",
        4,
        { "wpn_123", "material_01", "material_02", "material_03" },
        5000,
        4078,
        "A paper servant whose master died long ago. It still guards the shrine gate." },
      { { "ene_83" },
        "Gedo Sessho Seki",
        "mission_83",
        "25",
        3,
        { "wpn_152", "material_01", "material_02", "material_03" },
        6000,
        6745,
        "The killing stone woke in the marsh.\nIts breath withers the reeds for a mile around." },
      { { "ene_84", "ene_85" },
        "Tengu",
        "mission_84",
        "30",
        3,
        { "wpn_120", "wpn_122", "material_01", "material_02", "material_03", "material_04" },
        7000,
        10602,
        "Two mountain goblins rule the cedar pass. They fight as one and laugh as one." },
      { { "ene_86" },
        "Byakko",
        "mission_86",
        "40",
        2,
        { "wpn_124", "material_01", "material_02", "material_03", "material_04", "material_05" },
        14000,
        17834,
        "The white tiger of the west descends with the first snow.\nNo hunter has seen it twice." },
      { { "ene_106" },
        "Ape King",
        "mission_106",
        "50",
        2,
        { "wpn_276", "material_01", "material_02", "material_03", "material_04", "material_05" },
        20000,
        48750,
        "The lord of the jungle ruins throws boulders like pebbles. His court watches from the trees." },
      { { "ene_120" },
        "Battle Turtle",
        "mission_120",
        "55",
        2,
        { "wpn_330", "material_01", "material_02", "material_03", "material_04", "material_05" },
        25000,
        58152,
        "An island walks the bay at low tide.\nIts shell has turned every blade so far." },
      { { "ene_155" },
        "Soul General Mutoh",
        "mission_155",
        "60",
        1,
        { "wpn_786", "material_03", "material_04", "material_05" },
        30000,
        68225,
        "A general who would not stay dead leads his phantom army again.\nHe asks every challenger for a name." },
  } };
  // The empty record is what hides unused rows: the second page starts at boss 5, so its fourth
  // and fifth rows ask for bosses 8 and 9.
  if (num < 0 || num >= BOSSES) return {};
  return bosses[static_cast<size_t>(num)];
}

std::string Hunting_House::dropTooltip(const std::string& dropId) {
  const std::string kind = kindOf(dropId);
  auto item = Library::getItemInfo(dropId);
  // An unknown id falls back to an empty object, so the lines below have something to read from
  // instead of a null item.
  const Value info = item ? item->toValue() : Value::object();
  auto text = [&](const char* key) { return textOf(platform::at(info, key)); };
  if (kind == "wpn")
    return text("item_name") + "\n(Weapon)\n\nLevel " + text("item_level") + "\nDamage : " + text("item_damage") +
           "\n\n" + text("item_description");
  if (kind == "material")
    return text("item_name") + "\n(Material)\n\nLevel " + text("item_level") + "\n\n" + text("item_description");
  // An id of any other kind gets an empty tooltip.
  return "";
}

// --- opening -------------------------------------------------------------------------------------------------------

Hunting_House::Hunting_House(main& shell, const Value&) : Screen(shell, NAME, PARTS) {
  part("popup")->setVisible(false);
  wire("btn_close", [this] { closePanel(); });
  wire("btn_reset", [this] { openPop(); });
  wire("btn_Blacksmith", [this] { openBlacksmith(); });
  wire("btn_Recruit", [this] { openSocial(); });
  // Eight bosses, five a page: two pages whatever the data says.
  m_pager.show(BOSSES);
  wire("btn_next", [this] { changePage(true); });
  wire("btn_prev", [this] { changePage(false); });
  // The pager hands over the number of the page's first boss, 0 or 5, and loadBasicData() counts
  // its rows from there.
  m_pager.attach(*this, { .label = part<TextField>("pageTxt"),
                          .drawn = [this] { loadBasicData(static_cast<int>(m_pager.first())); } });
  wire("popup.btn_close", [this] { closePop(); });
  wire("popup.bg", [this] { closePop(); });
  wire("popup.btn_confirm", [this] { resetTries(); });
  m_tooltip = ToolTip::getInstance();
  // Comes last because the answer draws the rows and selects a boss, which relies on the pager and
  // the tooltip set up above.
  getData();
}

// The hunting house's calls give their own arguments (the session key first but for the hunt's start) and read
// every outcome themselves.
void Hunting_House::send(std::string service, Value args, void (Hunting_House::*handler)(const Value&)) {
  // One function serves both as the answer and as the refusal callback, so each handler has to
  // test the status itself before it reads any data.
  auto answered = [this, handler](const Reply& reply) { (this->*handler)(reply.raw()); };
  // The session is None because the callers already put the session key into the arguments.
  call(std::move(service), std::move(args), answered, Call { .session = Session::None, .refused = answered });
}

void Hunting_House::getData() {
  send("HuntingHouse.getData", Value::array({ Character::sessionkey, Character::char_id }),
       &Hunting_House::dataResponse);
}

void Hunting_House::dataResponse(const Value& reply) {
  const Reply r(reply);
  // After a refusal m_hunts keeps what it held and the page is not drawn.
  if (!r.ok()) return shell().getError(r["error_code"]);
  m_hunts = split(r.text("data"));
  m_pager.draw();
}

// A boss the list has no entry for counts no hunts left.
int Hunting_House::huntsLeft(int boss) const {
  return boss >= 0 && boss < static_cast<int>(m_hunts.size()) ? platform::parseInt(m_hunts[static_cast<size_t>(boss)])
                                                              : 0;
}

// --- the rows ------------------------------------------------------------------------------------------------------

void Hunting_House::loadBasicData(int first) {
  // A fresh group replaces the handlers of the page drawn before; without it a mask would answer
  // for both pages.
  Wiring& wiring = m_wirings.fresh("rows");
  for (int k = 0; k < ROWS; ++k) {
    const int b = first + k;
    const std::string name = "boss_" + std::to_string(k);
    auto row = part<MovieClip>(name);
    auto lock = part("lock_" + std::to_string(k));
    auto mask = row->getChild<Sprite>("clickmask");
    // Done for each row up front, since empty and locked rows leave the loop before their mask is
    // wired.
    if (mask) mask->setButtonMode(false);
    const Boss boss = loadBossData(b);
    if (boss.id.empty()) {
      row->setVisible(false);
      lock->setVisible(false);
      continue;
    }
    row->setVisible(true);
    // Clears a selected mark (frame 3) left by the page before.
    row->gotoAndStop(1);
    if (auto t = row->getChild<TextField>("txt_name")) t->setText(boss.name);
    if (auto t = row->getChild<TextField>("txt_lvl")) t->setText(boss.lvl);
    if (auto t = row->getChild<TextField>("txt_attempt")) t->setText("x" + std::to_string(huntsLeft(b)));
    if (auto rank = row->getChild<MovieClip>("rankMC")) rank->gotoAndStop(boss.rank);
    // The level alone decides the lock. At level 25 the bosses of level 10, 20 and 25 are open and
    // the Tengu at 30 is locked.
    const bool open = level() >= platform::parseInt(boss.lvl);
    lock->setVisible(!open);
    // A row is dimmed for either reason, but only a locked one stays without handlers. An open
    // boss with no hunts left can still be chosen to read its story and drops.
    brightness(*row, !open || huntsLeft(b) <= 0);
    if (!open || !mask) continue;
    // The handlers hang on a child of the row, so a shared pointer in them would let the row keep
    // itself alive.
    std::weak_ptr<MovieClip> weak = row;
    wiring.wire(
        mask,
        [weak] {
          // Frame 3 marks the selected row, and the hover frames must not overwrite it; the
          // roll-out handler makes the same test.
          if (auto r = weak.lock(); r && r->currentFrame() != 3) r->gotoAndStop(2);
        },
        MouseEvent::ROLL_OVER);
    wiring.wire(
        mask,
        [weak] {
          if (auto r = weak.lock(); r && r->currentFrame() != 3) r->gotoAndStop(1);
        },
        MouseEvent::ROLL_OUT);
    // Passes the row and not the boss number, as bossClick() adds the first boss of the page
    // itself.
    wiring.wire(mask, [this, k] { bossClick(k); });
  }
  selectBoss(first);
  // selectBoss() does not touch the rows, so the first one is marked here, after the loop has put
  // the rows it shows back to frame 1.
  part<MovieClip>("boss_0")->gotoAndStop(3);
}

void Hunting_House::bossClick(int row) {
  // All rows go back to idle first, so that just one carries the selected frame.
  for (int k = 0; k < ROWS; ++k) part<MovieClip>("boss_" + std::to_string(k))->gotoAndStop(1);
  part<MovieClip>("boss_" + std::to_string(row))->gotoAndStop(3);
  // The second row of the second page is boss 5 + 1 = 6, the Battle Turtle.
  selectBoss(static_cast<int>(m_pager.first()) + row);
}

void Hunting_House::selectBoss(int b) {
  const Boss boss = loadBossData(b);
  // The choice is kept twice: as ids and number on Character, and in m_bossNum, which this
  // screen's own calls use.
  Character::hunting_house_boss_id = joined(boss.id);
  Character::hunting_house_boss_num = b;
  m_bossNum = b;
  part<TextField>("txt_desc")->setText(boss.desc);
  part<TextField>("txt_xp")->setText(std::to_string(boss.xp));
  part<TextField>("txt_gold")->setText(std::to_string(boss.gold));

  // The boss chosen wires its fight button and drops anew.
  Wiring& wiring = m_wirings.fresh("boss");
  auto fight = part("btn_fight");
  // With no hunts left the button is hidden and also left unwired.
  fight->setVisible(huntsLeft(b) > 0);
  if (fight->visible()) wiring.wire(fight, [this] { startBattle(); });

  // A boss may have one portrait or two, so both loaders are emptied; otherwise the Tengu's second
  // portrait would stay beside the next boss.
  for (const char* holder : { "loader_0", "loader_1" }) GF::removeAllChild(part(holder).get());
  auto drops = part<DisplayObjectContainer>("dropMC");
  // All six slots are hidden and emptied before any is filled. Going from the Tengu with six drops
  // to Ginkotsu with three would otherwise leave three old icons on view.
  for (int k = 0; k < DROP_SLOTS; ++k) {
    auto slot = drops->getChild<DisplayObjectContainer>("iconMC" + std::to_string(k));
    if (!slot) continue;
    slot->setVisible(false);
    if (auto holder = slot->getChildByName("iconHolder")) GF::removeAllChild(holder.get());
  }
  m_rewards = boss.rewards;
  // The slot count caps the loop; the longest lists in the table have exactly six drops.
  for (size_t k = 0; k < boss.rewards.size() && k < DROP_SLOTS; ++k) {
    auto slot = drops->getChild<DisplayObjectContainer>("iconMC" + std::to_string(k));
    if (!slot) continue;
    // A copy of its own for the handler below, which outlives the local boss record.
    const std::string drop = boss.rewards[k];
    slot->setVisible(true);
    wiring.wire(
        slot,
        [this, drop] {
          // Adding the tooltip to the stage at each hover puts it above everything else there, and
          // its text is built only when it is needed.
          if (auto stage = shell().stage()) stage->addChild(m_tooltip);
          m_tooltip->setFollowMouse(true);
          m_tooltip->fixedWidth(350);
          m_tooltip->multiLine(true);
          m_tooltip->show(dropTooltip(drop));
        },
        MouseEvent::ROLL_OVER);
    wiring.wire(
        slot, [this] { m_tooltip->hide(); }, MouseEvent::ROLL_OUT);
    // The kind of the drop picks the icon folder: "wpn_121" loads from "items" and everything else
    // from "materials".
    Tolvenhart::loadIconSWF(kindOf(drop) == "wpn" ? "items" : "materials", drop, slot);
  }
  // There are two loaders, so a third enemy id would get no portrait.
  for (size_t j = 0; j < boss.id.size() && j < 2; ++j)
    Tolvenhart::loadIconSWF("enemy", boss.id[j], part<DisplayObjectContainer>("loader_" + std::to_string(j)),
                            "StatichuntingHouse");
}

void Hunting_House::changePage(bool next) { m_pager.step(next); }

// --- buying hunts --------------------------------------------------------------------------------------------------

void Hunting_House::openPop() { part("popup")->setVisible(true); }
void Hunting_House::closePop() { part("popup")->setVisible(false); }

void Hunting_House::resetTries() {
  send("HuntingHouse.buyTries", Value::array({ Character::sessionkey, Character::char_id }),
       &Hunting_House::buyResponse);
}

void Hunting_House::buyResponse(const Value& reply) {
  // The popup closes whatever the answer is, before any notice or error comes up.
  closePop();
  const Reply r(reply);
  if (r.ok()) {
    // The local balance follows the purchase only after the server has agreed: 120 tokens become
    // 70.
    Character::account_tokens = Character::account_tokens.get() - RESET_PRICE;
    m_hunts = split(r.text("data"));
    // Drawing the page again also selects its first boss, so an earlier choice further down the
    // page is lost.
    m_pager.draw();
  } else if (r.is(2)) {
    shell().getNotice(TOO_FEW_TOKENS);
  } else {
    shell().getError(r["error_code"]);
  }
}

// --- a hunt --------------------------------------------------------------------------------------------------------

void Hunting_House::startBattle() {
  // Below level 10 the click does nothing and no request is sent.
  if (level() < MIN_LEVEL) return;
  // Here the character comes first and the session key last, unlike the other two calls.
  send("HuntingHouse.startHunting", Value::array({ Character::char_id, m_bossNum, Character::sessionkey }),
       &Hunting_House::onStartHuntingAmf);
}

// The hunt is fought by the PvE battle screen: its teams from battle_characters and battle_enemies, its background
// from the boss's, its code from the server.
void Hunting_House::onStartHuntingAmf(const Value& reply) {
  main& m = shell();
  const Reply r(reply);
  // A reply without a status counts as 0, which passes the next test and is left to r.ok().
  const double status = r.status().value_or(0);
  // A status above 1 carries a message for the player and has to be caught before the general
  // error, which reads a different field.
  if (status > 1) return m.showMessage(r.message());
  if (!r.ok()) return m.getError(r["error"]);
  // Holds this screen until the method ends, in case loading the battle panel lets go of it.
  auto keep = shared_from_this();
  const Boss boss = loadBossData(m_bossNum);
  Character::mission_id = boss.msn_bg;
  Character::is_christmas_event = false;
  Character::battle_code = r.text("code");
  // A list with one member: the player hunts without companions.
  Character::battle_characters = { "char_" + textOf(Character::char_id) };
  Character::battle_enemies.clear();
  for (const std::string& id : boss.id) Character::battle_enemies.push_back(id);
  Character::is_hunting_house = false;
  // Stored in the shell first, since the next call casts m.combat to a Battle.
  m.combat = m.loadPanel("Combat.Battle", true);
  BattleManager::init(std::dynamic_pointer_cast<Battle>(m.combat), &m, BattleVars::MISSION_MATCH, boss.msn_bg,
                      "BattleBG");
  for (const std::string& id : Character::battle_characters) BattleManager::addPlayerToTeam("player", id);
  // The Tengu puts two enemies on the field, ene_84 and ene_85. Both teams have to be in before
  // startBattle().
  for (const std::string& id : boss.id) BattleManager::addPlayerToTeam("enemy", id);
  BattleManager::startBattle();
}

// --- forge, friends, closing ---------------------------------------------------------------------------------------

void Hunting_House::openBlacksmith() { shell().loadPanel("Panels.Blacksmith"); }
void Hunting_House::openSocial() { shell().loadExternalSwfPanel("Social", "Social"); }

void Hunting_House::teardown() {
  // The icons are cleared while the drop slots can still be reached through this screen; removing
  // the children at the end detaches them.
  if (auto drops = part<DisplayObjectContainer>("dropMC"))
    for (int k = 0; k < DROP_SLOTS; ++k)
      if (auto slot = drops->getChild<DisplayObjectContainer>("iconMC" + std::to_string(k)))
        if (auto holder = slot->getChildByName("iconHolder")) GF::removeAllChild(holder.get());
  // The tooltip sits on the stage and not under this screen, so removing the children would not
  // take it off the view.
  if (m_tooltip) m_tooltip->hide();
  m_tooltip = nullptr;
  GF::removeAllChild(this);
}

}  // namespace dw

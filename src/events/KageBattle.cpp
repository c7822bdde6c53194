/*
 * Lets the player pick a kage, draws one of its enemy lineups at random, shows the enemies'
 * figures and starts the battle or refills stamina. The opening state arrives through getData, and
 * onState then builds the pickers, chooses a kage and draws the panel. m_state, m_pick and
 * m_lineup are shared by the drawing and the start request, so they have to agree. Figures load in
 * the background, and m_loadGen tells those of the current choice from older ones. A good start
 * reply destroys this screen before the battle is set up.
 */
#include "events/KageBattle.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleVars.h"
#include "Managers/AssetsLoader.h"
#include "Managers/REVAD.h"
#include "Managers/StatManager.h"
#include "Storage/Character.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/LabelText.h"
#include "events/BossEvent.h"
#include "events/KageMenu.h"
#include "platform/display/Graphics.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/log/Log.h"
#include "shell/main.h"

namespace dw {

using namespace platform::display;
using kage::child;

DW_REGISTER_FEATURE(KageBattle::NAME, KageBattle);

namespace {

// Of the slots just slot_0 and slot_4 are listed; drawSlots finds the slots by name and skips one
// the panel lacks.
constexpr Screen::Part PARTS[] = {
  { "titleTxt", Screen::Text },      { "storyTxt", Screen::Text },     { "staminaTxt", Screen::Text },
  { "staminaFill", Screen::Object }, { "refillTxt", Screen::Text },    { "tokenTxt", Screen::Text },
  { "btn_battle", Screen::Object },  { "btn_refill", Screen::Object }, { "btn_tokens", Screen::Object },
  { "btn_close", Screen::Object },   { "bossHolder", Screen::Holder }, { "slot_0", Screen::Holder },
  { "slot_4", Screen::Holder },
};
DW_REGISTER_PARTS_UNDER(KageBattle::NAME, "panelMC", PARTS);

// Indexed by essence number in the same order as COLORS. The lookups below test against a literal
// 5, so both tables and that bound have to change together.
constexpr std::string_view KANJI[] = { "\xE7\x81\xAB", "\xE5\x9C\x9F", "\xE9\x9B\xB7", "\xE6\xB0\xB4", "\xE9\xA2\xA8" };
constexpr std::string_view SHADOW = "\xE5\xBD\xB1";
constexpr uint32_t COLORS[] = { 0xFF6E1E, 0xF5BE3C, 0xB978FF, 0x46BEFF, 0x6EDC5A };
constexpr uint32_t NAME_COLOR = 0xE6E6E6, PICKED_NAME_COLOR = 0xFFE678;
// More enemies than any battle side holds: a reply naming more is no battle.
constexpr size_t MOST_ENEMIES = 20;

// A text the screen makes: Verdana, bold, centred in a box 150 wide from -75, not selectable, with a dark glow.
std::shared_ptr<TextField> label(std::string_view text, double size, uint32_t color) {
  auto field = labelText({ .font = "Verdana", .size = size, .color = color, .bold = true, .align = TextAlign::Center });
  field->setWidth(150);
  field->setHeight(size + 16);
  field->setX(-75);
  field->setText(text);
  field->setFilters({ GlowFilter { .color = 0x14051A, .blurX = 4, .blurY = 4, .strength = 10 } });
  return field;
}

// When KageBattle::random is set it supplies the draw, which makes the lineup choice repeatable.
// Otherwise one engine, seeded at its first use, serves all later draws.
double draw01() {
  if (KageBattle::random) return KageBattle::random();
  static std::mt19937 engine { std::random_device {}() };
  return std::uniform_real_distribution<double>(0, 1)(engine);
}

GlowFilter goldGlow(double alpha, double blur, double strength) {
  GlowFilter glow;
  glow.color = KageBattle::GOLD;
  glow.alpha = alpha;
  glow.blurX = glow.blurY = blur;
  glow.strength = strength;
  return glow;
}

}  // namespace

// A missing essence counts as 0 and gets the first sign; SHADOW is for numbers outside 0 to 4.
// elementColor follows the same rule with GOLD.
std::string_view KageBattle::elementKanji(std::optional<int64_t> essence) {
  const int64_t e = essence.value_or(0);
  return e >= 0 && e < 5 ? KANJI[e] : SHADOW;
}

uint32_t KageBattle::elementColor(std::optional<int64_t> essence) {
  const int64_t e = essence.value_or(0);
  return e >= 0 && e < 5 ? COLORS[e] : GOLD;
}

// A kage without an enabled flag counts as enabled. The lineup test matters to choose, which
// indexes the lineups without checking again.
bool KageBattle::canFight(const kage::State& state, int i) {
  const kage::Kage* k = state.kageAt(i);
  return k && k->enabled.value_or(true) && !k->lineups.empty();
}

// The more enemies, the smaller each one: one gives a divisor of 1.0 and the full height, two give
// 1.35, three 1.7. The floor of 1.0 keeps an empty row (0.65) from exceeding the full height.
double KageBattle::targetHeight(size_t n) { return ENEMY_HEIGHT / std::max(1.0, 0.35 * static_cast<double>(n) + 0.65); }

// Tries the sources in order: a StaticFullBody child, the movie's class of that name, a child
// named after the enemy, and last the root's first child. Null means there is nothing to show, and
// onFigure then drops the enemy.
DisplayObjectPtr KageBattle::enemyArt(const DisplayObjectPtr& root, std::string_view enemyId,
                                      const platform::movie::Movie* movie) {
  if (!root) return nullptr;
  if (auto full = child(root, "StaticFullBody")) return full;
  if (movie && movie->hasClass("StaticFullBody"))
    if (auto made = movie->make("StaticFullBody")) return made;
  if (auto named = child(root, enemyId)) return named;
  auto* holder = dynamic_cast<DisplayObjectContainer*>(root.get());
  if (!holder || holder->numChildren() == 0) return nullptr;
  DisplayObjectPtr first = holder->getChildAt(0);
  if (auto hit = child(first, "hitAreaMc")) hit->setVisible(false);
  if (auto clip = std::dynamic_pointer_cast<MovieClip>(first)) {
    const auto& labels = clip->currentLabels();
    // The clip is moved only if it has a "standby" label; without one it stays on its present
    // frame.
    if (std::any_of(labels.begin(), labels.end(), [](const FrameLabel& l) { return l.name == "standby"; }))
      clip->gotoAndStop(std::string_view("standby"));
  }
  return first;
}

// Joined without separators, so the order and the text form of each piece decide the digest.
// battle sends the same stats and agility beside it, and the two must not drift apart.
std::string KageBattle::digestInput(std::string_view charId, std::string_view enemyId, std::string_view stats,
                                    double agility) {
  return std::string(charId) + std::string(enemyId) + std::string(stats) + bossevent::figureText(agility);
}

// Works in two passes: the first scales the figures and sums their widths, the second sets them
// side by side from half that width left of the origin. Empty places are skipped but still count
// towards the target height, so figures keep their size while others are loading.
void KageBattle::layoutRow(const std::vector<DisplayObjectPtr>& figures) {
  const double height = targetHeight(figures.size());
  double width = 0;
  for (size_t place = 0; place < figures.size(); ++place) {
    const DisplayObjectPtr& f = figures[place];
    if (!f) continue;
    f->setScale(1);
    const Rectangle box = f->getBounds(f.get());
    // The scale stops at 3: for a target of 200, a figure 100 high is doubled, while one 40 high
    // gets 3 instead of 5. The floor of 1 on the box height avoids dividing by zero.
    const double s = std::min(3.0, height / std::max(1.0, box.height));
    f->setScale(s);
    width += box.width * s + (place > 0 ? ENEMY_GAP : 0);
  }
  double x = -width / 2;
  for (const DisplayObjectPtr& f : figures) {
    if (!f) continue;
    const Rectangle box = f->getBounds(f.get());
    const double s = f->scaleX();
    // A figure's origin need not be its left edge, so the box offset is taken out: with x -100,
    // box.x -50 and scale 2 the figure goes to 0 and its left edge lands on -100.
    f->setX(x - box.x * s);
    // Puts the bottom of each box on y 0, so figures of different heights share one ground line.
    f->setY(-(box.y + box.height) * s);
    x += box.width * s + ENEMY_GAP;
  }
}

KageBattle::KageBattle(main& host, const std::shared_ptr<DisplayObject>& movie)
    : KageScreen(host, NAME, movie, PARTS, "panelMC"), m_panel(childAt("")) {
  // Without an assets service m_queue stays null; requestFigures then returns at once and the
  // screen works without enemy pictures.
  if (auto* assets = host.platformServices().assets) {
    m_queue = assets->createUniqueQueue(QUEUE_CONNECTIONS, "kageEnemies");
    m_queue->addListener(platform::LoaderEventKind::ItemComplete, guard([this](const platform::LoaderEvent& e) {
                           if (e.item) onFigure(e.item->key);
                         }));
    m_queue->addListener(platform::LoaderEventKind::Error, guard([this](const platform::LoaderEvent& e) {
                           if (!e.item) return;
                           for (const auto& [key, asked] : m_asked)
                             if (key == e.item->key)
                               platform::Log::debug("[KAGE] enemy " + asked.id + " failed to load");
                         }));
  }
  getData();
}

// Gives null for an index outside the pickers built so far.
DisplayObjectPtr KageBattle::picker(int i) const {
  return i >= 0 && static_cast<size_t>(i) < m_pickers.size() ? m_pickers[static_cast<size_t>(i)] : nullptr;
}

// --- opening -----------------------------------------------------------------------------------------------------------

// What cannot show the battles leads back to the menu.
void KageBattle::getData() {
  getFollowedState([this] { onState(); }, [this] { back(); });
}

void KageBattle::onState() {
  // The last pick is taken up again if it can still fight; otherwise the state's own kage is used.
  const int first = canFight(*m_state, lastPick) ? lastPick : static_cast<int>(m_state->kage);
  buildPickers();
  // Set before choose, which returns without touching it when this kage cannot fight; draw then
  // still has a pick to show.
  m_pick = first;
  // Passed as no click, since a click on the kage already in m_pick is ignored. It also leaves the
  // drawing to the single draw below.
  choose(first, false);
  draw();
}

// --- the pickers and the lineup ----------------------------------------------------------------------------------------

void KageBattle::buildPickers() {
  auto* panel = dynamic_cast<DisplayObjectContainer*>(m_panel.get());
  // The pickers are built once; later changes of state or choice restyle them through drawPickers.
  if (!panel || !m_pickers.empty()) return;
  for (size_t i = 0; i < m_state->kages.size() && i < kage::KAGES; ++i) {
    const kage::Kage& k = m_state->kages[i];
    auto button = std::make_shared<Sprite>();
    button->setName("kagePick_" + std::to_string(i));
    // Centres the picker in its step: the first sits half a step from PICK_X0, the third two and a
    // half.
    button->setX(PICK_X0 + PICK_STEP * (static_cast<double>(i) + 0.5));
    button->setY(PICK_Y);
    button->setButtonMode(true);
    // Clicks on the face, ring or name then count as clicks on the button itself.
    button->setMouseChildren(false);
    auto fill = std::make_shared<Sprite>();
    fill->setName("fill");
    button->addChild(fill);
    // Face art found on the panel is moved into the button, at its origin; a kage without any gets
    // its element's sign. The order of adding keeps the fill beneath the face and the ring and
    // name above it.
    if (auto face = child(m_panel, "face_" + std::to_string(i))) {
      face->setX(0);
      face->setY(0);
      button->addChild(face);
    } else {
      auto kanji = label(elementKanji(k.essence), 46, 0xFFFFFF);
      kanji->setY(-34);
      button->addChild(kanji);
    }
    auto ring = std::make_shared<Sprite>();
    ring->setName("ring");
    button->addChild(ring);
    // Shows the name up to its first space; a name without a space is kept whole.
    auto name = label(k.name.substr(0, k.name.find(' ')), 18, NAME_COLOR);
    name->setName("name");
    name->setY(62);
    button->addChild(name);
    // A kage that cannot be fought is hidden but still gets its button, so an index into m_pickers
    // is also the kage's index in the state.
    button->setVisible(canFight(*m_state, static_cast<int>(i)));
    const int index = static_cast<int>(i);
    wire(button, [this, index] { choose(index, true); });
    panel->addChild(button);
    m_pickers.push_back(button);
  }
}

// Relies on the child names given in buildPickers to find the fill, the ring and the name.
void KageBattle::drawPickers() {
  for (size_t i = 0; i < m_pickers.size(); ++i) {
    auto* button = dynamic_cast<Sprite*>(m_pickers[i].get());
    const kage::Kage& k = m_state->kages[i];
    const bool picked = static_cast<int>(i) == m_pick;
    const uint32_t color = elementColor(k.essence);
    if (auto fill = std::dynamic_pointer_cast<Sprite>(button->getChildByName("fill"))) {
      // Without the clear, each redraw would lay another translucent circle over the last and the
      // fill would darken.
      fill->graphics().clear();
      fill->graphics().beginFill(color, 0.35);
      fill->graphics().drawCircle(0, 0, 52);
      fill->graphics().endFill();
    }
    if (auto ring = std::dynamic_pointer_cast<Sprite>(button->getChildByName("ring"))) {
      ring->graphics().clear();
      ring->graphics().lineStyle(8, picked ? GOLD : color);
      ring->graphics().drawCircle(0, 0, 48);
    }
    button->setScale(picked ? 1.17 : 1);
    button->setAlpha(picked ? 1 : 0.8);
    if (picked)
      button->setFilters({ goldGlow(0.9, 24, 2) });
    else
      button->setFilters({});
    if (auto name = std::dynamic_pointer_cast<TextField>(button->getChildByName("name")))
      name->setTextColor(picked ? PICKED_NAME_COLOR : NAME_COLOR);
  }
}

void KageBattle::choose(int i, bool click) {
  if (!m_state || !canFight(*m_state, i)) return;
  // Clicking the picked kage again does nothing, so it cannot be used to draw another lineup.
  if (click && i == m_pick) return;
  m_pick = lastPick = i;
  const auto& lineups = m_state->kages[static_cast<size_t>(i)].lineups;
  // Holds the draw just below 1, so the floor stays inside the list: with four lineups 0.6 gives
  // 2, and a draw of exactly 1 gives 3 rather than 4.
  const double r = std::clamp(draw01(), 0.0, std::nextafter(1.0, 0.0));
  m_lineup = static_cast<int>(std::floor(r * static_cast<double>(lineups.size())));
  // Figures still loading for the previous choice carry the old number, and onFigure drops them
  // when they arrive.
  ++m_loadGen;
  if (auto holder = part<DisplayObjectContainer>("bossHolder")) GF::removeAllChild(holder.get());
  // One empty place per enemy, since figures may arrive in any order and each has to find its own
  // place.
  m_figures.assign(lineups[static_cast<size_t>(m_lineup)].size(), nullptr);
  requestFigures();
  if (click) draw();
}

void KageBattle::requestFigures() {
  if (!m_queue || m_lineup < 0) return;
  const auto& ids = m_state->kages[static_cast<size_t>(m_pick)].lineups[static_cast<size_t>(m_lineup)];
  for (size_t place = 0; place < ids.size(); ++place) {
    // An id that names no movie is logged and its place stays empty; the rest of the lineup still
    // loads.
    if (!AssetsLoader::isMovieId(ids[place])) {
      platform::Log::debug("[KAGE] enemy " + ids[place] + " names no movie");
      continue;
    }
    platform::LoadOptions options;
    // The serial makes each request's key its own, so the same enemy twice in a lineup, or asked
    // for again after a new pick, is kept apart.
    options.key = "kage_" + std::to_string(++m_serial);
    // Noted before the item is queued, so its completion can find the entry by key.
    m_asked.push_back({ options.key, Asked { m_loadGen, place, ids[place] } });
    m_queue->add("enemy/" + ids[place] + std::string(AssetsLoader::MOVIE_EXTENSION), options);
  }
  m_queue->start();
}

void KageBattle::onFigure(const std::string& key) {
  auto it = std::find_if(m_asked.begin(), m_asked.end(), [&](const auto& a) { return a.first == key; });
  if (it == m_asked.end() || !m_queue) return;
  // Copied because the erase below invalidates the iterator.
  const Asked asked = it->second;
  m_asked.erase(it);
  const std::string bytes = m_queue->takeContent(key);
  m_queue->remove(key);
  auto loaded = platform::movie::Movie::load(bytes);
  DisplayObjectPtr figure = loaded ? enemyArt(loaded.movie->makeRoot(), asked.id, loaded.movie.get()) : nullptr;
  // A figure is dropped when its art could not be made, when another choice has been made since
  // the request, or when its place no longer exists.
  if (!figure || asked.generation != m_loadGen || asked.place >= m_figures.size()) {
    platform::Log::debug("[KAGE] enemy " + asked.id + " dropped");
    return;
  }
  GF::stopAll(figure.get());
  m_figures[asked.place] = figure;
  if (auto holder = part<DisplayObjectContainer>("bossHolder")) holder->addChild(figure);
  platform::Log::debug("[KAGE] enemy " + asked.id + " placed at " + std::to_string(asked.place));
  // The whole row is laid out again at each arrival, as every new figure widens it and shifts the
  // others.
  layoutRow(m_figures);
}

// --- drawing -----------------------------------------------------------------------------------------------------------

void KageBattle::draw() {
  if (!m_state) return;
  const kage::State& s = *m_state;
  const kage::Kage* picked = s.kageAt(m_pick);
  text(m_panel, "titleTxt", picked && !picked->name.empty() ? picked->name : std::string(kage::TITLE));
  text(m_panel, "storyTxt", s.battle_story);
  // At least 1, so the fill below does not divide by zero.
  const int64_t full = std::max<int64_t>(1, s.stamina_max);
  text(m_panel, "staminaTxt", std::to_string(s.stamina) + "/" + std::to_string(full));
  // 30 of 120 gives a quarter of the bar; an empty bar keeps a sliver of 0.001, and stamina above
  // the maximum stops at the full width.
  part("staminaFill")->setScaleX(std::clamp(static_cast<double>(s.stamina) / static_cast<double>(full), 0.001, 1.0));
  text(m_panel, "refillTxt", "T " + std::to_string(s.refill_cost));
  text(m_panel, "tokenTxt", s.tokens ? std::to_string(*s.tokens) : std::string());
  drawSlots();
  drawPickers();
  // Needs the battle's cost but no less than 1 stamina, even if the cost is 0, and a drawn lineup.
  // battle itself checks the lineup but not the stamina, so this condition is what holds the
  // button back.
  kage::button(
      shell(), events(), part("btn_battle"), [this] { battle(); },
      s.stamina >= std::max<int64_t>(1, s.battle_cost) && m_lineup >= 0);
  kage::button(
      shell(), events(), part("btn_refill"), [this] { askRefill(); }, s.stamina < full);
  kage::button(
      shell(), events(), part("btn_tokens"), [this] { shell().loadPanel("Panels.Recharge"); }, true);
  kage::button(
      shell(), events(), part("btn_close"), [this] { back(); }, true);
}

void KageBattle::drawSlots() {
  const kage::State& s = *m_state;
  const kage::Kage* picked = s.kageAt(m_pick);
  const int64_t pickedEssence = picked ? picked->essence.value_or(0) : -1;
  for (int slot = 0; slot < kage::ESSENCES; ++slot) {
    auto box = child(m_panel, "slot_" + std::to_string(slot));
    if (!box) continue;
    const kage::Kage* k = s.kageAt(slot);
    // A slot shows the essence of the kage at its index, or the essence of its own number when
    // that kage is missing or names none.
    const int64_t e = k && k->essence ? *k->essence : slot;
    const bool known = e >= 0 && e < kage::ESSENCES;
    const std::string id = known ? s.essences[static_cast<size_t>(e)] : std::string();
    // An essence out of range or without an id hides the slot; the rest of its drawing is then
    // skipped.
    box->setVisible(!id.empty());
    if (id.empty()) continue;
    icon(child(box, "holder"), id);
    text(box, "txt", "x" + std::to_string(s.owned[static_cast<size_t>(e)]));
    if (picked && e == pickedEssence)
      box->setFilters({ goldGlow(1, 18, 3) });
    else
      box->setFilters({});
  }
}

// --- the battle --------------------------------------------------------------------------------------------------------

void KageBattle::battle() {
  if (!m_state || m_lineup < 0) return;
  const auto& ids = m_state->kages[static_cast<size_t>(m_pick)].lineups[static_cast<size_t>(m_lineup)];
  if (ids.empty()) return;
  // The stats and the digest cover the lineup's first enemy; the others are named to the server
  // just by the lineup's index.
  const std::string& enemyId = ids.front();
  const double agility = platform::toNumber(StatManager::calculate_stats_with_data("agility"));
  const std::string stats = bossevent::enemyStatsText(enemyId);
  const std::string digest =
      REVAD::battleHash(digestInput(Character::textOf(Character::char_id), enemyId, stats, agility));
  // The lineup goes first and the kage last; both are indexes into the state, not ids.
  send("startBattle", Value::array({ m_lineup, agility, stats, digest, m_pick }),
       [this](const Reply& reply) { onStart(reply); });
}

void KageBattle::onStart(const Reply& reply) {
  const auto enemies = reply.read([](Figures& f) {
    std::vector<std::string> ids;
    // Null and empty ids are left out, so a list made up of them counts as no enemies and the
    // screen stays open with a message.
    for (const Value& id : f.list("enemies", MOST_ENEMIES))
      if (!id.is_null() && !platform::toString(id).empty()) ids.push_back(platform::toString(id));
    return ids;
  });
  if (!enemies) return shell().showMessage(enemies.refusal());
  if (enemies->empty()) return shell().showMessage(NO_ENEMIES);
  // These Character fields carry the fight past this screen's end, so they are filled before it is
  // destroyed. Both entries of ext_event_panel name this screen.
  Character::christmas_boss_num = 0;
  Character::christmas_boss_id = enemies->front();
  Character::battle_code = reply.text("code");
  Character::mission_id = reply.text("background");
  Character::ext_event_service = std::string(kage::SERVICE);
  Character::ext_event_panel = std::array<std::string, 2> { std::string(NAME), std::string(NAME) };
  // The shell is taken before destroy, and what follows works on it and on locals rather than on
  // the screen's members.
  main& host = shell();
  destroy();
  host.combat = host.loadPanel("Combat.Battle", true);
  // The order matters: the battle panel is loaded so that init can be given it, both teams are
  // filled after init, and startBattle comes last.
  BattleManager::init(std::dynamic_pointer_cast<Battle>(host.combat), &host, BattleVars::EVENT_MATCH,
                      Character::mission_id);
  BattleManager::addPlayerToTeam("player", "char_" + Character::textOf(Character::char_id));
  for (const std::string& id : *enemies) BattleManager::addPlayerToTeam("enemy", id);
  BattleManager::startBattle();
}

// --- the refill --------------------------------------------------------------------------------------------------------

void KageBattle::askRefill() {
  if (!m_state) return;
  confirm("Refill your stamina to full for " + std::to_string(m_state->refill_cost) + " tokens?", [this] { refill(); });
}

void KageBattle::refill() {
  send("refillStamina", Value::array(), [this](const Reply& reply) { onRefill(reply); });
}

// The reply carries a whole new state, read before the old one is replaced, so a refused one
// changes nothing. The pick, the lineup and the loaded figures stay as they are.
void KageBattle::onRefill(const Reply& reply) {
  auto got = kage::readState(reply.raw());
  if (!got) return shell().showMessage(got.refusal());
  m_state = *got;
  // The token count is written just when the reply names one, and before the HUD is refreshed so
  // that it shows the new figure.
  if (got->tokens) Character::account_tokens = static_cast<int32_t>(*got->tokens);
  bossevent::refreshHud(shell());
  draw();
}

// --- leaving -----------------------------------------------------------------------------------------------------------

void KageBattle::back() {
  // The shell is kept in a local because the screen is destroyed before the menu is loaded;
  // stayOnTree is set ahead of that load.
  main& host = shell();
  destroy();
  KageMenu::stayOnTree = true;
  host.loadExternalSwfPanel("KageMenu", "KageMenu");
}

// With the queue cleared and nulled, a late completion finds no queue in onFigure and returns
// before touching the figures.
void KageBattle::teardown() {
  if (m_queue) m_queue->clear();
  m_queue = nullptr;
  m_asked.clear();
  release();
  m_pickers.clear();
  m_figures.clear();
}

}  // namespace dw

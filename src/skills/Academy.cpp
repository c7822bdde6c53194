/*
 * Fills a page of skill slots one movie at a time and lets the player open, preview and buy what
 * is shown. Choosing a tab puts its list in m_current and gives the count to the pager, whose
 * drawn callback runs loadPage. loadNext then queues a single movie, and the queue's completion or
 * error listener moves on to the next until m_next reaches m_end. m_loading stays true for that
 * whole chain and holds back tab changes, page turns and reloads. openSkillInfo sets m_selected,
 * which learnSkill sends; buyResponse stores the new balances and draws the page again.
 */
#include "skills/Academy.h"

#include <algorithm>

#include "Managers/AmfManager.h"
#include "Managers/OutfitManager.h"
#include "Managers/StatManager.h"
#include "Storage/Character.h"
#include "Storage/GameData.h"
#include "Storage/SkillLibrary.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "components/HoverFrames.h"
#include "components/SkillScreenKit.h"
#include "platform/display/TextField.h"
#include "platform/log/Log.h"
#include "platform/movie/ClassSpace.h"
#include "platform/movie/Movie.h"
#include "shell/PartsTable.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

using namespace platform::display;

DW_REGISTER_SCREEN(Academy::NAME, Academy);

namespace {

// Each slot holds iconMC.iconHolder, priceMC (txt_gold on frame 1, txt_token on frame 2, owned on frame 3), emblemMC,
// txt_name and txt_level; the info box holds iconMC.iconHolder, iconType, its texts, emblemMC, btn_learn and priceMC.
const PartsTable PARTS =
    PartsTable {
      { "btn_close" },
      { "btn_ResetSkill" },
      { "btn_prev" },
      { "btn_next" },
      { "buyGold" },
      { "buyTokens" },
      { "txt_gold", Screen::Text },
      { "txt_token", Screen::Text },
      { "txt_page", Screen::Text },
      { "skillInfoMC", Screen::Holder },
      { "preview", Screen::Holder },
      { "preview.skillMc", Screen::Holder },
      { "preview.exitBtn" },
      { "preview.replayBtn" },
    }
        .numbered("btn_element_", Academy::TABS, Screen::Clip)
        .numbered("skill_", Academy::SLOTS, Screen::Clip);
DW_REGISTER_PARTS(Academy::NAME, PARTS);

using skillkit::child;
using skillkit::iconHolder;
MovieClip* asClip(const DisplayObjectPtr& o) { return skillkit::clip(o); }

// The price mark: gold when the skill has a gold price, else tokens (also at 0).
void showPrice(const DisplayObjectPtr& priceMC, const SkillRecord& info) {
  auto* clip = asClip(priceMC);
  if (!clip) return;
  // A gold price hides the token price: 500 gold and 20 tokens show frame 1 with 500, while 0 gold
  // and 20 tokens show frame 2 with 20.
  const double gold = info.skill_price_gold.number();
  if (gold > 0) {
    // The frame is set before the text because each price field belongs to its own frame.
    clip->gotoAndStop(1);
    Screen::text(priceMC, "txt_gold", StatManager::formatNumber(gold));
  } else {
    clip->gotoAndStop(2);
    Screen::text(priceMC, "txt_token", StatManager::formatNumber(info.skill_price_tokens.number()));
  }
}

// Ids are turned into text whatever type the record holds. A key that is absent or not an array
// gives an empty list, so its tab simply has no skills.
std::vector<std::string> listOf(const Value& record, std::string_view key) {
  std::vector<std::string> out;
  const Value& list = platform::at(record, key);
  if (!list.is_array()) return out;
  for (const auto& id : list) out.push_back(platform::toString(id));
  return out;
}

}  // namespace

// The order matters here: lists first, then the queue listeners, then the pager, and last the show
// call that starts the first page load. Without an "academy" record every tab gets an empty list.
Academy::Academy(main& host, const Value&) : Screen(host, NAME, Options { .parts = PARTS, .hidesVillage = true }) {
  auto record = GameData::get("academy");
  for (int t = 0; t < TABS; ++t) m_lists[t] = record ? listOf(*record, LIST_KEYS[t]) : std::vector<std::string> {};
  m_preview = std::make_unique<SkillPreviewPane>(host, events(), part<DisplayObjectContainer>("preview"));
  part("preview")->setVisible(false);
  m_assets = shell().getLoader("assets");
  if (m_assets) {
    // The queue is shared, so this listener ignores events for items other than the one this
    // screen waits for.
    m_completeToken =
        m_assets->addListener(platform::LoaderEventKind::ItemComplete, guard([this](const platform::LoaderEvent& e) {
                                if (!e.item || e.item->key != m_waitingKey) return;
                                // The bytes are taken out before the item is removed. The key is
                                // cleared before completeIcon because that call goes on to
                                // loadNext, which sets the next key; clearing afterwards would
                                // wipe it and the next movie would be ignored.
                                std::string bytes = m_assets->takeContent(m_waitingKey);
                                m_assets->remove(m_waitingKey);
                                m_waitingKey.clear();
                                completeIcon(bytes);
                              }));
    m_errorToken =
        m_assets->addListener(platform::LoaderEventKind::Error, guard([this](const platform::LoaderEvent& e) {
                                if (!e.item || e.item->key != m_waitingKey || !e.item->failed()) return;
                                // A skill whose movie cannot be had is skipped: the page goes on.
                                platform::Log::warning("Academy: skill movie unavailable: " + e.item->path);
                                // m_next moves on but m_filled does not, so the next skill takes
                                // the slot this one would have had. If the third skill of the
                                // first page fails, slot 2 shows the fourth.
                                m_assets->remove(m_waitingKey);
                                m_waitingKey.clear();
                                ++m_next;
                                loadNext();
                              }));
  }
  for (int s = 0; s < SLOTS; ++s) {
    slot(s)->setVisible(false);
    if (auto holder = iconHolder(slot(s))) holder->removeChildren();
  }
  wire("btn_close", [this] { closePanel(); });
  wire("buyGold", [this] { shell().loadPanel("Panels.Recharge"); });
  wire("buyTokens", [this] { shell().loadPanel("Panels.Recharge"); });
  // Turns wait for the page's movies.
  m_pager.attach(*this, { .label = part<TextField>("txt_page"),
                          .previous = part("btn_prev"),
                          .next = part("btn_next"),
                          .drawn = [this] { loadPage(); },
                          .ready = [this] { return !m_loading; } });
  writeBalances();
  auto hovers = [this](const DisplayObjectPtr& target) {
    wire(
        target, [this, target] { hover(target, true); }, MouseEvent::MOUSE_OVER);
    wire(
        target, [this, target] { hover(target, false); }, MouseEvent::MOUSE_OUT);
  };
  for (int t = 0; t < TABS; ++t) {
    tab(t)->gotoAndStop(1);
    wire(tab(t), [this, t] { loadElement(t); });
    hovers(tab(t));
  }
  for (int s = 0; s < SLOTS; ++s) {
    slot(s)->gotoAndStop(1);
    hovers(slot(s));
  }
  // Frame 3 marks the chosen tab and frame 1 the others; tab 0 matches the list put on show below.
  tab(0)->gotoAndStop(3);
  part("skillInfoMC")->setVisible(false);
  // m_current has to be set before the pager draws, since the page load reads its ids by index.
  m_current = m_lists[0];
  m_pager.show(m_current.size());
  // The other panel is requested first, while this screen still exists to reach the shell.
  wire("btn_ResetSkill", [this] {
    shell().loadExternalSwfPanel("ResetSkill", "ResetSkill");
    closePanel();
  });
}

Academy::~Academy() = default;

// An index outside the slots gives null instead of a part lookup.
std::shared_ptr<MovieClip> Academy::slot(int i) const {
  return i >= 0 && i < SLOTS ? part<MovieClip>("skill_" + std::to_string(i)) : nullptr;
}
std::shared_ptr<MovieClip> Academy::tab(int i) const {
  return i >= 0 && i < TABS ? part<MovieClip>("btn_element_" + std::to_string(i)) : nullptr;
}
std::string Academy::slotSkill(int s) const { return s >= 0 && s < SLOTS ? m_slotIds[s] : std::string(); }
int Academy::pages() const { return m_pager.pages(); }
// Callers here treat a result above 0 as owned.
int Academy::hasSkill(std::string_view id) { return Character::hasSkill(id); }

void Academy::hover(const DisplayObjectPtr& target, bool over) { showHoverFrame(target, over); }

void Academy::writeBalances() {
  // Gold is held as text and written as it is; tokens are held as a number and need converting.
  part<TextField>("txt_gold")->setText(Character::character_gold.get());
  part<TextField>("txt_token")->setText(std::to_string(Character::account_tokens.get()));
}

// --- pages -----------------------------------------------------------------------------------------------------------

void Academy::loadElement(int t) {
  // A tab change during a load is dropped, because completeIcon still reads m_current[m_next] and
  // would find an id of the new list there.
  if (m_loading || t < 0 || t >= TABS) return;
  for (int i = 0; i < TABS; ++i) tab(i)->gotoAndStop(1);
  tab(t)->gotoAndStop(3);
  m_current = m_lists[t];
  m_pager.show(m_current.size());
}

void Academy::reloadSame() {
  if (!m_loading) m_pager.draw();
}

// Applies the same lock as the pager's ready test, for callers that turn pages without the
// buttons.
void Academy::changeListNum(bool next) {
  if (!m_loading) m_pager.step(next);
}

// Resets the slots and counters, then starts the chain of loads. Slots are hidden and emptied
// first, so a short page or a skipped movie leaves nothing of the page before it.
void Academy::loadPage() {
  // The number is part of each key, so loading the same page again asks under a different key
  // ("academy:4:8:..." after "academy:3:8:...") and a late event of the earlier load matches
  // nothing.
  ++m_pageLoad;
  if (m_assets && !m_waitingKey.empty()) m_assets->remove(m_waitingKey);
  m_waitingKey.clear();
  m_slotIds.fill({});
  m_filled = 0;
  // The page's slots are wired as their skills come in.
  m_wirings.fresh("page");
  for (int s = 0; s < SLOTS; ++s) {
    slot(s)->setVisible(false);
    if (auto holder = iconHolder(slot(s))) holder->removeChildren();
  }
  // Both are indexes into the whole list, and m_end is one past the last. With ten skills, the
  // second page runs from 7 up to 10 and fills slots 0 to 2.
  m_end = static_cast<int>(m_pager.end());
  m_next = static_cast<int>(m_pager.first());
  // Set before loadNext, which clears it at once when the page is empty; the other way round an
  // empty page would stay locked.
  m_loading = true;
  loadNext();
}

// One step of the chain: it queues the movie of m_next, or ends the load and unlocks the screen.
// Without an assets queue the page ends at once with its slots hidden.
void Academy::loadNext() {
  if (m_next >= m_end || !m_assets) {
    m_loading = false;
    return;
  }
  const std::string& id = m_current[m_next];
  // The key is stored before the item is added and started, so an event raised during either call
  // already finds it.
  m_waitingKey = "academy:" + std::to_string(m_pageLoad) + ":" + std::to_string(m_next) + ":" + id;
  platform::LoadOptions options;
  options.key = m_waitingKey;
  m_assets->add("skills/" + id + std::string(Tolvenhart::MOVIE_EXTENSION), options);
  m_assets->start();
}

// Turns the movie's bytes into a filled slot. m_next says which skill arrived and m_filled which
// slot it takes; the two part ways once a skill has been skipped. Whatever the result, m_next
// advances and loadNext runs, or the page would stay locked.
void Academy::completeIcon(const std::string& bytes) {
  const int s = m_filled;
  const std::string id = m_current[m_next];
  auto loaded = platform::movie::Movie::load(bytes);
  DisplayObjectPtr icon;
  if (loaded) {
    // The movie's classes go into a space of their own below the application's, so the icon is
    // looked up among this movie's classes without adding them to the application's space.
    auto classes = platform::movie::ClassSpace::childOf(platform::movie::ClassSpace::applicationSpace());
    classes->addMovie(loaded.movie);
    auto root = loaded.movie->makeRoot();
    GF::freezeArt(root.get());
    icon = GF::getContentChild(root.get(), "icon", classes.get());
    if (icon) GF::freezeArt(icon.get());
    // The clip named after the skill id is only frozen here; the icon alone goes into the slot.
    if (auto clip = GF::getContentChild(root.get(), id, classes.get())) GF::freezeArt(clip.get());
  }
  if (!icon) {
    // A movie without its icon counts as one that cannot be had.
    ++m_next;
    return loadNext();
  }
  // A slot is used up only from this point, when the icon is certain.
  auto clip = slot(s);
  clip->setVisible(true);
  m_slotIds[s] = id;
  auto info = SkillLibrary::getSkillInfo(id);
  auto price = child(clip, "priceMC");
  showPrice(price, *info);
  // Runs after showPrice, so the owned frame replaces the gold or token frame just chosen.
  if (hasSkill(id) > 0)
    if (auto* p = asClip(price)) p->gotoAndStop(3);
  // The wiring group that loadPage made for this page; the clicks below join it and are renewed
  // together with the next page.
  Wiring* page = m_wirings.find("page");
  auto emblem = child(clip, "emblemMC");
  if (emblem) {
    const bool premium = info->skill_premium.toBoolean();
    emblem->setVisible(premium);
    if (premium && page) page->wire(emblem, [this] { shell().loadPanel("Popups.EmblemUpgrade"); });
  }
  text(clip, "txt_name", skillkit::text(info->skill_name));
  text(clip, "txt_level", skillkit::text(info->skill_level));
  if (auto holder = iconHolder(clip)) {
    holder->removeChildren();
    holder->addChild(icon);
  }
  // The click keeps the slot number, and openSkillInfo looks the id up in m_slotIds, so the fields
  // of the slot must be filled by then.
  if (page) page->wire(clip, [this, s] { openSkillInfo(s); });
  ++m_next;
  ++m_filled;
  loadNext();
}

// --- the info box and learning -------------------------------------------------------------------------------------

void Academy::openSkillInfo(int s) {
  // Slots outside the range and slots not filled yet are ignored.
  if (s < 0 || s >= SLOTS || m_slotIds[s].empty()) return;
  for (int i = 0; i < SLOTS; ++i) slot(i)->gotoAndStop(1);
  slot(s)->gotoAndStop(3);
  auto box = part<DisplayObjectContainer>("skillInfoMC");
  box->setVisible(true);
  // A page or tab change does not clear this, so the info box goes on previewing and buying the
  // skill it shows.
  m_selected = m_slotIds[s];
  auto info = SkillLibrary::getSkillInfo(m_selected);
  // Frames start at 1, so a type of 0 shows the first frame.
  if (auto* type = asClip(box->getChildByName("iconType"))) type->gotoAndStop(std::max(1, info->skill_type.toInt()));
  if (auto holder = iconHolder(box)) {
    holder->removeChildren();
    Tolvenhart::loadItemIcon(holder, m_selected, "icon");
  }
  text(box, "txt_name", skillkit::text(info->skill_name));
  text(box, "txt_level", skillkit::text(info->skill_level));
  text(box, "txt_dmg", std::to_string(info->skill_damage.toInt()));
  text(box, "txt_cp", std::to_string(info->skill_cp_cost.toInt()));
  text(box, "txt_cd", std::to_string(info->skill_cooldown.toInt()));
  text(box, "txt_description", skillkit::text(info->skill_description));
  text(box, "txt_lvl", skillkit::text(info->skill_level));
  if (auto preview = box->getChildByName("btn_preview")) {
    preview->setVisible(true);
    wire(preview, [this] { m_preview->play(m_selected); });
  }
  if (auto emblem = box->getChildByName("emblemMC")) {
    const bool premium = info->skill_premium.toBoolean();
    emblem->setVisible(premium);
    if (premium) wire(emblem, [this] { shell().loadPanel("Popups.EmblemUpgrade"); });
  }
  if (auto learn = box->getChildByName("btn_learn")) {
    const bool owned = hasSkill(m_selected) > 0;
    learn->setVisible(!owned);
    // The group is renewed even for an owned skill, so the click wired for the skill shown before
    // does not remain.
    Wiring& wiring = m_wirings.fresh("learn");
    if (!owned) wiring.wire(learn, [this] { learnSkill(); });
  }
  showPrice(box->getChildByName("priceMC"), *info);
}

// Asks the server to sell the selected skill. The id is copied into the reply handler because the
// player may select another skill before the answer comes.
void Academy::learnSkill() {
  if (m_selected.empty()) return;
  // The session key comes first in this call; every outcome is read by buyResponse.
  call(
      "CharacterService.buySkill", Value::array({ Character::sessionkey, Character::char_id, m_selected }),
      [this, id = m_selected](const Reply& reply) {
        buyResponse(reply.raw());
        Character::updateSkills(id);
      },
      Call { .session = Session::None, .refused = [this](const Reply& reply) { buyResponse(reply.raw()); } });
}

// Takes accepted and refused answers alike and sorts them by status. An answer without a status
// counts as code 0 and ends in the general error.
void Academy::buyResponse(const Value& raw) {
  Reply reply(raw);
  const auto status = reply.status();
  const int code = status ? static_cast<int>(*status) : 0;
  switch (code) {
    case 1: {
      const Value& data = reply["data"];
      // Both balances are read before the purchase is kept.
      struct Balances {
        int64_t gold, tokens;
      };
      const Typed<Balances> balances = Reply(data).read([](Figures& f) {
        return Balances { f.get("character_gold", range::balance),
                          f.get("account_tokens", range::tokens, Character::account_tokens.get()) };
      });
      // Leaves before the assignments below, so one unusable figure cannot update half of the
      // balances.
      if (!balances) return shell().getNotice(balances.refusal());
      Character::character_gold = Character::textOf(static_cast<double>(balances->gold));
      Character::account_tokens = static_cast<int32_t>(balances->tokens);
      Character::character_element_1 = platform::toString(platform::at(data, "character_element_1"));
      Character::character_element_2 = platform::toString(platform::at(data, "character_element_2"));
      Character::character_element_3 = platform::toString(platform::at(data, "character_element_3"));
      writeBalances();
      // The slots fill after the record learned the skill (their movies come later), so it shows as owned.
      reloadSame();
      return;
    }
    case 2: return shell().getNotice("You already own this skill.");
    case 3: return shell().getNotice("You dont have enough resources to learn this skill.");
    case 4: return shell().getNotice("You cannot learn jutsu from this element.");
    case 5: return shell().getNotice("Your level is not high enough for this item.");
    case 6:
    case 7: shell().loadPanel("Popups.EmblemUpgrade"); return;
    default: shell().getError(reply.error());
  }
}

// --- closing ---------------------------------------------------------------------------------------------------------

void Academy::closePanel() { destroy(); }

// The listeners go first, so that emptying the queue cannot call back into a closing screen. The
// icons are then taken out of their holders and the preview is closed before the children are
// removed.
void Academy::teardown() {
  if (m_assets) {
    m_assets->removeListener(m_completeToken);
    m_assets->removeListener(m_errorToken);
    m_assets->removeAll();
  }
  for (int s = 0; s < SLOTS; ++s)
    if (auto holder = iconHolder(slot(s))) holder->removeChildren();
  if (auto holder = iconHolder(part("skillInfoMC"))) holder->removeChildren();
  m_preview->close();
  OutfitManager::clearStaticMc();
  m_waitingKey.clear();
  m_current.clear();
  GF::removeAllChild(this);
}

}  // namespace dw

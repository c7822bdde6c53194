/*
 * Lists the player's past PvP battles page by page, shows one battle in detail and starts its
 * replay. Opening the panel requests the list, which is read and checked in full before it
 * replaces m_battles, and fillRows draws the current page from there. A click on a row requests
 * that battle; the reply fills m_details, from which initDetailsUI draws both fighters and begins
 * the replay download. The replay button appears once the bytes have arrived. closeReplay ends a
 * download and drops its bytes, and must run before the detail is closed for good or another one
 * is loaded.
 */
#include "pvp/BattleHistory.h"

#include <algorithm>

#include "Managers/AmfManager.h"
#include "Managers/OutfitManager.h"
#include "Storage/Character.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/TalentLogoFix.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "pvp/BattleResult.h"
#include "pvp/PvP.h"
#include "pvp/PvPEvents.h"
#include "pvp/PvPReplayPlayer.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

using pvp::HistoryBattle;
using pvp::HistoryFighter;

namespace {

// A battle can cost trophies, so the change may be negative, while a fighter's total below starts
// at 0.
constexpr Range TROPHY_CHANGE { "trophy change", -1e6, 1e6 };
constexpr Range TROPHIES { "trophies", 0, 1e9 };
// More battles than any history lists; a longer list is refused rather than paged without end.
constexpr size_t MOST_BATTLES = 10000;
constexpr size_t MOST_SKILLS = 100;

// Null becomes the empty text, which stands for "nothing there" in the gear, talent and class
// fields read below.
std::string textOf(const Value& v) { return v.is_null() ? "" : platform::toString(v); }

// A talent slot: null, "" and "null" are empty.
std::string talentOf(const Value& v) {
  const std::string t = textOf(v);
  return t == "null" ? "" : t;
}

// Reads one side of a battle. List rows need only identity and rank figures; with detail set it
// also reads skills, talents, gear and looks, which otherwise keep their defaults.
HistoryFighter readFighter(Figures& f, const Value& record, bool detail) {
  HistoryFighter out;
  Figures r = f.in(record);
  if (!record.is_object()) f.refuse("a fighter is missing");
  out.id = r.get("id", range::id, 0);
  out.name = platform::getString(record, "name");
  out.trophy = r.get("trophy", TROPHIES, 0);
  out.level = r.get("level", range::level, 1);
  out.rank = r.get("rank", pvp::ranges::rank, 0);
  if (!detail) return out;
  out.skills = pvp::entries(platform::at(record, "skills"));
  if (out.skills.size() > MOST_SKILLS) f.refuse("a fighter's skill list is too long");
  const Value& talents = platform::at(record, "talents");
  // The slot count is fixed by the array: missing entries, or a talents value that is no list,
  // leave slots empty, and surplus entries are ignored.
  for (size_t i = 0; i < out.talents.size(); ++i)
    out.talents[i] = talents.is_array() && i < talents.size() ? talentOf(talents[i]) : "";
  const Value& set = platform::at(record, "set");
  // This order fixes the gear index: 0 clothing, 1 accessory, 2 back_item, 3 weapon. initDetailsUI
  // puts index i into the clip ending in "_item_" and i, so reordering the names moves the icons.
  const char* gear[] = { "clothing", "accessory", "back_item", "weapon" };
  for (size_t i = 0; i < out.gear.size(); ++i) {
    const Value& item = platform::at(set, gear[i]);
    // A null or empty item leaves the optional unset, and the detail view then hides that slot.
    if (!item.is_null() && !textOf(item).empty()) out.gear[i] = textOf(item);
  }
  out.hairstyle = platform::getString(set, "hairstyle");
  out.face = platform::getString(set, "face");
  out.hair_color = platform::getString(set, "hair_color");
  out.skin_color = platform::getString(set, "skin_color");
  out.special_class = textOf(platform::at(record, "special_class"));
  return out;
}

// Shared by both replies. The detail flag is passed on to the two fighters and leaves type empty,
// as only the list rows show it.
HistoryBattle readBattle(Figures& f, const Value& record, bool detail) {
  HistoryBattle out;
  Figures r = f.in(record);
  if (!record.is_object()) f.refuse("a battle is no record");
  // Kept as the server sent it and not as text, because openBattleDetail sends the same value
  // back.
  out.id = platform::at(record, "id");
  // Only a value equal to true is a win; everything else counts as a defeat.
  out.won = platform::at(record, "won") == true;
  out.type = detail ? "" : platform::getString(record, "type");
  out.trophy = r.get("trophy", TROPHY_CHANGE, 0);
  out.date = platform::getString(record, "date");
  out.host = readFighter(f, platform::at(record, "host"), detail);
  out.enemy = readFighter(f, platform::at(record, "enemy"), detail);
  return out;
}

}  // namespace

BattleHistory::BattleHistory(Screen& lobby, std::shared_ptr<DisplayObjectContainer> art)
    : LobbyListPanel(lobby, std::move(art), PAGE) {
  // Without art there is nothing to hide. With it, the panel and its detail stay hidden until
  // activate.
  if (!m_art) return;
  m_art->setVisible(false);
  if (auto detail = at("battleDetailMC")) detail->setVisible(false);
}

// Called here and not left to the base destructor, where virtual calls no longer reach the
// overrides of this class.
BattleHistory::~BattleHistory() { destroy(); }

// --- opening and the list ------------------------------------------------------------------------------------------

void BattleHistory::activate() {
  if (!m_art) return;
  m_art->setVisible(true);
  // The buttons are wired at each opening because closePanel and deactivate remove all listeners.
  wireClick("btn_close", [this] { closePanel(); });
  wireClick("btn_prev", [this] { changePage("btn_prev"); });
  wireClick("btn_next", [this] { changePage("btn_next"); });
  getActivityData();
}

void BattleHistory::getActivityData() {
  // Everything from an earlier opening is hidden before the request, so old rows don't show while
  // the reply is on its way.
  if (auto detail = at("battleDetailMC")) detail->setVisible(false);
  if (auto replay = at("battleDetailMC.btn_replay")) replay->setVisible(false);
  for (int s = 0; s < PAGE; ++s)
    if (auto row = at("activityMC" + std::to_string(s))) row->setVisible(false);
  if (!m_lobby || !m_lobby->getMain().amf_manager) return;
  // Turned off again at the top of activityReply.
  m_lobby->getMain().loading(true);
  m_lobby->getMain().amf_manager->service("PvPService.getBattleActivity",
                                          Value::array({ Character::char_id, Character::sessionkey }),
                                          guard([this](const Value& reply) { activityReply(reply); }));
}

// Shows the server's own message, or the general error text when the reply carries none. It uses
// m_lobby unchecked, so call it only while the panel still has its lobby.
void BattleHistory::fail(const Value& raw) {
  Reply reply(raw);
  const std::string text = reply.message();
  m_lobby->getMain().getNotice(text.empty() ? Screen::UNKNOWN_ERROR : text);
}

void BattleHistory::activityReply(const Value& raw) {
  // Comes before the checks, so the early returns for a failed or refused reply don't leave the
  // loading display on.
  m_lobby->getMain().loading(false);
  Reply reply(raw);
  if (!reply.ok()) return fail(raw);
  // The battles are gathered in a local list. If the read is refused, the method returns below
  // with m_battles untouched, so a half-read list is not shown.
  auto got = reply.read([&](Figures& f) {
    std::vector<HistoryBattle> out;
    const Value& list = f.list("battles", MOST_BATTLES);
    for (const Value& row : list) out.push_back(readBattle(f, row, false));
    return out;
  });
  if (!got) return m_lobby->getMain().getNotice(got.refusal());
  m_battles = *got;
  m_hasList = true;
  // The page count must match the new list before fillRows asks indexOf which battle belongs to
  // which row.
  countPages(m_battles.size());
  fillRows();
}

// Redraws the rows of the current page. Each row is first reset, with its id, click listener and
// visibility cleared, and is filled only if a battle falls on it, so a short last page leaves the
// remaining rows hidden and dead to clicks.
void BattleHistory::fillRows() {
  for (int s = 0; s < PAGE; ++s) {
    const std::string row = "activityMC" + std::to_string(s);
    auto clip = at(row);
    m_rowIds[static_cast<size_t>(s)] = nullptr;
    if (!clip) continue;
    const std::optional<size_t> index = indexOf(s);
    // Rows are reused from page to page; without this, each redraw would add one more click
    // listener to the same clip.
    events().removeListener(clip.get(), EventHandler::CLICK);
    clip->setVisible(false);
    if (!index) continue;
    const HistoryBattle& b = m_battles[*index];
    clip->setVisible(true);
    for (const auto& [content, who] :
         { std::pair { "playerContent", &b.host }, std::pair { "enemyContent", &b.enemy } }) {
      const std::string base = row + "." + content + ".";
      // Frames of a clip count from 1, so a rank of 0, the default for a missing rank, still shows
      // the first badge.
      if (auto rank = std::dynamic_pointer_cast<MovieClip>(at(base + "playerRankMC")))
        rank->gotoAndStop(static_cast<int>(std::max<int64_t>(1, who->rank)));
      if (auto name = std::dynamic_pointer_cast<TextField>(at(base + "playerNameTxt")))
        name->setHtmlText(Character::colorifyText(who->id, who->name, name));
      setText(base + "playerTrophyTxt", std::to_string(who->trophy));
      setText(base + "lvTxt", std::to_string(who->level));
    }
    std::string result(b.won ? BattleResult::VICTORY : BattleResult::DEFEAT);
    if (!b.type.empty()) result += std::string(SEPARATOR) + b.type;
    setText(row + ".winLoseTxt", result);
    setText(row + ".winLoseTrophyTxt", std::to_string(b.trophy));
    setText(row + ".dateTxt", b.date);
    m_rowIds[static_cast<size_t>(s)] = b.id;
    if (auto sprite = std::dynamic_pointer_cast<platform::display::Sprite>(clip)) sprite->setButtonMode(true);
    // The handler captures the row number and looks up the id at the time of the click, so it
    // follows whatever battle the row holds then.
    wireClick(row, [this, s] { openBattleDetail(m_rowIds[static_cast<size_t>(s)]); });
  }
}

// --- the detail ----------------------------------------------------------------------------------------------------

void BattleHistory::openBattleDetail(const Value& battleId) {
  if (!m_lobby || !m_lobby->getMain().amf_manager) return;
  // Kept as text for the label, the clipboard and the replay address, while the request itself
  // sends the original value. A null id becomes empty, and loadReplay then does nothing.
  m_detailBattleId = textOf(battleId);
  m_lobby->getMain().loading(true);
  m_lobby->getMain().amf_manager->service("PvPService.getDetailBattle",
                                          Value::array({ Character::char_id, Character::sessionkey, battleId }),
                                          guard([this](const Value& reply) { detailReply(reply); }));
}

void BattleHistory::detailReply(const Value& raw) {
  m_lobby->getMain().loading(false);
  Reply reply(raw);
  if (!reply.ok()) return fail(raw);
  // The battle's fields sit at the top level of this reply, so the raw reply is itself passed as
  // the record.
  auto got = reply.read([&](Figures& f) { return readBattle(f, raw, true); });
  if (!got) return m_lobby->getMain().getNotice(got.refusal());
  m_details = *got;
  initDetailsUI();
}

// Needs m_details to be set, which detailReply does just before the call. Fills both sides from
// the record: the host goes to the clips named "player", the opponent to those named "enemy".
void BattleHistory::initDetailsUI() {
  const HistoryBattle& d = *m_details;
  if (auto detail = at("battleDetailMC")) detail->setVisible(true);
  wireClick("battleDetailMC.bg_close", [this] { closeBattleDetail(); });
  wireClick("battleDetailMC.btn_replay", [this] { playReplay(); });
  wireClick("battleDetailMC.txt_battleId", [this] { copyBattleId(); });
  if (auto replay = at("battleDetailMC.btn_replay")) replay->setVisible(false);
  setText("battleDetailMC.txt_battleId", "Battle ID: " + m_detailBattleId);
  // Drops the previous battle's replay and starts a new download; the button hidden above comes
  // back when that one succeeds.
  loadReplay();

  for (const auto& [side, who] : { std::pair { "player", &d.host }, std::pair { "enemy", &d.enemy } }) {
    const std::string base = std::string("battleDetailMC.") + side;
    for (int i = 0; i < SKILLS; ++i) {
      auto slot = std::dynamic_pointer_cast<DisplayObjectContainer>(at(base + "_skill_" + std::to_string(i)));
      if (!slot) continue;
      // Hidden first and shown again only when the fighter has a skill for this slot, so icons
      // from a previous battle don't linger. Skills beyond the last slot are not shown.
      slot->setVisible(false);
      if (i >= static_cast<int>(who->skills.size())) continue;
      slot->setVisible(true);
      // The icon goes into the slot's "holder" child if there is one, otherwise into the slot
      // itself.
      auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(slot->getChildByName("holder"));
      Tolvenhart::loadItemIcon(holder ? holder : slot, who->skills[static_cast<size_t>(i)]);
      setText(base + "_skill_" + std::to_string(i) + ".ownedTxt", "");
      setText(base + "_skill_" + std::to_string(i) + ".amountTxt", "");
    }
    for (int i = 0; i < TALENTS; ++i)
      showTalent(base + "_talent_" + std::to_string(i), who->talents[static_cast<size_t>(i)]);
    for (int i = 0; i < GEAR; ++i) {
      auto slot = std::dynamic_pointer_cast<DisplayObjectContainer>(at(base + "_item_" + std::to_string(i)));
      if (!slot) continue;
      slot->setVisible(false);
      const auto& item = who->gear[static_cast<size_t>(i)];
      if (!item) continue;
      slot->setVisible(true);
      Tolvenhart::loadItemIcon(slot, *item);
      setText(base + "_item_" + std::to_string(i) + ".ownedTxt", "");
      setText(base + "_item_" + std::to_string(i) + ".amountTxt", "");
    }
    // An empty class goes to the CLASS_NULL label, and so does a class for which the badge has no
    // label, since the failed first jump leads to the second.
    if (auto cls = at(base + "_classMC"))
      if (!GF::gotoLabelSafe(cls.get(), who->special_class.empty() ? CLASS_NULL : who->special_class))
        GF::gotoLabelSafe(cls.get(), CLASS_NULL);
  }
  setText("battleDetailMC.winLoseTxt", d.won ? BattleResult::VICTORY : BattleResult::DEFEAT);
  setText("battleDetailMC.winLoseTrophyTxt", std::to_string(d.trophy));
  setText("battleDetailMC.dateTxt", d.date);
  for (const auto& [side, who] : { std::pair { "player", &d.host }, std::pair { "enemy", &d.enemy } }) {
    const std::string base = std::string("battleDetailMC.") + side;
    if (auto name = std::dynamic_pointer_cast<TextField>(at(base + "NameTxt")))
      name->setHtmlText(Character::colorifyText(who->id, who->name, name));
    setText(base + "TrophyTxt", std::to_string(who->trophy));
    setText(base + "LvTxt", std::to_string(who->level));
  }
  // Without an outfit manager the heads are left out and the rest of the detail still shows.
  if (auto outfits = m_lobby->getMain().outfit_manager) {
    for (const auto& [side, who] : { std::pair { "player", &d.host }, std::pair { "enemy", &d.enemy } })
      if (auto head =
              std::dynamic_pointer_cast<DisplayObjectContainer>(at(std::string("battleDetailMC.") + side + "_head")))
        outfits->fillHead(head, who->hairstyle, who->face, who->hair_color, who->skin_color);
  }
}

// Slots are reused between battles, so the earlier logo is cleared and the clip set back to frame
// 1 before the new talent is considered. An empty talent then hides the slot. Otherwise renderInto
// is tried first, and a clip label named after the talent is the fallback.
void BattleHistory::showTalent(const std::string& path, const std::string& talent) {
  auto slot = std::dynamic_pointer_cast<DisplayObjectContainer>(at(path));
  if (!slot) return;
  TalentLogoFix::clearFrom(slot.get());
  if (auto clip = std::dynamic_pointer_cast<MovieClip>(slot)) clip->gotoAndStop(1);
  slot->setVisible(!talent.empty());
  if (talent.empty()) return;
  if (!TalentLogoFix::renderInto(slot, talent, "PVPHISTORY")) GF::gotoLabelSafe(slot.get(), talent);
}

// Removes the loaded icons and the hair and face of both heads. Skill icons are cleared from
// "holder" and gear icons from "iconHolder", so the two paths are not interchangeable.
void BattleHistory::emptyDetail() {
  for (const char* side : { "player", "enemy" }) {
    const std::string base = std::string("battleDetailMC.") + side;
    for (int i = 0; i < SKILLS; ++i)
      if (auto h =
              std::dynamic_pointer_cast<DisplayObjectContainer>(at(base + "_skill_" + std::to_string(i) + ".holder")))
        h->removeChildren();
    for (int i = 0; i < GEAR; ++i)
      if (auto h = std::dynamic_pointer_cast<DisplayObjectContainer>(
              at(base + "_item_" + std::to_string(i) + ".iconHolder")))
        h->removeChildren();
    for (const char* part : { "_head.hair", "_head.face" })
      if (auto h = std::dynamic_pointer_cast<DisplayObjectContainer>(at(base + part))) h->removeChildren();
  }
}

// Closes only the detail; the list behind it keeps its page and rows. The replay goes too, as its
// bytes belong to this battle.
void BattleHistory::closeBattleDetail() {
  if (auto detail = at("battleDetailMC")) detail->setVisible(false);
  emptyDetail();
  m_details.reset();
  closeReplay();
}

void BattleHistory::copyBattleId() {
  platform::Clipboard::current().setText(m_detailBattleId);
  if (m_lobby) m_lobby->getMain().showMessage(COPIED);
}

// --- the replay ----------------------------------------------------------------------------------------------------

void BattleHistory::loadReplay() {
  // Ends an earlier download first, so one replay at most is awaited and its bytes can't mix with
  // those of another battle.
  closeReplay();
  if (!m_lobby || !m_lobby->replayBaseUrl() || m_detailBattleId.empty()) return;
  const auto url = PvPReplayPlayer::replayUrl(*m_lobby->replayBaseUrl(), m_detailBattleId);
  if (!url) return;
  // The callbacks need the download's id, but download returns it only after they have been
  // created. The shared handle bridges this: both callbacks hold it, and it is filled in right
  // after the call.
  auto handle = std::make_shared<platform::HttpRequestId>(0);
  const auto id = PvPReplayPlayer::download(*url, guard([this, handle](platform::Bytes bytes) {
    // Ignores a download that is no longer current. If number 7 was replaced by number 8, a late
    // callback of 7 finds 8 in m_replayLoader and returns without touching the bytes.
    if (m_replayLoader != *handle) return;
    m_replayLoader = 0;
    m_replayBytes = std::move(bytes);
    if (auto replay = at("battleDetailMC.btn_replay")) replay->setVisible(true);
  }),
                                            guard([this, handle] {
                                              // A failed download only clears the id; the button
                                              // stays hidden and no notice is shown.
                                              if (m_replayLoader == *handle) m_replayLoader = 0;
                                            }));
  *handle = id;
  m_replayLoader = id;
}

void BattleHistory::closeReplay() {
  // The id is set to 0 before cancelDownload runs, so a callback arriving during the cancel no
  // longer matches. 0 also means that nothing is loading, which makes repeated calls harmless.
  if (m_replayLoader) PvPReplayPlayer::cancelDownload(std::exchange(m_replayLoader, 0));
  m_replayBytes.reset();
  if (auto replay = at("battleDetailMC.btn_replay")) replay->setVisible(false);
}

// Decodes first and closes afterwards, because closing drops m_replayBytes. The detail and the
// list are both shut before the lobby starts the replay.
void BattleHistory::playReplay() {
  if (!m_replayBytes || !m_lobby) return;
  auto record = PvPReplayPlayer::decode(*m_replayBytes);
  if (!record) {
    // Bytes that can't be decoded are dropped and the button hidden, so the same failure can't be
    // repeated by clicking again. The detail stays open.
    closeReplay();
    m_lobby->getMain().getNotice(record.refusal());
    return;
  }
  // A local copy, so the last call does not depend on this panel's state once the closing steps
  // have run.
  PvP* lobby = m_lobby;
  closeBattleDetail();
  closePanel();
  lobby->startReplay(*record);
}

// --- closing -------------------------------------------------------------------------------------------------------

void BattleHistory::closePanel() {
  // Closes for good: unlike deactivate, this also resets the pages and empties the list, which the
  // next activate requests again.
  closeReplay();
  events().removeAllEventListeners();
  if (m_art) m_art->setVisible(false);
  resetPages();
  m_battles.clear();
  m_hasList = false;
}

// Stops the replay, hides the panel and removes its listeners but keeps the list and page;
// activate wires the buttons anew.
void BattleHistory::deactivate() {
  closeReplay();
  if (m_art) m_art->setVisible(false);
  events().removeAllEventListeners();
}

// Undoes what the panel did to the art and lets go of its data. The button mode set in fillRows is
// taken back row by row.
void BattleHistory::teardown() {
  closeReplay();
  if (m_art) {
    for (int s = 0; s < PAGE; ++s)
      if (auto row = std::dynamic_pointer_cast<platform::display::Sprite>(at("activityMC" + std::to_string(s))))
        row->setButtonMode(false);
    Tolvenhart::clearLoader(*m_art);
    m_art->setVisible(false);
  }
  m_rowIds = {};
  m_battles.clear();
  m_details.reset();
  // Cleared last; methods that test m_lobby before using it then do nothing if they are still
  // called.
  m_lobby = nullptr;
}

}  // namespace dw

/*
 * Fetches the account's characters, fills the slots with them and shows the selected one as a
 * dressed figure. The constructor asks for the list; charResponse checks its figures, copies it
 * into parallel lists of the Character record and selects the first entry. selectSlot copies that
 * entry into the single-character fields, then starts the preview, which runs from the appearance
 * call through a movie queue to the finished body. A preview attempt carries the
 * m_portraitRevision it started with, so work that outlives its selection can be recognised and
 * dropped.
 */
#include "account/CharacterSelect.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "Managers/AmfManager.h"
#include "Managers/AssetsLoader.h"
#include "Managers/OutfitManager.h"
#include "Storage/Character.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/GradientText.h"
#include "com/utils/Log.h"
#include "components/HoverFrames.h"
#include "platform/log/Log.h"
#include "shell/ScreenView.h"
#include "shell/main.h"

namespace dw {

using namespace platform::display;

DW_REGISTER_SCREEN(CharacterSelect::NAME, CharacterSelect);

namespace {

// Each slot holds btn_create, txt_name, txt_lvl and txt_gender, read from the slot itself.
// clang-format off
constexpr Screen::Part PARTS[] = {
  { "slot_0", Screen::Clip, Screen::REQUIRED },
  { "slot_1", Screen::Clip, Screen::REQUIRED },
  { "slot_2", Screen::Clip, Screen::REQUIRED },
  { "slot_3", Screen::Clip, Screen::REQUIRED },
  { "slot_4", Screen::Clip, Screen::REQUIRED },
  { "slot_5", Screen::Clip, Screen::REQUIRED },
  { "previewBody", Screen::Holder, Screen::OPTIONAL },  // without it the roster shows no figure
  { "btn_play", Screen::Object, Screen::REQUIRED },
  { "btn_delete", Screen::Object, Screen::REQUIRED },
  { "btn_upgrade", Screen::Object, Screen::REQUIRED },
  { "btn_logout", Screen::Object, Screen::REQUIRED },
  { "txt_account", Screen::Text, Screen::OPTIONAL },
  { "txt_version", Screen::Text, Screen::OPTIONAL },
};
// clang-format on
DW_REGISTER_PARTS(CharacterSelect::NAME, PARTS);

// Mouse input is off so that a line laid over the art does not take clicks meant for what is under
// it.
std::shared_ptr<TextField> rosterText(double size, bool bold, TextAlign align, double width) {
  auto text = std::make_shared<TextField>();
  TextFormat format;
  format.font = "_sans";
  format.size = size;
  format.bold = bold;
  format.align = align;
  format.color = 0xFFFFFF;
  text->setDefaultTextFormat(format);
  text->setSelectable(false);
  text->setMouseEnabled(false);
  text->setWidth(width);
  return text;
}

// Null for an absent talent: null, "", "0" or "null".
Value talentOf(const Value& value) {
  if (value.is_null()) return nullptr;
  // The comparison is made on text, so the number 0 and the string "0" both count as absent.
  std::string text = platform::toString(value);
  if (text.empty() || text == "0" || text == "null") return nullptr;
  return value;
}

}  // namespace

CharacterSelect::CharacterSelect(main& shell, const Value&) : Screen(shell, NAME, PARTS) {
  wire("btn_logout", [this] { logOut(); });
  wire("btn_play", [this] { playGame(); });
  wire("btn_delete", [this] { deleteChar(); });
  wire("btn_upgrade", [this] { upgradeAccount(); });
  OutfitManager::removeChildsFromClips(shell.loader().get());

  if (auto body = previewBody()) {
    body->setVisible(false);
    body->setMouseEnabled(false);
  }
  m_rosterName = rosterText(HEADING_SIZE, true, TextAlign::Center, 750);
  m_rosterName->setX(135);
  m_rosterName->setY(40);
  m_rosterDetails = rosterText(24, false, TextAlign::Center, 750);
  m_rosterDetails->setX(135);
  m_rosterDetails->setY(140);
  m_rosterCount = rosterText(20, false, TextAlign::Right, 300);
  m_rosterCount->setX(1580);
  m_rosterCount->setY(100);
  for (const auto& text : { m_rosterName, m_rosterDetails, m_rosterCount }) addChild(text);
  // Needs the text fields made above, because it writes the heading and the details at once.
  clearSelection();
  for (int i = 0; i < SLOTS; ++i) slot(i)->gotoAndStop(1);
  setButtons(false);

  // The account's list names the account, not a character.
  const auto reached = [this](const Reply& reply) { charResponse(reply.raw()); };
  // The same handler takes refused replies, so charResponse itself decides what each status means.
  call("SystemLogin.getAllCharacters", Value::array({ Character::account_id, Character::sessionkey }), reached,
       Call { .session = Session::None, .refused = reached });
}

// Covers a loader that is still held at this point. stopRosterAppearance leaves the pointer null
// when it releases one, so the same loader is not released twice.
CharacterSelect::~CharacterSelect() {
  if (m_previewLoader) AssetsLoader::releaseLoader(m_previewLoader);
}

// The slots are wired anew with each roster: their listeners come and go with it.
class CharacterSelect::Roster : public Screen::View {
 public:
  using View::events;
  using View::View;
  using View::wire;
};

// Gives null outside 0 to SLOTS - 1. The loops here stay inside that range and use the result
// without a check, since the slots are required parts.
std::shared_ptr<MovieClip> CharacterSelect::slot(int index) const {
  return index >= 0 && index < SLOTS ? part<MovieClip>("slot_" + std::to_string(index)) : nullptr;
}

void CharacterSelect::setButtons(bool on) {
  for (auto name : { "btn_play", "btn_delete", "btn_upgrade" }) part(name)->setVisible(on);
}

// Setting the index to -1 matters beyond the looks: selectSlot ignores the index already selected,
// so without the reset a new roster could not select slot 0 again. The format is set before the
// text because a default format applies to text set after it.
void CharacterSelect::clearSelection() {
  stopRosterAppearance();
  m_selectedIndex = -1;
  m_rosterName->setDefaultTextFormat([&] {
    auto f = m_rosterName->defaultTextFormat();
    f.size = HEADING_SIZE;
    return f;
  }());
  m_rosterName->setText("CHOOSE YOUR NINJA");
  m_rosterDetails->setText("");
}

// --- the roster ----------------------------------------------------------------------------------------------------

void CharacterSelect::charResponse(const Value& raw) {
  // 1: the account's characters; 2: an account without any.
  Reply reply(raw);
  // Any other status leaves the slots and the record as they were.
  if (!reply.is(1) && !reply.is(2)) return shell().getError(reply.error());
  // The balances the roster writes into the record stand in their ranges, or the roster changes nothing.
  const Typed<bool> figures = reply.read([&reply](Figures& f) {
    f.get("tokens", range::tokens, 0);
    f.get("market_coins", range::tokens, 0);
    const Value& data = reply["account_data"];
    // Without characters to read, only the two account balances are checked.
    if (!reply.ok() || !data.is_array()) return true;
    // Stops at SLOTS because later entries are never copied into the record, so a bad figure in a
    // seventh entry does not refuse the roster.
    for (size_t i = 0; i < data.size() && i < static_cast<size_t>(SLOTS); ++i) {
      Figures c = f.in(data[i]);
      c.get("character_gold", range::balance, 0);
      c.get("character_xp", range::xp, 0);
      c.get("character_tp", range::balance, 0);
      c.get("character_prestige", range::balance, 0);
    }
    return true;
  });
  // Comes before the first write to the record, so a refused figure cannot leave half of a new
  // roster mixed with the old one.
  if (!figures) return shell().getNotice(figures.refusal());

  setButtons(false);
  Character::account_type = reply.integer("account_type");
  Character::account_tokens = reply.integer("tokens");
  Character::account_market_coins = reply.integer("market_coins");
  Character::account_market_unlocked = reply.flag("market_unlocked");
  // An account without characters keeps the emblem duration already in the record.
  if (reply.ok()) Character::emblem_duration = reply.integer("emblem_duration");
  if (auto version = part<TextField>("txt_version")) version->setText(Character::build_num);
  if (auto account = part<TextField>("txt_account"))
    account->setText(Character::account_type == 0   ? "Free User"
                     : Character::account_type >= 1 ? "Premium User"
                                                    : "Admin");
  // Must run before the slots are filled: it replaces m_roster, and listeners wired earlier would
  // be dropped with the old one.
  clearSlots();

  const Value& data = reply["account_data"];
  int count = 0;
  if (reply.ok()) {
    int available = data.is_array() ? static_cast<int>(data.size()) : 0;
    // The smallest of the announced total, the entries present and SLOTS wins, and a negative
    // total becomes 0. With six slots, a total of 8 with 7 entries gives 6, while a total of 4
    // with 2 entries gives 2, so data[i] below stays in range.
    count = std::clamp(reply.integer("total_characters"), 0, std::min(SLOTS, available));
  }
  // Every list gets the same length, so one index means the same character in all of them. A reply
  // without characters empties them, which removes the entries of an earlier roster.
  for (auto* list :
       { &Character::char_ids, &Character::character_names, &Character::character_lvls, &Character::character_xps,
         &Character::character_genders, &Character::character_ranks, &Character::character_element_1s,
         &Character::character_element_2s, &Character::character_element_3s, &Character::character_talent_1s,
         &Character::character_talent_2s, &Character::character_talent_3s, &Character::character_golds,
         &Character::character_tps, &Character::character_prestiges })
    list->assign(count, nullptr);
  // selectSlot checks its index against this count, so it has to be set before the first selection
  // below.
  m_count = count;
  for (int i = 0; i < count; ++i) {
    const Value& c = data[i];
    Character::char_ids[i] = platform::at(c, "char_id");
    Character::character_names[i] = platform::at(c, "character_name");
    Character::character_lvls[i] = platform::at(c, "character_level");
    Character::character_xps[i] = platform::at(c, "character_xp");
    // Reduced to 0 or 1: a gender of 2 is stored as 1.
    Character::character_genders[i] = platform::toInt(platform::at(c, "character_gender")) == 0 ? 0 : 1;
    Character::character_ranks[i] = platform::at(c, "character_rank");
    Character::character_element_1s[i] = platform::at(c, "character_element_1");
    Character::character_element_2s[i] = platform::at(c, "character_element_2");
    Character::character_element_3s[i] = platform::at(c, "character_element_3");
    Character::character_talent_1s[i] = talentOf(platform::at(c, "character_talent_1"));
    Character::character_talent_2s[i] = talentOf(platform::at(c, "character_talent_2"));
    Character::character_talent_3s[i] = talentOf(platform::at(c, "character_talent_3"));
    Character::character_golds[i] = platform::at(c, "character_gold");
    Character::character_tps[i] = platform::at(c, "character_tp");
    Character::character_prestiges[i] = platform::at(c, "character_prestige");

    auto s = slot(i);
    const HoverFrames look = hoverFrames(s);
    m_roster->wire(
        s, [this, i] { selectSlot(i); }, MouseEvent::CLICK);
    m_roster->wire(s, look.over, MouseEvent::MOUSE_OVER);
    m_roster->wire(s, look.out, MouseEvent::MOUSE_OUT);
    // Hidden on a filled slot, so that a click there selects the character instead of starting a
    // creation.
    if (auto create = s->getChildByName("btn_create")) create->setVisible(false);
    std::string name = platform::toString(Character::character_names[i]);
    if (auto t = s->getChild<TextField>("txt_name"))
      t->setHtmlText(Character::colorifyText(Character::char_ids[i], name));
    if (auto t = s->getChild<TextField>("txt_lvl"))
      t->setText("Level  " + platform::toString(Character::character_lvls[i]));
    if (auto t = s->getChild<TextField>("txt_gender"))
      t->setText(platform::toInt(Character::character_genders[i]) == 0 ? "Male" : "Female");
  }
  m_rosterCount->setText(std::to_string(count) + " / 6 slots used");
  // The first character is selected at once, which also starts its preview. An empty account keeps
  // the general heading that clearSlots put back.
  if (count > 0) selectSlot(0);
}

// Puts each slot back to its empty look with a working create button. The old Roster is destroyed
// before the new one is made, otherwise slots would answer a click with the handlers of both
// rosters.
void CharacterSelect::clearSlots() {
  clearSelection();
  if (m_roster) m_roster->destroy();
  m_roster = std::make_unique<Roster>(*this);
  for (int i = 0; i < SLOTS; ++i) {
    auto s = slot(i);
    s->gotoAndStop(1);
    s->setButtonMode(false);
    if (auto create = s->getChildByName("btn_create")) {
      create->setVisible(true);
      // The slot under it must not take the click as a selection.
      m_roster->events().addListener(create, MouseEvent::CLICK, [this, i](Event& e) {
        e.stopPropagation();
        createChar(i);
      });
    }
    if (auto t = s->getChild<TextField>("txt_name")) {
      GradientText::remove(t.get());
      t->setText("Create Character");
    }
    if (auto t = s->getChild<TextField>("txt_lvl")) t->setText("");
    if (auto t = s->getChild<TextField>("txt_gender")) t->setText("");
  }
  setButtons(false);
}

// A click on the selected slot does nothing, so its preview is not restarted, and a click on an
// empty slot is refused by m_count. Otherwise the entry at this index is copied from the lists
// into the single-character fields.
void CharacterSelect::selectSlot(int index) {
  if (index == m_selectedIndex || index < 0 || index >= m_count) return;
  m_selectedIndex = index;
  // Frame 3 marks the selected slot; the loop puts all others back to frame 1, so two slots are
  // never marked together.
  for (int i = 0; i < SLOTS; ++i) slot(i)->gotoAndStop(i == index ? 3 : 1);
  Character::char_id = Character::char_ids[index];
  Character::character_name = platform::toString(Character::character_names[index]);
  Character::character_lvl = platform::toString(Character::character_lvls[index]);
  Character::character_xp = platform::toString(Character::character_xps[index]);
  Character::character_gender = platform::toInt(Character::character_genders[index]);
  Character::character_rank = platform::toString(Character::character_ranks[index]);
  Character::character_element_1 = platform::toString(Character::character_element_1s[index]);
  Character::character_element_2 = platform::toString(Character::character_element_2s[index]);
  Character::character_element_3 = platform::toString(Character::character_element_3s[index]);
  // An absent talent stays an empty optional rather than becoming the text of a null.
  auto talent = [](const Value& v) -> std::optional<std::string> {
    if (v.is_null()) return std::nullopt;
    return platform::toString(v);
  };
  Character::character_talent_1 = talent(Character::character_talent_1s[index]);
  Character::character_talent_2 = talent(Character::character_talent_2s[index]);
  Character::character_talent_3 = talent(Character::character_talent_3s[index]);
  Character::character_gold = platform::toString(Character::character_golds[index]);
  Character::character_tp = platform::toString(Character::character_tps[index]);
  Character::character_prestige = platform::toString(Character::character_prestiges[index]);
  // The delete popup looks up the id to delete by this index, so it must match the order of
  // char_ids.
  Character::selected_char = index;

  for (auto name : { "btn_play", "btn_delete" }) part(name)->setVisible(true);
  // The upgrade is offered to account type 0 only.
  part("btn_upgrade")->setVisible(Character::account_type == 0);

  std::string upper = Character::character_name;
  // The parameter is unsigned because std::toupper is undefined for negative values other than
  // EOF, and a byte of a UTF-8 name can be negative as a plain char.
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  auto format = m_rosterName->defaultTextFormat();
  // Back to full size first: the previous name may have been shrunk, and the width below has to be
  // measured at NAME_SIZE.
  format.size = NAME_SIZE;
  m_rosterName->setDefaultTextFormat(format);
  m_rosterName->setText(upper);
  double width = m_rosterName->textWidth();
  if (width > NAME_MAX_WIDTH) {
    // Scales the size by the excess width and rounds down: a name twice as wide as NAME_MAX_WIDTH
    // gets half of NAME_SIZE. NAME_MIN_SIZE is the floor, so a very long name can still be wider
    // than the limit.
    format.size = std::max(NAME_MIN_SIZE, std::floor(NAME_SIZE * NAME_MAX_WIDTH / width));
    m_rosterName->setDefaultTextFormat(format);
    // Set again because the new default format does not restyle text already in the field.
    m_rosterName->setText(upper);
  }
  m_rosterDetails->setText("Level " + Character::character_lvl + "  \xC2\xB7  " +
                           (Character::character_gender == 0 ? "Male" : "Female"));
  // Comes last because a preview that fails at once appends its note to the details line, which
  // the assignment above would overwrite.
  loadRosterAppearance(Character::char_id, Character::character_gender);
}

// --- the preview ---------------------------------------------------------------------------------------------------

CharacterSelect::PreviewIds CharacterSelect::previewIds(const Value& sets, int gender) {
  // The digit closes the gendered movie ids and replaces the first "%s" in an id: "hair_05_%s"
  // with gender 1 becomes "hair_05_1". The check for a valid movie id runs after the replacement,
  // and a missing or unfit id takes the default given below.
  std::string digit = gender == 0 ? "0" : "1";
  auto id = [&](std::string_view field, std::string fallback) {
    const Value& v = platform::at(sets, field);
    std::string text = v.is_null() ? "" : platform::toString(v);
    if (auto at = text.find("%s"); at != std::string::npos) text.replace(at, 2, digit);
    // The id names a movie file: anything else (a path, a query) is never sent on.
    return AssetsLoader::isMovieId(text) ? text : fallback;
  };
  PreviewIds ids;
  ids.weapon = id("weapon", "wpn_01");
  ids.back = id("back_item", "back_01");
  ids.clothing = id("clothing", "set_01_" + digit);
  ids.hair = id("hairstyle", "hair_01_" + digit);
  ids.face = id("face", "face_01_" + digit);
  const Value& hair = platform::at(sets, "hair_color");
  ids.hairColor = hair.is_null() ? "" : platform::toString(hair);
  std::string skin = platform::toString(platform::at(sets, "skin_color"));
  // Keeps the part before the first bar, so "123|456" gives "123"; without a bar the whole text
  // stays.
  skin = skin.substr(0, skin.find('|'));
  double tint = skin.empty() || skin == "null" ? NAN : platform::parseNumber(skin);
  // Here -1 stands for no skin colour: empty, "null" and unreadable text all arrive as NaN and end
  // up as -1.
  ids.skinColor = std::isnan(tint) ? -1 : tint;
  return ids;
}

// Null when the art has no such holder, which is allowed, so callers check the result.
std::shared_ptr<DisplayObjectContainer> CharacterSelect::previewBody() const {
  return part<DisplayObjectContainer>("previewBody");
}

// Ends the current preview, whatever stage it has reached. Raising the revision makes replies and
// timers under way stale: an attempt started at 7 finds 8 and gives up. The timer and loader are
// dropped even when there is no body to empty.
void CharacterSelect::stopRosterAppearance() {
  ++m_portraitRevision;
  stopTimer(m_previewTimeout);
  if (m_previewLoader) AssetsLoader::releaseLoader(std::exchange(m_previewLoader, nullptr));
  auto body = previewBody();
  if (!body) return;
  body->setVisible(false);
  // A copy, so the holders added next do not end up in the list shared through AssetsLoader.
  std::vector<std::string> holders = AssetsLoader::clothingParts;
  holders.insert(holders.end(), { "weapon", "back", "back_hair" });
  for (const std::string& name : holders) GF::removeAllChild(body->getChildByName(name).get());
  if (auto head = body->getChild<DisplayObjectContainer>("head"))
    for (auto inner : { "face", "hair" }) GF::removeAllChild(head->getChildByName(inner).get());
}

// Acts once per attempt: stopRosterAppearance raises the revision, so a second failure with the
// same number, such as a refusal after the timeout, returns early and the note is not appended
// twice.
void CharacterSelect::rosterAppearanceUnavailable(int revision) {
  if (revision != m_portraitRevision || destroyed()) return;
  stopRosterAppearance();
  m_rosterDetails->setText(m_rosterDetails->text() + "  \xC2\xB7  Outfit unavailable");
}

void CharacterSelect::loadRosterAppearance(const Value& charId, int gender) {
  stopRosterAppearance();
  // Read after stopRosterAppearance has raised it; an earlier copy would make this attempt's own
  // callbacks stale from the start.
  int revision = m_portraitRevision;
  // One limit spans both the appearance call and the movie loading that follows it.
  m_previewTimeout = after(PREVIEW_TIMEOUT_MS, [this, revision] {
    // The timer has fired, so its handle is cleared before stopRosterAppearance would try to stop
    // it.
    m_previewTimeout = 0;
    rosterAppearanceUnavailable(revision);
  });
  std::string key = platform::toString(charId);
  // Choosing a character again reuses the stored sets without a new call. Only successful replies
  // are stored, so a failed one is asked for again at the next selection.
  if (auto cached = m_appearanceById.find(key); cached != m_appearanceById.end())
    return loadRosterParts(cached->second, gender, revision);
  ++m_appearanceRequests;
  const auto appearance = [this, revision, key, gender](const Reply& reply) {
    // A reply for a character no longer selected is dropped before it can fill the body or the
    // cache.
    if (revision != m_portraitRevision) return;
    const Value& sets = reply["character_sets"];
    if (!reply.ok() || sets.is_null()) return rosterAppearanceUnavailable(revision);
    m_appearanceById[key] = sets;
    loadRosterParts(sets, gender, revision);
  };
  call("CharacterService.getInfo", Value::array({ charId, nullptr }), appearance,
       Call { .cover = false, .refused = appearance });
}

void CharacterSelect::loadRosterParts(const Value& sets, int gender, int revision) {
  auto body = previewBody();
  auto* assets = shell().platformServices().assets;
  if (!body || !assets) return rosterAppearanceUnavailable(revision);
  // Assigned before the parts are queued, since queueRosterPart adds to m_previewLoader.
  m_previewLoader = assets->createUniqueQueue(PREVIEW_CONNECTIONS, "preview");
  PreviewIds ids = previewIds(sets, gender);
  AssetsLoader::setFigureColours(*body, ids.hairColor, ids.skinColor);
  queueRosterPart(ids.weapon, AssetsLoader::weaponParts);
  queueRosterPart(ids.back, AssetsLoader::backItemParts);
  queueRosterPart(ids.clothing, AssetsLoader::clothingParts);
  queueRosterPart(ids.hair, AssetsLoader::hairstyleParts);
  queueRosterPart(ids.face, AssetsLoader::faceParts);

  // Weak because the queue holds its listeners: a shared pointer inside them would keep the queue
  // alive through itself.
  std::weak_ptr<platform::LoaderQueue> queued = m_previewLoader;
  m_previewLoader->addListener(platform::LoaderEventKind::Complete,
                               guard([this, queued, revision](const platform::LoaderEvent&) {
                                 // A queue that was released or replaced no longer equals
                                 // m_previewLoader, so its late completion is ignored.
                                 if (queued.lock() == m_previewLoader) finishRosterAppearance(revision);
                               }));
  // A movie that cannot be had leaves its part out; the rest of the body still completes.
  m_previewLoader->addListener(platform::LoaderEventKind::Error, [queued](const auto&) {
    if (auto queue = queued.lock()) queue->removeFailedItems();
  });
  // Started only after both listeners are in place, so no event can be missed.
  m_previewLoader->start();
}

void CharacterSelect::queueRosterPart(const std::string& id, const std::vector<std::string>& parts) {
  AssetsLoader::addItemToLoader(m_previewLoader, id, previewBody(), parts);
}

// Runs when the queue completes, puts the loaded parts on the body, then fits and shows it. The
// loader is moved out of the member first, so the member no longer refers to a finished queue.
void CharacterSelect::finishRosterAppearance(int revision) {
  stopTimer(m_previewTimeout);
  auto body = previewBody();
  auto loader = std::exchange(m_previewLoader, nullptr);
  if (!body || !loader) return rosterAppearanceUnavailable(revision);
  try {
    AssetsLoader::displayCharacter(*loader);
  } catch (const std::exception& e) {
    Log::error(this, "finishRosterAppearance", e.what());
    // Released by hand here, because m_previewLoader is already null and stopRosterAppearance
    // would not find it.
    AssetsLoader::releaseLoader(loader);
    return rosterAppearanceUnavailable(revision);
  }
  auto filled = [&](const std::shared_ptr<DisplayObjectContainer>& holder) {
    return holder && holder->numChildren() > 0;
  };
  auto head = body->getChild<DisplayObjectContainer>("head");
  // Failed movies are taken out of the queue, so it can complete with parts missing. A face and an
  // upper body are the least that is shown; a missing weapon or hair does not stop the figure.
  if (!filled(head ? head->getChild<DisplayObjectContainer>("face") : nullptr) ||
      !filled(body->getChild<DisplayObjectContainer>("upper_body")))
    return rosterAppearanceUnavailable(revision);
  if (auto shadow = body->getChildByName("shadow")) shadow->setVisible(false);
  // Measured in the body's own coordinates, so the scale left by an earlier figure does not count.
  Rectangle own = body->getBounds(body.get());
  // Written as a negated comparison to catch NaN as well as zero; both would spoil the divisions
  // below.
  if (!(own.width > 0) || !(own.height > 0)) return rosterAppearanceUnavailable(revision);
  // The tightest limit decides. A figure twice as wide as PREVIEW_MAX_WIDTH gets at most 0.5, and
  // a tiny one grows no further than PREVIEW_MAX_SCALE.
  double scale = std::min({ PREVIEW_MAX_SCALE, PREVIEW_MAX_WIDTH / own.width, PREVIEW_MAX_HEIGHT / own.height });
  body->setScale(scale);
  // Measured again after scaling, now in this screen's coordinates, because the body's origin need
  // not be its centre. With x 100 and width 200 the centre is 200, so the body moves by
  // PREVIEW_CENTRE_X - 200; vertically its lower edge goes to PREVIEW_BOTTOM_Y.
  Rectangle placed = body->getBounds(this);
  body->setX(body->x() + PREVIEW_CENTRE_X - (placed.x + placed.width / 2));
  body->setY(body->y() + PREVIEW_BOTTOM_Y - (placed.y + placed.height));
  body->setVisible(true);
}

// --- buttons -------------------------------------------------------------------------------------------------------

void CharacterSelect::createChar(int slotIndex) {
  // A free account creates in slot 0 only; any other slot opens the upgrade popup and leaves this
  // screen in place.
  if (Character::account_type == 0 && slotIndex != 0) {
    shell().loadPanel("Popups.EmblemUpgrade");
    return;
  }
  // The reference is kept because this screen is closed before the next panel loads.
  main& host = shell();
  destroy();
  host.loadPanel("Panels.CharacterCreate");
}

void CharacterSelect::deleteChar() { shell().loadPanel("Popups.CharacterDelete"); }

void CharacterSelect::upgradeAccount() { shell().loadPanel("Popups.EmblemUpgrade"); }

void CharacterSelect::logOut() {
  main& host = shell();
  destroy();
  host.loadPanel("Managers.LoginManager");
}

void CharacterSelect::leave() { destroy(); }

// --- teardown ------------------------------------------------------------------------------------------------------

void CharacterSelect::teardown() {
  // Goes before removeChildren because it still empties the holders inside the body. It also
  // raises the revision, so a late reply finds itself stale.
  stopRosterAppearance();
  m_appearanceById.clear();
  platform::Log::debug("DESTROY");
  removeChildren();
}

}  // namespace dw

// The character select's second half: play fetches the selected character's data into the player record and
// enters the village or the tutorial; the event catalogue is refreshed in the background.
#include <algorithm>
#include <set>
#include <sstream>

#include "Managers/AmfManager.h"
#include "Managers/LoginManagerShell.h"
#include "Panels/CharacterSelect.h"
#include "Storage/Character.h"
#include "Storage/EventBanners.h"
#include "Storage/Library.h"
#include "Storage/SkillLibrary.h"
#include "platform/log/Log.h"
#include "shell/main.h"

namespace dw {

using platform::Value;

namespace {

// Empty pieces are kept: "a,,b" gives "a", "" and "b", and an empty text gives one empty entry
// rather than none. The arrange methods below therefore answer an empty list before they get here.
std::vector<std::string> split(std::string_view text, char by) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t at = text.find(by, start);
    out.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return out;
}

// The comma goes in front of each part but the first, so the result has no trailing comma, and a
// list without parts gives "".
std::string join(const std::vector<std::string>& parts) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? "," : "") + parts[i];
  return out;
}

// Null becomes "", so a null field of the reply blanks the record's text instead of leaving what
// an earlier selection put there.
std::string textOf(const Value& v) { return v.is_null() ? "" : platform::toString(v); }

// Turns the ways of saying "none" into an empty optional: null, "" and "0", plus the word "null"
// when nullWord is set. With nullWord false, as for the character's class, the text "null" is kept
// as a value.
std::optional<std::string> optionalText(const Value& v, bool nullWord) {
  if (v.is_null()) return std::nullopt;
  std::string text = platform::toString(v);
  if (text.empty() || text == "0" || (nullWord && text == "null")) return std::nullopt;
  return text;
}

// Equal to 0 as the server's loose comparison has it: 0, "0", "" (and false).
bool looseZero(const Value& v) {
  if (v.is_boolean()) return !v.get<bool>();
  if (v.is_number()) return v.get<double>() == 0;
  if (v.is_string()) {
    const auto& s = v.get<std::string>();
    return s.empty() || platform::toNumber(v) == 0;
  }
  // Null ends up here and does not count as zero, so a reply with a null tutorial_complete does
  // not make the character a new one.
  return false;
}

// Stricter than a truth test: true, a number equal to 1 and the exact text "1" pass, while 2,
// "true" and null do not.
bool looseTrue(const Value& v) {
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number()) return v.get<double>() == 1;
  if (v.is_string()) return v.get<std::string>() == "1";
  return false;
}

// Pairs each entry of a comma list with the level of its id and sorts from the highest level down.
// The level function sees the part before ":", but the whole entry is kept beside it, so "x_5:3"
// is looked up as "x_5" and comes back as "x_5:3".
template <class LevelOf>
std::vector<std::pair<double, std::string>> byLevel(std::string_view list, LevelOf level) {
  std::vector<std::pair<double, std::string>> entries;
  for (auto& entry : split(list, ',')) entries.emplace_back(level(entry.substr(0, entry.find(':'))), entry);
  // Stable, so entries of one level stay in the order of the list: a, b, c with levels 5, 20, 5
  // come out as b, a, c. The comparison has to stay a strict ">", since a sort may not be given
  // one that calls equal entries ordered.
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  return entries;
}

}  // namespace

// Returns the same entries, highest item level first. The early return matters because split would
// otherwise hand over one empty entry, which would then be looked up in the library as an id.
std::string CharacterSelect::arrangeItemsByLevel(std::string_view list) {
  if (list.empty()) return "";
  std::vector<std::string> out;
  for (auto& [level, entry] : byLevel(list, [](const std::string& id) {
         auto info = Library::getItemInfo(id);
         // An item the library does not know counts as level 0: it is kept and sorts behind the
         // items of higher level.
         return info ? info->item_level.number() : 0.0;
       })) {
    std::string id = entry.substr(0, entry.find(':'));
    // Hair entries lose what follows the colon, the others keep it: "hair_3:1" becomes "hair_3",
    // while "x_3:2" stays whole. The test looks for "hair" anywhere in the id, not just at its
    // start.
    out.push_back(id.find("hair") != std::string::npos ? id : entry);
  }
  return join(out);
}

// Like the item version, but each entry is cut to its bare id. UI_Skillset compares these ids with
// the library's, and its category lists keep the order made here, so its pages start with the
// highest skill level.
std::string CharacterSelect::arrangeByLevel(std::string_view list) {
  if (list.empty()) return "";
  std::vector<std::string> out;
  for (auto& [level, entry] : byLevel(list, [](const std::string& id) {
         auto info = SkillLibrary::getSkillInfo(id);
         return info ? info->skill_level.number() : 0.0;
       }))
    out.push_back(entry.substr(0, entry.find(':')));
  return join(out);
}

// Expects a pair of a list and a digest and collects the recruited_char_id of each list entry.
// Anything that is not an array, or an empty one, gives no ids and counts as ok.
std::vector<std::string> CharacterSelect::createArrayForRecruiters(const Value& pair, bool& ok) {
  ok = true;
  std::vector<std::string> ids;
  if (!pair.is_array() || pair.empty()) return ids;
  const Value& list = pair[0];
  if (list.is_array())
    for (const auto& entry : list) ids.push_back(textOf(platform::at(entry, "recruited_char_id")));
  std::string digest = pair.size() > 1 ? textOf(pair[1]) : "";
  // The digest is compared with the hash of the first id, and an empty list passes whatever the
  // digest is. On a mismatch the ids are still returned with ok set to false, so the caller has to
  // drop them.
  ok = ids.empty() || LoginRoadShell::hash(ids.front()) == digest;
  return ids;
}

// The overlay raised here stays until getLoginResponse takes it off, which is that method's first
// step whatever the status says.
void CharacterSelect::playGame() {
  shell().loading(true);
  shell().amf()->service("SystemLogin.getCharacterData", Value::array({ Character::char_id, Character::sessionkey }),
                         guard([this](const Value& reply) { getLoginResponse(reply); }));
}

// Continues only on status 1. On a failure it returns before fillRecord, so the player record is
// left untouched and the character select stays in place.
void CharacterSelect::getLoginResponse(const Value& reply) {
  shell().loading(false);
  const Value& status = platform::at(reply, "status");
  if (status.is_null() || platform::toNumber(status) != 1) {
    // The player may press play again; a reply that says why is shown.
    if (platform::has(reply, "result")) return shell().showMessage(platform::getString(reply, "result"));
    return shell().getError(platform::at(reply, "error"));
  }
  // The order is fixed: enterGame reads Character::is_new_char, which fillRecord sets from this
  // reply.
  fillRecord(reply);
  enterGame(reply);
}

// Writes the whole player record from the reply. Most fields are assigned even when their value is
// null, so nothing of an earlier character shows through; tokens, level and rank are the ones that
// keep their old value on null.
void CharacterSelect::fillRecord(const Value& reply) {
  using platform::at;
  const Value& sets = at(reply, "character_sets");
  Character::character_weapon = textOf(at(sets, "weapon"));
  Character::character_back_item = textOf(at(sets, "back_item"));
  Character::character_accessory = textOf(at(sets, "accessory"));
  Character::character_set = textOf(at(sets, "clothing"));
  Character::character_hair = textOf(at(sets, "hairstyle"));
  // The three fields start out equal. UI_Skillset later rewrites the current set and the equipped
  // skills but leaves the original one alone.
  Character::character_skill_set = Character::character_skill_set_original = Character::character_equipped_skills =
      textOf(at(sets, "skills"));
  Character::character_color_hair = textOf(at(sets, "hair_color"));
  Character::character_color_skin = textOf(at(sets, "skin_color"));
  Character::character_face = textOf(at(sets, "face"));
  Value anims = { { "dodge", "ani_1" }, { "standby", "ani_5" }, { "win", "ani_7" }, { "dead", "ani_3" },
                  { "charge", "ani_9" }, { "hit", "ani_10" }, { "run", "ani_11" }, { "attack", "" } };
  // The loop runs over the defaults, not over what was sent: a given key replaces its default, a
  // key left out keeps it, and a key that is not among the eight defaults is ignored.
  if (const Value& given = at(sets, "anims"); given.is_object())
    for (auto& [key, value] : anims.items())
      if (given.contains(key)) value = given[key];
  Character::equipped_animations = anims;
  const Value& pet = at(reply, "pet_data");
  // pet_swf decides whether there is a pet. Without it both fields are cleared, so the pet of a
  // character played before is not carried over.
  if (platform::has(pet, "pet_swf")) {
    Character::character_pet = textOf(at(pet, "pet_swf"));
    Character::character_pet_id = platform::toInt(at(pet, "pet_id"));
  } else {
    Character::character_pet = "";
    Character::character_pet_id = 0;
  }
  Character::character_equipped_senjutsu_skills = textOf(at(sets, "senjutsu_skills"));

  const Value& inv = at(reply, "character_inventory");
  // The five equipment lists and the skills are sorted by level here; the lists after them are
  // stored in the order they arrive.
  Character::character_weapons = arrangeItemsByLevel(textOf(at(inv, "char_weapons")));
  Character::character_back_items = arrangeItemsByLevel(textOf(at(inv, "char_back_items")));
  Character::character_accessories = arrangeItemsByLevel(textOf(at(inv, "char_accessories")));
  Character::character_sets = arrangeItemsByLevel(textOf(at(inv, "char_sets")));
  Character::character_hairs = arrangeItemsByLevel(textOf(at(inv, "char_hairs")));
  Character::character_skills = arrangeByLevel(textOf(at(inv, "char_skills")));
  Character::character_skills_upgraded = textOf(at(inv, "char_skills_upgraded"));
  Character::character_talent_skills = textOf(at(inv, "char_talent_skills"));
  Character::character_senjutsu_skills = textOf(at(inv, "char_senjutsu_skills"));
  Character::character_materials = textOf(at(inv, "char_materials"));
  Character::character_essentials = textOf(at(inv, "char_essentials"));
  Character::character_consumables = textOf(at(inv, "char_items"));
  Character::character_item_favorites = textOf(at(inv, "char_item_favorites"));
  // The seven ids added are the same ones the default animations above use, so the defaults count
  // as owned even when the inventory does not list them. A change to those defaults has to be made
  // here as well.
  Character::character_animations = textOf(at(inv, "char_animations")) + ",ani_1,ani_3,ani_5,ani_7,ani_9,ani_10,ani_11";

  const Value& slots = at(reply, "character_slots");
  Character::slot_weapons = platform::toInt(at(slots, "weapons"));
  Character::slot_back_items = platform::toInt(at(slots, "back_items"));
  Character::slot_accessories = platform::toInt(at(slots, "accessories"));
  Character::slot_hairs = platform::toInt(at(slots, "hairstyles"));
  Character::slot_sets = platform::toInt(at(slots, "clothing"));
  const Value& points = at(reply, "character_points");
  Character::atrrib_wind = platform::toInt(at(points, "atrrib_wind"));
  Character::atrrib_fire = platform::toInt(at(points, "atrrib_fire"));
  Character::atrrib_lightning = platform::toInt(at(points, "atrrib_lightning"));
  Character::atrrib_water = platform::toInt(at(points, "atrrib_water"));
  Character::atrrib_earth = platform::toInt(at(points, "atrrib_earth"));
  Character::atrrib_free = platform::toInt(at(points, "atrrib_free"));

  const Value& events = at(reply, "events");
  Character::welcome_status = platform::toInt(at(events, "welcome_bonus"));
  Character::welcome_package_status = platform::toInt(at(events, "welcome_package"));
  Character::is_new_char = looseZero(at(events, "tutorial_complete"));

  bool digestOk = true;
  // digestOk is looked at in the last step of this method, so a mismatch does not stop the rest of
  // the record from being filled.
  Character::character_recruit_ids = createArrayForRecruiters(at(reply, "recruiters"), digestOk);
  Character::keep_recruits = looseTrue(at(reply, "keep_recruits"));
  double serverTime = platform::toNumber(at(reply, "server_time"));
  // A negative time becomes 0, and so does one that is not a number, because comparing NaN with
  // ">" is false.
  Character::server_time = serverTime > 0 ? serverTime : 0;
  Character::server_utc_offset = platform::toInt(at(reply, "server_utc_offset"));
  // Taken right after server_time, so both mark the same moment. Without a current runtime the
  // earlier mark stays.
  if (auto* rt = platform::Runtime::current()) Character::server_time_at = rt->now();
  // The list is appended to below, so it has to be emptied first; a second login would otherwise
  // add its entries to those of the first.
  Character::character_recruit_npc_amount.clear();
  if (const Value& recruits = at(reply, "recruit_data"); recruits.is_array())
    for (const auto& entry : recruits)
      Character::character_recruit_npc_amount.push_back(
          Value { { "recruiter_id", at(entry, "recruiter_id") }, { "amount", at(entry, "amount") } });
  Character::has_notification = platform::toBoolean(at(reply, "has_unread_mails"));
  // A null balance means the reply says nothing about tokens, and the known balance is kept rather
  // than set to 0.
  if (const Value& tokens = at(reply, "tokens"); !tokens.is_null()) Character::account_tokens = platform::toInt(tokens);

  const Value& data = at(reply, "character_data");
  // Level and rank keep their earlier text on null, unlike the optional fields below, which are
  // emptied.
  if (const Value& v = at(data, "character_level"); !v.is_null()) Character::character_lvl = platform::toString(v);
  if (const Value& v = at(data, "character_rank"); !v.is_null()) Character::character_rank = platform::toString(v);
  Character::character_talent_1 = optionalText(at(data, "character_talent_1"), true);
  Character::character_talent_2 = optionalText(at(data, "character_talent_2"), true);
  Character::character_talent_3 = optionalText(at(data, "character_talent_3"), true);
  Character::character_class = optionalText(at(data, "character_class"), false);
  Character::character_senjutsu = optionalText(at(data, "character_senjutsu"), true);
  Character::character_ss = platform::toInt(at(data, "character_ss"));
  Character::features.clear();
  if (const Value& f = at(reply, "features"); f.is_array())
    for (const auto& word : f) Character::features.push_back(textOf(word));
  Character::character_pvp_point = platform::toInt(at(data, "character_pvp_points"));
  Character::character_merit = platform::toInt(at(data, "character_merit"));

  const Value& clan = at(reply, "clan");
  // An id of 0 counts as no clan, the same as a missing id. The other branch then resets all four
  // clan fields, so the name or banner of an earlier character's clan does not linger.
  if (platform::has(clan, "id") && platform::toInt(at(clan, "id")) > 0) {
    Character::clan_id = platform::toInt(at(clan, "id"));
    Character::clan_name.reset();
    if (const Value& n = at(clan, "name"); !n.is_null()) Character::clan_name = platform::toString(n);
    Character::clan_banner = at(clan, "banner").is_null() ? std::nullopt
                                                           : std::optional<std::string>(textOf(at(clan, "banner")));
    const Value& logo = at(clan, "show_logo");
    // Hides the logo on an explicit boolean false alone; null, 0 or "0" leave it shown.
    Character::clan_show_logo = !(logo.is_boolean() && !logo.get<bool>());
  } else {
    Character::clan_id = 0;
    Character::clan_name.reset();
    Character::clan_banner.reset();
    Character::clan_show_logo = true;
  }
  if (!digestOk) {
    // A list that fails its digest is not trusted: none is kept.
    Character::character_recruit_ids.clear();
    // The error is shown without ending the login: only the recruit ids are dropped, and
    // getLoginResponse goes on to enterGame.
    shell().getError(204);
  }
}

// Sends the catalogue request first without waiting for it, then loads the village, the HUD, the
// news and the promotions, and leaves this screen as its last step.
void CharacterSelect::enterGame(const Value& reply) {
  // The variable is not read; it holds a reference so that this object lives to the end of the
  // method even if the steps below release its other owners.
  auto self = shared_from_this();
  main& host = shell();
  // The reply may come after this screen has gone, so the handler holds neither the screen nor a
  // strong reference to the shell, and calls a static method.
  std::weak_ptr<platform::display::DisplayObject> weakShell = host.weak_from_this();
  host.amf()->service("EventsService.get", Value::array({ Character::char_id, Character::sessionkey }),
                      [weakShell](const Value& events) {
                        auto shell = std::static_pointer_cast<main>(weakShell.lock());
                        // If the shell has gone, the pointer is null; the catalogue is then still
                        // updated, but no banner is loaded.
                        CharacterSelect::refreshEventCatalog(events, shell.get());
                      });
  host.loadVillageAndHUD(true);
  // A new character gets neither the HUD panel nor the music from here.
  if (!Character::is_new_char) {
    host.loadPanel("Panels.HUD");
    host.startBgm();
  }
  // A news board takes precedence; the announcement text is used only when the board is null.
  if (const Value& board = platform::at(reply, "news_board"); !board.is_null()) {
    host.loadPanel("Panels.News", true, board);
  } else if (platform::has(reply, "announcements")) {
    auto news = host.loadPanel("Panels.News", true);
    std::string text = textOf(platform::at(reply, "announcements"));
    if (news) {
      // The panel is loaded even for an empty announcement, but then it stays hidden.
      news->setVisible(!text.empty());
      if (auto c = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(news))
        if (auto t = c->getChild<platform::display::TextField>("txt")) t->setHtmlText(text);
    }
  }
  for (const auto& banner : Character::banners)
    host.getPromotion(banner);
  leave();
}

void CharacterSelect::onEventCatalogRefresh(const Value& reply) { refreshEventCatalog(reply, &shell()); }

// Fetches one banner picture through a temporary queue and marks the matching catalogue entries
// once the picture is stored. Success, an unusable picture and a load error all end by clearing
// the queue.
void CharacterSelect::loadLateBanner(main& shell, const std::string& img) {
  auto queue = shell.getTempLoader();
  if (!queue) return;
  // The listeners belong to the queue, so a strong reference inside them would make the queue keep
  // itself alive.
  std::weak_ptr<platform::LoaderQueue> weak = queue;
  auto ended = [weak] {
    if (auto q = weak.lock()) q->clear();
  };
  queue->addListener(platform::LoaderEventKind::ItemComplete, [weak, img, ended](const platform::LoaderEvent& e) {
    auto q = weak.lock();
    if (!q || !e.item) return;
    std::string bytes = q->takeContent(e.item->key);
    // A picture that is refused marks no entry, so the next refresh finds the entry still without
    // an image and tries again.
    if (!EventBanners::putPng(img, bytes)) return ended();
    // The list is read when the picture arrives, not when the load starts, because another refresh
    // may have replaced it in between. Entries are therefore found again by their address, and one
    // that already has an image keeps it.
    if (Value& seasonal = Character::event_data["seasonal"]; seasonal.is_array())
      for (auto& entry : seasonal)
        if (entry.is_object() && !entry.contains("image") && platform::getString(entry, "img") == img) entry["image"] = img;
    ended();
  });
  queue->addListener(platform::LoaderEventKind::Error, [ended](const platform::LoaderEvent&) { ended(); });
  platform::LoadOptions options;
  options.key = "late";
  options.maxTries = 1;
  queue->add(img, options);
  queue->start();
}

// Merges a catalogue reply into Character::event_data. A status other than 1 or a missing "events"
// leaves the old catalogue as it is, and a null shell updates the data without loading pictures.
void CharacterSelect::refreshEventCatalog(const Value& reply, main* shell) {
  try {
    if (platform::toNumber(platform::at(reply, "status")) != 1 || !platform::has(reply, "events")) return;
    const Value& events = platform::at(reply, "events");
    if (!Character::event_data.is_object()) Character::event_data = Value::object();
    if (const Value& seasonal = platform::at(events, "seasonal"); seasonal.is_array()) {
      Value fresh = seasonal;
      // This refers to the stored list itself, so the images have to be copied over before
      // event_data["seasonal"] is replaced below.
      const Value& old = platform::at(Character::event_data, "seasonal");
      for (auto& entry : fresh) {
        if (!old.is_array()) break;
        // Entries are matched by panel. If the old entry for panel "A" had an image, the fresh "A"
        // takes it over and needs no load; a panel "B" without an old entry stays without an image
        // and is loaded below.
        for (const auto& before : old)
          if (platform::at(before, "panel") == platform::at(entry, "panel") && platform::has(before, "image")) {
            entry["image"] = before["image"];
            break;
          }
      }
      // Stored before any load starts, because a finished load looks for its entries in
      // event_data.
      Character::event_data["seasonal"] = fresh;
      if (shell) {
        // One load per address: it dresses every entry that shares it.
        std::set<std::string> started;
        for (const auto& entry : fresh) {
          std::string img = platform::getString(entry, "img");
          // insert reports true only for an address not seen before, so three entries with one
          // address start one load.
          if (!platform::has(entry, "image") && !img.empty() && started.insert(img).second) loadLateBanner(*shell, img);
        }
      }
    }
    // These three are replaced by whatever the reply holds, null included, whereas the seasonal
    // list is replaced only by an array.
    for (auto key : { "event:permanent", "features", "packages" })
      Character::event_data[key] = platform::at(events, key);
  } catch (const std::exception& e) {
    // A malformed reply ends as a log line, since this is background work; what was stored before
    // the exception stays.
    platform::Log::warning(std::string("event catalogue refresh: ") + e.what());
  }
}

}  // namespace dw

// The character select's second half: play fetches the selected character's data into the player record and
// enters the village or the tutorial; the event catalogue is refreshed in the background.
#include <set>

#include "Managers/AmfManager.h"
#include "Managers/LoginManagerShell.h"
#include "Storage/Character.h"
#include "Storage/EventBanners.h"
#include "account/CharacterSelect.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "platform/log/Log.h"
#include "shell/main.h"

namespace dw {

namespace {

// More seasonal events than the event catalogue ever lists.
constexpr size_t MOST_SEASONAL = 500;
constexpr Range RANK { "rank", 0, 100 };
constexpr Range UTC_OFFSET { "UTC offset", -86400, 86400 };

}  // namespace

Typed<CharacterSelect::Entry> CharacterSelect::readEntry(const Value& raw) {
  return Reply(raw).read([&](Figures& f) {
    Entry out;
    // The figures the village and the HUD show and count with, where the reply gives them.
    Figures data = f.in(platform::at(raw, "character_data"));
    data.get("character_level", range::level, 1);
    data.get("character_rank", RANK, 0);
    // Kept as 32-bit figures: a balance the record cannot hold is refused, not cut.
    data.get("character_ss", range::tokens, 0);
    data.get("character_pvp_points", range::tokens, 0);
    data.get("character_merit", range::tokens, 0);
    f.get("tokens", range::tokens, 0);
    f.get("server_utc_offset", UTC_OFFSET, 0);
    Figures slots = f.in(platform::at(raw, "character_slots"));
    for (const char* kind : { "weapons", "back_items", "accessories", "hairstyles", "clothing" })
      slots.get(kind, range::count, 0);
    Figures points = f.in(platform::at(raw, "character_points"));
    for (const char* element :
         { "atrrib_wind", "atrrib_fire", "atrrib_lightning", "atrrib_water", "atrrib_earth", "atrrib_free" })
      points.get(element, range::count, 0);
    out.newsBoard = platform::at(raw, "news_board");
    if (platform::has(raw, "announcements")) out.announcements = Reply(raw).text("announcements");
    return out;
  });
}

Typed<CharacterSelect::EventCatalog> CharacterSelect::readEventCatalog(const Value& raw) {
  return Reply(raw).read([&](Figures& f) {
    EventCatalog out;
    const Value& events = platform::at(raw, "events");
    Figures inEvents = f.in(events);
    if (!platform::at(events, "seasonal").is_null()) out.seasonal = inEvents.list("seasonal", MOST_SEASONAL);
    for (auto key : { "event:permanent", "features", "packages" }) out.rest[key] = platform::at(events, key);
    return out;
  });
}

void CharacterSelect::playGame() {
  const auto reached = [this](const Reply& reply) { getLoginResponse(reply.raw()); };
  call("SystemLogin.getCharacterData", nullptr, reached, Call { .refused = reached });
}

void CharacterSelect::getLoginResponse(const Value& raw) {
  Reply reply(raw);
  if (!reply.ok()) {
    // The player may press play again; a reply that says why is shown.
    if (reply.has("result")) return shell().showMessage(reply.message());
    return shell().getError(reply.error());
  }
  // A reply whose figures do not stand keeps nothing: the player may press play again.
  const auto entry = readEntry(raw);
  if (!entry) return shell().showMessage(entry.refusal());
  // A recruiters' list that fails its digest is dropped and said so.
  if (!Character::fillFromCharacterData(raw, LoginRoadShell::hash)) shell().getError(204);
  enterGame(*entry);
}

void CharacterSelect::enterGame(const Entry& entry) {
  auto self = shared_from_this();
  main& host = shell();
  // The catalogue's refresh is the shell's: it lands after this screen has gone.
  std::weak_ptr<platform::display::DisplayObject> weakShell = host.weak_from_this();
  host.amf()->service("EventsService.get", Value::array({ Character::char_id, Character::sessionkey }),
                      [weakShell](const Value& events) {
                        auto shell = std::static_pointer_cast<main>(weakShell.lock());
                        CharacterSelect::refreshEventCatalog(events, shell.get());
                      });
  host.loadVillageAndHUD(true);
  if (!Character::is_new_char) {
    host.loadPanel("Panels.HUD");
    host.startBgm();
  }
  if (!entry.newsBoard.is_null()) {
    host.loadPanel("Panels.News", true, entry.newsBoard);
  } else if (entry.announcements) {
    auto news = host.loadPanel("Panels.News", true);
    const std::string& text = *entry.announcements;
    if (news) {
      news->setVisible(!text.empty());
      if (auto c = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(news))
        if (auto t = c->getChild<platform::display::TextField>("txt")) t->setHtmlText(text);
    }
  }
  for (const auto& banner : Character::banners) host.getPromotion(banner);
  leave();
}

void CharacterSelect::onEventCatalogRefresh(const Value& reply) { refreshEventCatalog(reply, &shell()); }

void CharacterSelect::loadLateBanner(main& shell, const std::string& img) {
  auto queue = shell.getTempLoader();
  if (!queue) return;
  std::weak_ptr<platform::LoaderQueue> weak = queue;
  auto ended = [weak] {
    if (auto q = weak.lock()) q->clear();
  };
  queue->addListener(platform::LoaderEventKind::ItemComplete, [weak, img, ended](const platform::LoaderEvent& e) {
    auto q = weak.lock();
    if (!q || !e.item) return;
    std::string bytes = q->takeContent(e.item->key);
    if (!EventBanners::putPng(img, bytes)) return ended();
    if (Value& seasonal = Character::event_data["seasonal"]; seasonal.is_array())
      for (auto& entry : seasonal)
        if (entry.is_object() && !entry.contains("image") && platform::getString(entry, "img") == img)
          entry["image"] = img;
    ended();
  });
  queue->addListener(platform::LoaderEventKind::Error, [ended](const platform::LoaderEvent&) { ended(); });
  platform::LoadOptions options;
  options.key = "late";
  options.maxTries = 1;
  queue->add(img, options);
  queue->start();
}

void CharacterSelect::refreshEventCatalog(const Value& reply, main* shell) {
  try {
    if (!Reply(reply).ok() || !platform::has(reply, "events")) return;
    // A catalogue that cannot be used leaves the one in force as it is.
    const auto catalog = readEventCatalog(reply);
    if (!catalog) {
      if (shell) shell->showMessage(catalog.refusal());
      return;
    }
    if (!Character::event_data.is_object()) Character::event_data = Value::object();
    if (catalog->seasonal) {
      Value fresh = *catalog->seasonal;
      const Value& old = platform::at(Character::event_data, "seasonal");
      for (auto& entry : fresh) {
        if (!old.is_array()) break;
        for (const auto& before : old)
          if (platform::at(before, "panel") == platform::at(entry, "panel") && platform::has(before, "image")) {
            entry["image"] = before["image"];
            break;
          }
      }
      Character::event_data["seasonal"] = fresh;
      if (shell) {
        // One load per address: it dresses every entry that shares it.
        std::set<std::string> started;
        for (const auto& entry : fresh) {
          std::string img = platform::getString(entry, "img");
          if (!platform::has(entry, "image") && !img.empty() && started.insert(img).second) loadLateBanner(*shell, img);
        }
      }
    }
    for (auto& [key, list] : catalog->rest.items()) Character::event_data[key] = list;
  } catch (const std::exception& e) { platform::Log::warning(std::string("event catalogue refresh: ") + e.what()); }
}

}  // namespace dw

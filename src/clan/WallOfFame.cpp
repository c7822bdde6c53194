/*
 * Requests the season histories as the screen is built, checks the reply and shows its entries on
 * pages of cards. onHistories keeps the entries, queues their logos and calls showPage, which
 * fills the cards from m_entries and m_page. Logos arrive later through the loader's listeners
 * into m_logos, keyed by clan id, and crestPass moves them onto the cards in timed steps. The
 * arrow buttons change m_page and call showPage again. Until a reply is accepted there are no
 * entries, so a click on an arrow or a card does nothing.
 */
#include "clan/WallOfFame.h"

#include <algorithm>
#include <cmath>

#include "clan/ClanWarLeaderboard.h"
#include "com/utils/DisplayNames.h"
#include "net/Clan.h"
#include "net/ContentAddress.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/log/Log.h"
#include "platform/movie/Movie.h"
#include "shell/PartsTable.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_SCREEN(WallOfFame::NAME, WallOfFame);

namespace {

constexpr Screen::Part CARD[] = {
  { "clanSeasonTxt", Screen::Text }, { "clanNameTxt", Screen::Text },  { "clanMasterTxt", Screen::Text },
  { "reputationTxt", Screen::Text }, { "endedDateTxt", Screen::Text }, { "clanLogoHolder", Screen::Holder },
};
// showPage and placeCrest use the card parts named here without a null check, so a part taken out
// of the table must go from them too.
const PartsTable PARTS =
    PartsTable {
      { "btn_close" },
      { "btn_prev" },
      { "btn_next" },
      { "bg", Screen::Object, Screen::OPTIONAL },
    }
        .rows("clanWinnerMC", WallOfFame::CARDS, CARD);
DW_REGISTER_PARTS(WallOfFame::NAME, PARTS);

// A longer list is refused as a whole by Figures::list, not cut to this length.
constexpr size_t MOST_ENTRIES = 1000;
constexpr Range SEASON { "season", 0, 1000000 };

// Depth first, so the title may sit at any depth of the art. A child of that name that is no text
// field is still searched inside if it is a container. Null when there is none, and setTitle then
// does nothing.
std::shared_ptr<TextField> findTitle(const DisplayObjectContainer& holder) {
  for (const auto& child : holder.children()) {
    if (child->name() == "titleTxt")
      if (auto field = std::dynamic_pointer_cast<TextField>(child)) return field;
    if (auto inner = std::dynamic_pointer_cast<DisplayObjectContainer>(child))
      if (auto found = findTitle(*inner)) return found;
  }
  return nullptr;
}

// A null field becomes an empty text, so a card shows a blank.
std::string shownText(const Value& v) { return v.is_null() ? "" : platform::toString(v); }

}  // namespace

// A band of 50 and a crest 100 high give 0.9 x 50 / 100 = 0.45; a band of 100 and a crest 30 high
// would give 3 and is held to 1.6. The check on the height also keeps the division from a zero.
double WallOfFame::crestScale(double band, double crestHeight) {
  if (band > BAND_LEAST && crestHeight > 0) return std::min(CREST_MOST_SCALE, CREST_FILL * band / crestHeight);
  return 1;
}

std::optional<std::string> WallOfFame::title(const Value& entry) {
  const Value& season = platform::at(entry, "season_no");
  if (season.is_null()) return std::nullopt;
  return "Wall of Fame - Season " + shownText(season);
}

WallOfFame::WallOfFame(main& shell, const Value&) : Screen(shell, NAME, PARTS) {
  if (auto root = art()) m_title = findTitle(*root);
  // The art's size is kept once, because setTitle overwrites the field's default format and must
  // start from the full size for each title.
  if (m_title) m_titleSize = m_title->defaultTextFormat().size.value_or(m_title->getTextFormat().size.value_or(24));
  m_loader = shell.getTempLoader();
  if (m_loader) {
    m_loader->addListener(platform::LoaderEventKind::ItemComplete, guard([this](const platform::LoaderEvent& e) {
                            if (e.item) m_logos[e.item->key] = m_loader->takeContent(e.item->key);
                          }));
    m_loader->addListener(platform::LoaderEventKind::Error, guard([this](const platform::LoaderEvent& e) {
                            if (e.item) m_failed.insert(e.item->key);
                          }));
    // Logos that came after the pass had gone by their card get their crest here.
    m_loader->addListener(platform::LoaderEventKind::Complete,
                          guard([this](const platform::LoaderEvent&) { crestPass(0); }));
  }
  wire("btn_close", [this] { destroy(); });
  wire("btn_prev", [this] {
    // Both arrows check the range themselves, since m_page goes unchecked into the index
    // arithmetic of showPage and crestPass.
    if (m_page <= 1) return;
    --m_page;
    showPage();
  });
  wire("btn_next", [this] {
    if (m_page >= pages()) return;
    ++m_page;
    showPage();
  });
  for (int i = 0; i < CARDS; ++i) {
    // The card number is fixed here, but openMembers works out the entry from m_page at the click,
    // so the wiring holds for every page.
    wire(card(i), [this, i] { openMembers(i); });
    if (auto holder = part<platform::display::Sprite>(card(i))) holder->setButtonMode(true);
  }
  // A decoration of the village: a refused or failed history changes nothing.
  serve(Clan::request(&Clan::seasonHistories), [this](const service::Result& r) { onHistories(r); }, { .quiet = true });
}

// Rounds up: 9 entries give (9 + 3) / 4 = 3 pages, and no entries give 0, which keeps the next
// button hidden.
int WallOfFame::pages() const { return static_cast<int>((m_entries.size() + CARDS - 1) / CARDS); }

void WallOfFame::onHistories(const service::Result& result) {
  if (!service::has(result, "histories") || !service::field(result, "histories").is_array()) return;
  // The season numbers are figures; the other fields are shown as the service writes them.
  const Typed<Value> entries = Reply(*result).read([](Figures& f) {
    Value out = Value::array();
    // Entries that are no records are left out, so page positions count the kept ones.
    for (const Value& entry : f.list("histories", MOST_ENTRIES)) {
      if (!entry.is_object()) continue;
      Figures e = f.in(entry);
      // These reads are made for their checks alone: the results are dropped and the entry is kept
      // as it came. A missing figure passes because of the fallback, while one out of range
      // refuses the whole reply.
      e.get("season", SEASON, 0);
      e.get("season_no", SEASON, 0);
      e.get("clan_id", range::id, 0);
      out.push_back(entry);
    }
    return out;
  });
  if (!entries) {
    platform::Log::warning("wall of fame: the season histories were refused: " + entries.refusal());
    shell().showMessage(entries.refusal());
    return;
  }
  m_entries = *entries;
  m_page = 1;
  if (m_loader) {
    for (const Value& entry : m_entries) {
      const std::string key = shownText(platform::at(entry, "clan_id"));
      const std::string banner = platform::getString(entry, "banner");
      // Entries of one clan share the key, so the first accepted banner of a clan is the one that
      // gets loaded.
      if (banner.empty() || m_loader->hasItem(key)) continue;
      // A logo only from the content host: a path below it, or an address on it.
      if (!ContentAddress::onHost(banner, m_loader->remoteAddress(""))) {
        platform::Log::warning("wall of fame: logo address refused: " + banner);
        continue;
      }
      platform::LoadOptions options;
      options.key = key;
      m_loader->add(banner, options);
    }
  }
  showPage();
}

void WallOfFame::showPage() {
  if (m_loader) m_loader->start();
  // The old crests must go before the pass starts, because crested() judges a card by its holder's
  // children and would take a former page's crest for the new one.
  for (int i = 0; i < CARDS; ++i) part<DisplayObjectContainer>(card(i) + ".clanLogoHolder")->removeChildren();
  const size_t first = static_cast<size_t>((m_page - 1) * CARDS);
  for (int i = 0; i < CARDS; ++i) {
    const size_t index = first + static_cast<size_t>(i);
    auto holder = part(card(i));
    // The last page may be short: with 9 entries page 3 starts at index 8, so card 0 is filled and
    // cards 1 to 3 are hidden.
    if (index >= m_entries.size()) {
      holder->setVisible(false);
      continue;
    }
    const Value& entry = m_entries[index];
    const Value& label = platform::at(entry, "place_label");
    text(holder, "clanSeasonTxt",
         label.is_null() ? "Season " + shownText(platform::at(entry, "season")) : shownText(label));
    text(holder, "clanNameTxt", shownText(platform::at(entry, "clan_name")));
    text(holder, "clanMasterTxt", shownText(platform::at(entry, "master")));
    text(holder, "reputationTxt", shownText(platform::at(entry, "reputation")));
    text(holder, "endedDateTxt", shownText(platform::at(entry, "season_ended_at")));
    holder->setVisible(true);
  }
  updateButtons();
  // With an empty list the title keeps its text and no crest pass starts.
  if (first < m_entries.size()) {
    if (auto t = title(m_entries[first])) setTitle(*t);
    crestPass(0);
  }
}

void WallOfFame::updateButtons() {
  part("btn_prev")->setVisible(m_page > 1);
  part("btn_next")->setVisible(m_page < pages());
}

// At the art's size, then 2 points smaller at a time while the title takes more than one line, down to 24 or less.
void WallOfFame::setTitle(const std::string& value) {
  if (!m_title) return;
  double size = m_titleSize;
  auto format = m_title->defaultTextFormat();
  // A title size of 30 is tried at 30, 28, 26 and 24. The line count is read after the text and
  // format are set, as it depends on both. The size check ends the loop even when the title still
  // wraps.
  for (;;) {
    format.size = size;
    m_title->setDefaultTextFormat(format);
    m_title->setText(value);
    m_title->setTextFormat(format);
    if (m_title->numLines() <= 1 || size <= TITLE_LEAST_SIZE) break;
    size -= 2;
  }
}

// --- crests ---------------------------------------------------------------------------------------------------------

void WallOfFame::crestPass(int c) {
  if (destroyed()) return;
  // A new pass ends the one under way, so a page change or the loader's completion never leaves
  // two chains running. Later steps need no stop, as their timer has just fired.
  if (c == 0) stopTimer(m_passTimer);
  const size_t index = static_cast<size_t>((m_page - 1) * CARDS + c);
  // Ends the chain after the last card or the last entry.
  if (c >= CARDS || index >= m_entries.size()) return;
  const std::string key = shownText(platform::at(m_entries[index], "clan_id"));
  // A card whose logo is not in yet is passed over without waiting; the pass started on completion
  // comes back to it. A card with a crest is left alone, so repeated passes add no second one.
  if (m_logos.count(key) && !crested(c)) placeCrest(c, key);
  m_passTimer = after(CREST_STEP_MS, [this, c] {
    // The timer has fired, so its id is cleared before the next step stores a new one.
    m_passTimer = 0;
    crestPass(c + 1);
  });
}

bool WallOfFame::crested(int c) const {
  return part<DisplayObjectContainer>(card(c) + ".clanLogoHolder")->numChildren() > 0;
}

void WallOfFame::placeCrest(int c, const std::string& clanId) {
  // crestPass has checked that the key exists; the index operator would otherwise add an empty
  // logo to the map.
  auto loaded = platform::movie::Movie::load(m_logos[clanId]);
  if (!loaded) return platform::Log::warning("wall of fame: the logo of clan " + clanId + " is unreadable");
  auto holder = part<DisplayObjectContainer>(card(c) + ".clanLogoHolder");
  auto crest = clan::logoCrest(loaded.movie);
  // No crest class: the movie itself, unscaled, in the crest's place (in the holder's corner it stood at the card's).
  const bool fitted = crest != nullptr;
  if (!crest) crest = loaded.movie->makeRoot();
  if (!crest) return;
  crest->setName("crest");
  holder->addChild(crest);
  // A holder scaled to zero would make the divisions below fail; the crest stays in it unplaced
  // and still counts as crested.
  if (holder->scaleX() == 0 || holder->scaleY() == 0) return;
  auto season = part<TextField>(card(c) + ".clanSeasonTxt");
  auto name = part<TextField>(card(c) + ".clanNameTxt");
  const double top = season->y() + season->height(), bottom = name->y();
  // Bounds in the crest's own space, whose origin need not be its corner; the offset is taken out
  // below.
  const auto box = crest->getBounds(crest.get());
  const double scale = fitted ? crestScale(bottom - top, box.height) : 1;
  // In the card's space, then the holder's own scale and place divided out.
  const double cx = name->x() + name->width() / 2, cy = top + (bottom - top) / 2;
  // Puts the middle of the box on (cx, cy). With scale 0.5, a box from 0 to 100 and cx 80, x is 80
  // - 0.5 x 50 = 55. A holder at 5 with scale 2 then gives the crest scale 0.25 and x (55 - 5) / 2
  // = 25.
  const double x = cx - scale * (box.x + box.width / 2), y = cy - scale * (box.y + box.height / 2);
  crest->setScaleX(scale / holder->scaleX());
  crest->setScaleY(scale / holder->scaleY());
  crest->setX((x - holder->x()) / holder->scaleX());
  crest->setY((y - holder->y()) / holder->scaleY());
}

// --- the member lists -----------------------------------------------------------------------------------------------

void WallOfFame::openMembers(int c) {
  const size_t index = static_cast<size_t>((m_page - 1) * CARDS + c);
  if (destroyed() || index >= m_entries.size()) return;
  const Value& entry = m_entries[index];
  // Returns before closeMembers, so a card without members leaves an open list as it is.
  if (!platform::has(entry, "members")) return;
  closeMembers();
  ClanWarLeaderboard::Options options;
  options.season = true;
  const Value& number = platform::at(entry, "season_no");
  options.title = shownText(platform::at(entry, "clan_name")) + " - Season " +
                  shownText(number.is_null() ? platform::at(entry, "season") : number);
  options.members = platform::at(entry, "members");
  options.arrow = part("btn_next");
  m_list = std::make_shared<ClanWarLeaderboard>(shell(), options);
  shell().loader()->addChild(m_list);
}

void WallOfFame::closeMembers() {
  // The move empties m_list before closePanel runs, so a call made during the closing finds
  // nothing to close, and the local pointer keeps the list alive until it is done.
  if (auto list = std::move(m_list)) list->closePanel();
}

void WallOfFame::teardown() {
  closeMembers();
  if (m_loader) m_loader->clear();
  m_loader.reset();
  m_logos.clear();
  for (int i = 0; i < CARDS; ++i) part<DisplayObjectContainer>(card(i) + ".clanLogoHolder")->removeChildren();
}

}  // namespace dw

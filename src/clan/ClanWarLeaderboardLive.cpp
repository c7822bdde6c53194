// The live clan-war board: its channel and its updates (clan/ClanWarLeaderboard.h).
#include <algorithm>
#include <cmath>

#include "clan/ClanWarLeaderboard.h"
#include "com/net/Deployment.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/HtmlText.h"
#include "platform/log/Log.h"
#include "platform/net/socketio/SocketIo.h"
#include "shell/main.h"

namespace dw {

namespace {

constexpr size_t MOST_CLANS = 10000;
// Negative figures are admitted because the minute and quarter gains are read with this range too,
// and a clan can lose reputation.
constexpr Range REPUTATION { "clan reputation", -range::EXACT, range::EXACT, false };

}  // namespace

std::string_view ClanWarLeaderboard::colourOf(double value) {
  if (value > 0) return RISING;
  if (value < 0) return FALLING;
  return SAME;
}

std::string ClanWarLeaderboard::coloured(std::string_view text, std::string_view colour) {
  return HtmlText::fontTag(colour, text);
}

// The payload is read whole into a local copy before the records are touched, so a refused update
// leaves them as they were. The order of the list is taken as the ranking, each gap being measured
// against the entry just before. Example: a clan recorded with reputation 1100 and gap 80, now at
// 1150 below a clan at 1200, gets change 50, gap 50 and narrowing 30.
Typed<std::vector<std::optional<ClanWarLeaderboard::LiveRow>>> ClanWarLeaderboard::update(Records& records, bool first,
                                                                                          const Value& board) {
  struct Entry {
    std::string id, name;
    std::optional<double> reputation;
  };
  struct Read {
    std::vector<Entry> clans;
    std::map<std::string, double> minute, quarter;
  };
  const Typed<Read> got = Reply(board).read([&](Figures& f) {
    Read r;
    for (const Value& entry : f.list("clans", MOST_CLANS)) {
      Figures e = f.in(entry);
      Entry c;
      // Turned into text because the id is the key into the records and into both gain maps, which
      // are filled from the payload's object keys.
      c.id = platform::numberToString(static_cast<double>(e.get("id", range::id, 0)));
      c.name = platform::getString(entry, "name");
      // A null reputation stays unset instead of becoming 0, so it can be told from a clan that
      // really stands at 0.
      if (!platform::at(entry, "reputation").is_null()) c.reputation = e.real("reputation", REPUTATION);
      r.clans.push_back(std::move(c));
    }
    for (const auto& [key, into] : { std::pair { "rpm", &r.minute }, std::pair { "rp15m", &r.quarter } }) {
      const Value& gains = platform::at(board, key);
      if (!gains.is_object()) continue;
      Figures g = f.in(gains);
      for (auto it = gains.begin(); it != gains.end(); ++it) (*into)[it.key()] = g.real(it.key(), REPUTATION, 0);
    }
    return r;
  });
  if (!got) return Typed<std::vector<std::optional<LiveRow>>>::refused(got.refusal());
  // Clans below the visible rows are recorded too, so one that first climbs onto the board later
  // shows its change since this update.
  if (first)
    for (const Entry& c : got->clans)
      if (c.reputation) records[c.id] = Record { *c.reputation, 0 };
  std::vector<std::optional<LiveRow>> rows;
  for (size_t i = 0; i < got->clans.size() && i < static_cast<size_t>(ROWS); ++i) {
    const Entry& c = got->clans[i];
    if (!c.reputation) {
      rows.emplace_back();
      continue;
    }
    // A clan not met before is entered with its present reputation, which makes its change 0; a
    // known clan keeps its old record here.
    const Record previous = records.try_emplace(c.id, Record { *c.reputation, 0 }).first->second;
    const double above = i > 0 ? got->clans[i - 1].reputation.value_or(0) : 0;
    LiveRow row;
    row.id = c.id;
    row.name = c.name;
    row.reputation = *c.reputation;
    // The clamp gives 0 to a leader with a positive reputation, for whom `above` is 0, and to a
    // clan that stands higher than the entry before it.
    row.gap = std::max(above - *c.reputation, 0.0);
    row.change = *c.reputation - previous.reputation;
    row.narrowing = previous.gap - row.gap;
    auto gain = [&](const std::map<std::string, double>& m) {
      auto it = m.find(c.id);
      return it == m.end() ? 0.0 : it->second;
    };
    row.minute = gain(got->minute);
    row.quarter = gain(got->quarter);
    records[c.id] = Record { *c.reputation, row.gap };
    rows.push_back(row);
  }
  return rows;
}

// --- the channel ----------------------------------------------------------------------------------------------------

void ClanWarLeaderboard::openChannel() {
  platform::SocketIoOptions o;
  o.engineVersion = 4;
  o.multiplex = false;  // a connection of its own
  o.reconnection = true;
  o.reconnectionAttempts = RECONNECT_ATTEMPTS;
  o.reconnectionDelayMs = RECONNECT_DELAY_MS;
  o.reconnectionDelayMaxMs = RECONNECT_DELAY_MAX_MS;
  o.webSocket.origin = Deployment::pvpHost();
  m_socket = platform::SocketIo::socket(shell().runtime(), Deployment::pvpHost() + std::string(NAMESPACE), o);
  // The handler is stored in the socket itself, so a shared pointer in it would be a cycle that
  // keeps the socket alive.
  std::weak_ptr<platform::SocketIoSocket> weak = m_socket;
  m_socket->onConnect = guard([weak] {
    if (auto socket = weak.lock()) socket->emit("subscribe", Value::array({ Value { { "channel", CHANNEL } } }));
  });
  m_socket->onError = guard([this](const std::string& why) {
    platform::Log::warning("clan-war board: " + why);
    shell().getNotice(CONNECT_FAILED);
  });
  m_socket->on(std::string(UPDATE), guard([this](const platform::SocketIoEvent& e) { onUpdate(e.arg(1)); }));
  // Comes last, so that the handlers are in place before the first connection can report anything.
  m_socket->connect();
}

void ClanWarLeaderboard::onUpdate(const Value& board) {
  if (destroyed() || !platform::has(board, "clans")) return;
  // The count rises only after an accepted update, so when the very first payload is refused the
  // next one still counts as first and records every clan.
  const auto rows = update(m_records, m_updates == 0, board);
  if (!rows) {
    platform::Log::warning("clan-war board: an update was refused: " + rows.refusal());
    shell().showMessage(rows.refusal());
    return;
  }
  ++m_updates;
  for (int i = 0; i < ROWS; ++i) {
    auto clip = row(i);
    if (static_cast<size_t>(i) >= rows->size()) {
      clip->setVisible(false);
      continue;
    }
    const auto& r = (*rows)[static_cast<size_t>(i)];
    if (!r) continue;
    auto put = [&](std::string_view field, std::string_view html) {
      if (auto text = clip->getChild<TextField>(field)) text->setHtmlText(html);
    };
    auto figure = [](double v) { return platform::numberToString(v); };
    put("txt_rank", std::to_string(i + 1));
    // The field parses markup, so a "<" in a clan's name would otherwise be taken for a tag.
    put("txt_name", HtmlText::escape("[" + r->id + "] " + r->name));
    put("txt_reputation", coloured(figure(r->reputation), colourOf(r->change)));
    put("txt_gap", coloured(figure(r->gap), colourOf(r->narrowing)));
    put("txt_rp1s", coloured(figure(r->change), colourOf(r->change)));
    put("txt_rp1m", coloured(figure(r->minute), colourOf(r->minute)));
    put("txt_rp15m", coloured(figure(r->quarter), colourOf(r->quarter)));
    // Brings back a row that an earlier, shorter update had hidden.
    clip->setVisible(true);
  }
}

}  // namespace dw

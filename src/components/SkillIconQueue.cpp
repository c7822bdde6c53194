#include "components/SkillIconQueue.h"

#include <optional>
#include <vector>

#include "Managers/SkillIconCache.h"
#include "Managers/Tolvenhart.h"
#include "com/utils/GF.h"
#include "platform/movie/ClassSpace.h"
#include "platform/movie/Movie.h"
#include "platform/value/Value.h"
#include "shell/main.h"

namespace dw {

using platform::display::DisplayObjectPtr;

namespace {

// "c" or "s", the round, the place and the skill: a result finds its place and knows whether it is stale.
std::string keyOf(SkillIconQueue::Group group, int32_t round, int index, const std::string& id) {
  return std::string(group == SkillIconQueue::Cells ? "c" : "s") + ":" + std::to_string(round) + ":" +
         std::to_string(index) + ":" + id;
}

struct Key {
  SkillIconQueue::Group group { SkillIconQueue::Cells };
  int32_t round { 0 };
  int index { 0 };
  std::string id;
};

std::optional<Key> parse(std::string_view key) {
  size_t a = key.find(':'), b = key.find(':', a + 1), c = key.find(':', b + 1);
  if (key.empty() || c == std::string_view::npos || (key[0] != 'c' && key[0] != 's')) return std::nullopt;
  Key k;
  k.group = key[0] == 'c' ? SkillIconQueue::Cells : SkillIconQueue::Slots;
  k.round = platform::parseInt(key.substr(a + 1, b - a - 1));
  k.index = platform::parseInt(key.substr(b + 1, c - b - 1));
  k.id = std::string(key.substr(c + 1));
  return k;
}

}  // namespace

SkillIconQueue::SkillIconQueue(main& shell, int connections, std::string name, Done done) : m_done(std::move(done)) {
  auto* assets = shell.platformServices().assets;
  if (!assets) return;
  m_queue = assets->createUniqueQueue(connections, std::move(name));
  // The queue lives no longer than this object, which its owner keeps: a plain pointer is safe here.
  m_queue->addListener(platform::LoaderEventKind::ItemComplete,
                       [this](const platform::LoaderEvent& e) { arrived(e, false); });
  m_queue->addListener(platform::LoaderEventKind::Error, [this](const platform::LoaderEvent& e) { arrived(e, true); });
}

SkillIconQueue::~SkillIconQueue() { clear(); }

DisplayObjectPtr SkillIconQueue::iconOf(const std::string& bytes) {
  auto loaded = platform::movie::Movie::load(bytes);
  if (!loaded) return nullptr;
  auto classes = platform::movie::ClassSpace::childOf(platform::movie::ClassSpace::applicationSpace());
  classes->addMovie(loaded.movie);
  auto root = loaded.movie->makeRoot();
  GF::freezeArt(root.get());
  auto icon = GF::getContentChild(root.get(), "icon", classes.get());
  if (icon) GF::freezeArt(icon.get());
  return icon;
}

void SkillIconQueue::redraw(Group group) {
  ++m_round[group];
  m_pending[group] = 0;
  if (!m_queue) return;
  const char prefix = group == Cells ? 'c' : 's';
  std::vector<std::string> stale;
  for (const auto& item : m_queue->items())
    if (!item->key.empty() && item->key[0] == prefix) stale.push_back(item->key);
  for (const auto& key : stale) m_queue->remove(key);
}

void SkillIconQueue::request(Group group, int index, const std::string& id) {
  // A copy: the callback may clear this queue (its screen closes) while it runs.
  if (SkillIconCache::has(id)) {
    if (auto done = m_done) done(group, index, id, SkillIconCache::get(id));
    return;
  }
  if (!m_queue) {
    if (auto done = m_done) done(group, index, id, nullptr);
    return;
  }
  ++m_pending[group];
  platform::LoadOptions options;
  options.key = keyOf(group, m_round[group], index, id);
  options.maxTries = 1;
  m_queue->add("skills/" + id + std::string(Tolvenhart::MOVIE_EXTENSION), options);
  m_queue->start();
}

void SkillIconQueue::arrived(const platform::LoaderEvent& event, bool failed) {
  if (!event.item || !m_queue) return;
  if (failed && !event.item->failed()) return;
  const std::string key = event.item->key;
  auto k = parse(key);
  std::string bytes = failed ? std::string() : m_queue->takeContent(key);
  m_queue->remove(key);
  if (!k || k->round != m_round[k->group]) return;
  --m_pending[k->group];
  DisplayObjectPtr icon = failed ? nullptr : iconOf(bytes);
  if (icon) {
    SkillIconCache::put(k->id, icon.get());
    if (auto copy = SkillIconCache::get(k->id)) icon = copy;
  }
  if (auto done = m_done) done(k->group, k->index, k->id, icon);
}

void SkillIconQueue::clear() {
  m_done = nullptr;
  if (!m_queue) return;
  auto queue = std::exchange(m_queue, nullptr);
  queue->removeAllListeners();
  queue->clear();
}

}  // namespace dw

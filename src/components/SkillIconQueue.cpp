/*
 * Delivers skill icons through one callback, from the shared cache when it has them and otherwise
 * by loading the skill's movie and caching the icon cut from it.
 */
#include "components/SkillIconQueue.h"

#include <optional>
#include <vector>

#include "Managers/SkillIconCache.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "platform/movie/ClassSpace.h"
#include "platform/movie/Movie.h"
#include "platform/value/Value.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

SkillIconQueue::SkillIconQueue(main& shell, int connections, std::string name, Done done)
    : m_done(std::move(done)),
      m_chain(shell.platformServices().assets, connections, std::move(name),
              // The chain lives no longer than this object, which its owner keeps: a plain pointer is safe here.
              [this](const IconChain::Arrival& a) { arrived(a); }) {}

SkillIconQueue::~SkillIconQueue() { clear(); }

// Gives null when the bytes are no movie or when it has no "icon" part. The icon is frozen
// separately from the root.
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

void SkillIconQueue::redraw(Group group) { m_chain.redraw(group); }

// A cached icon is delivered before this call returns, and so is the null for an id the chain
// refuses. Callers must therefore have their state ready before asking.
void SkillIconQueue::request(Group group, int index, const std::string& id) {
  // A copy: the callback may clear this queue (its screen closes) while it runs.
  if (SkillIconCache::has(id)) {
    if (auto done = m_done) done(group, index, id, SkillIconCache::get(id));
    return;
  }
  if (!m_chain.request(group, index, id, "skills/" + id + std::string(Tolvenhart::MOVIE_EXTENSION)))
    if (auto done = m_done) done(group, index, id, nullptr);
}

void SkillIconQueue::arrived(const IconChain::Arrival& arrival) {
  const auto group = static_cast<Group>(arrival.group);
  DisplayObjectPtr icon = arrival.failed ? nullptr : iconOf(arrival.bytes);
  if (icon) {
    SkillIconCache::put(arrival.id, icon.get());
    // The cache's own copy is delivered in place of the loaded icon; if the cache returns none,
    // the loaded one is still used.
    if (auto copy = SkillIconCache::get(arrival.id)) icon = copy;
  }
  if (auto done = m_done) done(group, arrival.index, arrival.id, icon);
}

void SkillIconQueue::clear() {
  // Dropped first, so nothing that happens while the chain is cleared can reach the owner. Later
  // requests find no callback either.
  m_done = nullptr;
  m_chain.clear();
}

}  // namespace dw

/*
 * Keeps a clock-based record for each named sound and treats the device voice as something derived
 * from that record. Bytes go from the fetcher through decodeInto() and decoded() to a sample, or
 * to fail() and its listeners. play(), resume(), pause() and stop() change the record, and
 * startVoice() and refreshVoice() bring the voice into line with it, with the group and with the
 * volumes. onFrame() drives what changes with time: art volumes, fades and sounds reaching their
 * end. The sound map has no lock and belongs to the game thread; a decoding worker reaches the
 * runtime only through m_link, under its mutex.
 */
#include "platform/sound/SoundManager.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/log/Log.h"

namespace platform {

namespace {
SoundManager* g_shared = nullptr;

// The finite check comes first because std::clamp would hand a NaN straight through. Infinity also
// gives 0, so a bad volume is silent rather than full.
double clamp01(double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; }
}  // namespace

SoundManager::SoundManager(Runtime& runtime, std::unique_ptr<SoundBackend> backend)
    : m_runtime(runtime), m_backend(backend ? std::move(backend) : std::make_unique<SilentBackend>()) {
  // A later manager does not displace the first; it has to call makeShared().
  if (!g_shared) g_shared = this;
  m_fetcher = [this](const std::string& address, FetchDone done) { fetchFile(address, std::move(done)); };
  m_frameListener = m_runtime.addFrameListener([this] { onFrame(); });
  m_link->runtime = &m_runtime;
}

SoundManager::~SoundManager() {
  {
    // Waits for a worker that is posting at this moment. One that finishes later finds no runtime
    // and posts nothing.
    std::lock_guard lock(m_link->mutex);
    m_link->runtime = nullptr;
  }
  *m_alive = false;
  // The frame listener captures this, so it must go before the members do.
  m_runtime.removeFrameListener(m_frameListener);
  for (auto& [name, s] : m_sounds) {
    silence(s);
    if (s.sample) m_backend->release(s.sample);
  }
  // No other living manager takes over here: shared() gives null until one calls makeShared() or a
  // new one is made.
  if (g_shared == this) g_shared = nullptr;
}

SoundManager* SoundManager::shared() { return g_shared; }
void SoundManager::makeShared() { g_shared = this; }

void SoundManager::fetchFile(const std::string& address, FetchDone done) {
  std::string path = address;
  if (path.rfind("file://", 0) == 0) path = path.substr(7);
  std::vector<uint8_t> bytes;
  std::string error;
  if (path.find("://") != std::string::npos) {
    error = "no fetcher for " + address;
  } else {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      error = "cannot open " + path;
    } else {
      bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  // Answer on a later step, as a real fetch would, so that load() never calls back into its caller.
  m_runtime.post(
      [done = std::move(done), bytes = std::move(bytes), error]() mutable { done(std::move(bytes), error); });
}

// Null for an unknown name. The pointer stays good while other names come and go, because std::map
// does not move its entries; erasing this name ends it.
SoundManager::Sound* SoundManager::find(const std::string& name) {
  auto it = m_sounds.find(name);
  return it == m_sounds.end() ? nullptr : &it->second;
}

const SoundManager::Sound* SoundManager::find(const std::string& name) const {
  auto it = m_sounds.find(name);
  return it == m_sounds.end() ? nullptr : &it->second;
}

void SoundManager::load(const std::string& name, const std::string& address, const std::string& group) {
  // This holds for a failed name too: to try again, remove() it first or use loadBytes().
  if (has(name)) return;
  Sound& s = m_sounds[name];
  s.group = group;
  // The reply carries this number. If loadBytes() replaces the sound while the fetch is under way,
  // the number goes from 1 to 2 and the late reply is dropped.
  uint64_t generation = ++s.generation;
  std::weak_ptr<bool> alive = m_alive;
  m_fetcher(address, [this, alive, name, generation, address](std::vector<uint8_t> bytes, std::string error) {
    // Must come before find(), which would touch a manager that is gone.
    if (alive.expired()) return;
    Sound* s = find(name);
    if (!s || s->generation != generation) return;
    if (!error.empty()) {
      fail(name, error);
      return;
    }
    decodeInto(name, *s, std::move(bytes));
  });
}

bool SoundManager::loadBytes(const std::string& name, const std::vector<uint8_t>& bytes, const std::string& group) {
  Sound* existing = find(name);
  if (existing) {
    // The voice is stopped before the sample it plays is released; remove() and the destructor
    // keep the same order.
    silence(*existing);
    if (existing->sample) m_backend->release(existing->sample);
  }
  Sound& s = m_sounds[name];
  // The number is carried over the reset below, since a fresh Sound would start again at 0 and
  // could match an older reply. Everything else starts anew: a sound that was playing does not go
  // on with the new bytes.
  uint64_t generation = s.generation + 1;
  s = Sound {};
  s.generation = generation;
  s.group = group;
  decodeInto(name, s, bytes);
  return s.state != State::Failed;
}

void SoundManager::decodeInto(const std::string& name, Sound& s, std::vector<uint8_t> bytes) {
  if (!m_backend->decodesInBackground()) {
    decoded(name, s, m_backend->decode(bytes));
    return;
  }
  // Whole songs take a while to decode: a worker does it and the result comes back as posted work.
  uint64_t generation = s.generation;
  std::weak_ptr<bool> alive = m_alive;
  // The worker holds its own reference to the backend and the link, so both outlive the manager if
  // decoding takes longer. It must not use this itself; only the posted work does, after checking
  // alive.
  std::thread([this, backend = m_backend, link = m_link, alive, name, generation, bytes = std::move(bytes)] {
    SoundBackend::Decoded result = backend->decode(bytes);
    // Held across the post, so the destructor cannot clear the runtime between the check and its
    // use.
    std::lock_guard lock(link->mutex);
    if (!link->runtime) {
      if (result.sample) backend->release(result.sample);
      return;
    }
    link->runtime->post([this, backend, alive, name, generation, result] {
      Sound* s = alive.expired() ? nullptr : find(name);
      if (!s || s->generation != generation) {
        // The sound was removed, replaced or lost with its manager, so no record will ever own
        // this sample and it is released here.
        if (result.sample) backend->release(result.sample);
        return;
      }
      decoded(name, *s, result);
    });
  }).detach();
}

void SoundManager::decoded(const std::string& name, Sound& s, const SoundBackend::Decoded& result) {
  if (!result.sample) {
    fail(name, result.error.empty() ? "cannot decode" : result.error);
    return;
  }
  // Sample, length and state are set before startVoice(), which refuses a sound that is not Ready
  // and uses the length to place it. Asked to play at clock 1000 and decoded at 1400, a sound
  // starts 400 ms in.
  s.sample = result.sample;
  s.lengthMs = result.lengthMs;
  s.state = State::Ready;
  // Asked to play while it was arriving: it sounds from where it would be by now.
  if (s.playing) startVoice(s);
}

void SoundManager::fail(const std::string& name, const std::string& error) {
  if (Sound* s = find(name)) {
    s->state = State::Failed;
    s->playing = false;
  }
  Log::warning("sound \"" + name + "\" failed to load: " + error);
  // Iterates over a copy, so a listener may add or remove listeners while it runs. The shared
  // pointer keeps a function alive even when it removes itself.
  auto listeners = m_errorListeners;
  for (auto& [id, fn] : listeners) {
    // Skips a listener that an earlier one has just removed. One added during this round first
    // hears the next failure.
    bool present =
        std::any_of(m_errorListeners.begin(), m_errorListeners.end(), [&](const auto& e) { return e.first == id; });
    if (present) (*fn)(name, error);
  }
}

SoundManager::State SoundManager::state(const std::string& name) const {
  const Sound* s = find(name);
  return s ? s->state : State::Missing;
}

void SoundManager::remove(const std::string& name) {
  Sound* s = find(name);
  if (!s) return;
  silence(*s);
  if (s->sample) m_backend->release(s->sample);
  m_sounds.erase(name);
}

std::vector<std::string> SoundManager::names() const {
  std::vector<std::string> out;
  for (const auto& [name, s] : m_sounds) out.push_back(name);
  return out;
}

ListenerId SoundManager::addLoadErrorListener(LoadErrorListener listener) {
  ListenerId id = m_nextListener++;
  m_errorListeners.emplace_back(id, std::make_shared<LoadErrorListener>(std::move(listener)));
  return id;
}

void SoundManager::removeLoadErrorListener(ListenerId id) {
  std::erase_if(m_errorListeners, [id](const auto& e) { return e.first == id; });
}

// Works out the position from the clock, without asking the device. With offset 500, started at
// 1000 and now 3000, the raw position is 2500; for a length of 2000 a loop is at 500 and a single
// play is held at 2000. With an unknown length it just keeps growing.
int64_t SoundManager::positionOf(const Sound& s) const {
  if (!s.playing) return s.offsetMs;
  int64_t pos = s.offsetMs + (m_runtime.now() - s.startedAt);
  if (s.lengthMs > 0) pos = s.loop ? pos % s.lengthMs : std::min(pos, s.lengthMs);
  return pos;
}

// Each factor lies between 0 and 1, so the product does too. A sound at 0.5 in a group at 0.8 with
// master 0.5 and no source gives 0.2.
double SoundManager::effectiveVolume(const Sound& s) const {
  return clamp01(s.volume) * groupVolume(s.group) * m_master * s.sourceVolume;
}

void SoundManager::silence(Sound& s) {
  if (s.voice) m_backend->stop(s.voice);
  s.voice = 0;
}

// Replaces any voice the sound holds. It does nothing more while the sound is loading or its group
// is off; the record still says playing, so the clock runs on and a later call joins at the right
// place.
void SoundManager::startVoice(Sound& s) {
  silence(s);
  if (!s.playing || s.state != State::Ready || !groupEnabled(s.group)) return;
  s.voice = m_backend->start(s.sample, positionOf(s), s.loop, effectiveVolume(s));
}

// Call after any change to volume, group or switch. It starts a voice that is due, stops one that
// is not, and otherwise only adjusts the volume, so that playback is not restarted.
void SoundManager::refreshVoice(Sound& s) {
  bool wanted = s.playing && s.state == State::Ready && groupEnabled(s.group);
  if (wanted && !s.voice) {
    startVoice(s);
  } else if (!wanted && s.voice) {
    silence(s);
  } else if (s.voice) {
    m_backend->setVolume(s.voice, effectiveVolume(s));
  }
}

void SoundManager::refreshAll() {
  for (auto& [name, s] : m_sounds) refreshVoice(s);
}

// Objects that are not sprites are passed over. A sprite at 0.5 inside another at 0.5 gives 0.25.
double SoundManager::treeVolume(const display::DisplayObject& object) {
  double v = 1.0;
  for (const display::DisplayObject* o = &object; o; o = o->parent())
    if (auto* sprite = dynamic_cast<const display::Sprite*>(o)) v *= clamp01(sprite->soundVolume());
  return v;
}

bool SoundManager::playFrom(const display::DisplayObjectPtr& source, const std::string& name, double volume,
                            bool loop) {
  if (!play(name, volume, loop)) return false;
  Sound* s = find(name);
  // Set after play(), which clears the source and its volume; refreshVoice() then hands the tree
  // volume to the running voice.
  s->source = source;
  s->sourceVolume = source ? treeVolume(*source) : 1.0;
  refreshVoice(*s);
  return true;
}

bool SoundManager::play(const std::string& name, double volume, bool loop, int64_t startMs) {
  Sound* s = find(name);
  if (!s || s->state == State::Failed) return false;
  s->source.reset();
  s->sourceVolume = 1.0;
  // A fade left from an earlier play would otherwise go on changing the new volume.
  s->fade.reset();
  s->started = s->playing = true;
  s->paused = false;
  s->loop = loop;
  s->volume = clamp01(volume);
  s->offsetMs = std::max<int64_t>(0, startMs);
  s->startedAt = m_runtime.now();
  startVoice(*s);
  return true;
}

bool SoundManager::resume(const std::string& name) {
  Sound* s = find(name);
  if (!s || s->state == State::Failed) return false;
  if (!s->started) return play(name, s->volume, false);
  if (!s->paused) return play(name, s->volume, s->loop);
  s->paused = false;
  s->playing = true;
  // The pause position is already in offsetMs, so the clock restarts from now; keeping the old
  // time would count the pause as played.
  s->startedAt = m_runtime.now();
  startVoice(*s);
  return true;
}

void SoundManager::pause(const std::string& name) {
  Sound* s = find(name);
  if (!s || !s->playing) return;
  // Taken while playing is still true, because positionOf() returns the old offset once it is
  // false.
  s->offsetMs = positionOf(*s);
  s->playing = false;
  s->paused = true;
  silence(*s);
}

void SoundManager::stop(const std::string& name) {
  Sound* s = find(name);
  if (!s) return;
  // started stays true, so resume() after a stop plays from the beginning with the same loop
  // setting.
  s->playing = s->paused = false;
  s->offsetMs = 0;
  s->fade.reset();
  silence(*s);
}

void SoundManager::pauseAll() {
  for (auto& [name, s] : m_sounds) pause(name);
}

void SoundManager::stopAll() {
  for (auto& [name, s] : m_sounds) stop(name);
}

bool SoundManager::isStarted(const std::string& name) const {
  const Sound* s = find(name);
  return s && s->started;
}

bool SoundManager::isPlaying(const std::string& name) const {
  const Sound* s = find(name);
  return s && s->playing;
}

bool SoundManager::isPaused(const std::string& name) const {
  const Sound* s = find(name);
  return s && s->paused;
}

bool SoundManager::isLooping(const std::string& name) const {
  const Sound* s = find(name);
  return s && s->loop;
}

int64_t SoundManager::position(const std::string& name) const {
  const Sound* s = find(name);
  return s ? positionOf(*s) : 0;
}

int64_t SoundManager::length(const std::string& name) const {
  const Sound* s = find(name);
  return s ? s->lengthMs : 0;
}

void SoundManager::setVolume(const std::string& name, double volume) {
  Sound* s = find(name);
  if (!s) return;
  // A volume set by hand ends a running fade, which would overwrite it on the next frame.
  s->fade.reset();
  s->volume = clamp01(volume);
  refreshVoice(*s);
}

double SoundManager::volume(const std::string& name) const {
  const Sound* s = find(name);
  return s ? s->volume : 0.0;
}

void SoundManager::fade(const std::string& name, double toVolume, int64_t ms, bool stopAtEnd) {
  Sound* s = find(name);
  if (!s) return;
  // Done at once; this also keeps a zero duration out of the division in onFrame().
  if (ms <= 0) {
    setVolume(name, toVolume);
    if (stopAtEnd) stop(name);
    return;
  }
  // Starts from the present volume, so a new fade picks up where an unfinished one had got to.
  s->fade = std::make_unique<Fade>(Fade { s->volume, clamp01(toVolume), m_runtime.now(), ms, stopAtEnd });
}

void SoundManager::setGroup(const std::string& name, const std::string& group) {
  if (Sound* s = find(name)) {
    s->group = group;
    refreshVoice(*s);
  }
}

std::string SoundManager::group(const std::string& name) const {
  const Sound* s = find(name);
  return s ? s->group : std::string();
}

void SoundManager::setGroupVolume(const std::string& group, double volume) {
  // Creates the group if needed, so a volume or switch can be set before any sound belongs to it.
  m_groups[group].volume = clamp01(volume);
  refreshAll();
}

double SoundManager::groupVolume(const std::string& group) const {
  auto it = m_groups.find(group);
  return it == m_groups.end() ? 1.0 : it->second.volume;
}

void SoundManager::setGroupEnabled(const std::string& group, bool enabled) {
  m_groups[group].enabled = enabled;
  refreshAll();
}

bool SoundManager::groupEnabled(const std::string& group) const {
  // A group never configured counts as enabled, at volume 1.
  auto it = m_groups.find(group);
  return it == m_groups.end() || it->second.enabled;
}

void SoundManager::pauseGroup(const std::string& group) {
  for (auto& [name, s] : m_sounds)
    if (s.group == group) pause(name);
}

void SoundManager::stopGroup(const std::string& group) {
  for (auto& [name, s] : m_sounds)
    if (s.group == group) stop(name);
}

void SoundManager::setMasterVolume(double volume) {
  m_master = clamp01(volume);
  refreshAll();
}

int SoundManager::voiceOf(const std::string& name) const {
  const Sound* s = find(name);
  return s ? s->voice : 0;
}

void SoundManager::onFrame() {
  m_backend->update();
  int64_t now = m_runtime.now();
  std::vector<std::string> toStop;
  for (auto& [name, s] : m_sounds) {
    // Art volumes are followed live; a source that is gone leaves the last volume it gave.
    if (auto source = s.source.lock()) {
      double v = treeVolume(*source);
      if (v != s.sourceVolume) {
        s.sourceVolume = v;
        refreshVoice(s);
      }
    }
    if (s.fade) {
      const Fade& f = *s.fade;
      double t = std::min(1.0, double(now - f.startedAt) / double(f.ms));
      // Fading from 1.0 to 0.2 over 1000 ms, 250 ms in, t is 0.25 and the volume 0.8.
      s.volume = f.from + (f.to - f.from) * t;
      if (t >= 1.0) {
        // Read before the reset, which destroys the Fade that f refers to.
        if (f.stopAtEnd) toStop.push_back(name);
        s.fade.reset();
      }
      refreshVoice(s);
    }
    if (!s.playing || s.loop) continue;
    // With a known length the clock decides, so a sound in a switched-off group ends on time too.
    // Otherwise only the device can tell, and only while there is a voice.
    bool playedOut = s.lengthMs > 0 ? positionOf(s) >= s.lengthMs : (s.voice && m_backend->finished(s.voice));
    if (playedOut) {
      s.offsetMs = s.lengthMs;
      s.playing = false;
      silence(s);
    }
  }
  for (const auto& name : toStop) stop(name);
}

}  // namespace platform

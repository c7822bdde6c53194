#pragma once
// Named sounds. A sound is registered under its name the moment its load starts, so it can be asked to play while
// its file is still arriving; it starts sounding when the bytes are decoded. The manager keeps each sound's state
// and position on the runtime clock (positions stay exact on the virtual clock and with the silent backend), plays
// sounds once or as endless loops at a volume, fades volumes, pauses everything and resumes each sound from where
// it was paused. Groups ("music", "sfx", ...) carry a volume and a switch: a sound of a switched-off group plays
// silently, keeping its position.
//
// Volumes run from 0 to 1; what a voice gets is sound volume x group volume x master volume.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/runtime/Runtime.h"
#include "platform/sound/SoundBackend.h"

namespace platform {

class SoundManager {
 public:
  enum class State { Missing, Loading, Ready, Failed };

  // Fetches the bytes at an address and calls back on the game thread, with the bytes or an error text.
  using FetchDone = std::function<void(std::vector<uint8_t> bytes, std::string error)>;
  using Fetcher = std::function<void(const std::string& address, FetchDone done)>;
  using LoadErrorListener = std::function<void(const std::string& name, const std::string& error)>;

  SoundManager(Runtime& runtime, std::unique_ptr<SoundBackend> backend);
  ~SoundManager();
  SoundManager(const SoundManager&) = delete;
  SoundManager& operator=(const SoundManager&) = delete;

  // The manager screens use: the first one made, or the one that called makeShared().
  static SoundManager* shared();
  void makeShared();

  SoundBackend& backend() { return *m_backend; }

  // Where addresses are read. The default reads local files (plain paths and "file://" addresses) on the game
  // thread; the client installs one that goes through its asset loader.
  void setFetcher(Fetcher fetcher) { m_fetcher = std::move(fetcher); }

  // Registers the name at once and loads the address under it. A name already registered is left as it is.
  void load(const std::string& name, const std::string& address, const std::string& group = "");
  // Decodes bytes held in memory under the name (replacing what the name held). False when they are no sound; where
  // the backend decodes in the background (the mixer) that is only known later, through the load-failure notice.
  bool loadBytes(const std::string& name, const std::vector<uint8_t>& bytes, const std::string& group = "");
  bool has(const std::string& name) const { return m_sounds.count(name) > 0; }
  State state(const std::string& name) const;
  void remove(const std::string& name);
  std::vector<std::string> names() const;

  // Load failures, named: the listener hears every failure from then on.
  ListenerId addLoadErrorListener(LoadErrorListener listener);
  void removeLoadErrorListener(ListenerId id);

  // Plays from the start (or startMs), once or as an endless loop. False for an unknown or failed name.
  bool play(const std::string& name, double volume = 1.0, bool loop = false, int64_t startMs = 0);
  // Plays as play() does, for art: the volume is also multiplied by the sound volumes of the source and every sprite
  // above it, followed live while the sound plays.
  bool playFrom(const display::DisplayObjectPtr& source, const std::string& name, double volume = 1.0,
                bool loop = false);
  // The product of the sound volumes of an object's sprites, from it up to the top of its tree.
  static double treeVolume(const display::DisplayObject& object);

  // Plays a sound on: from its pause position when it was paused since it last started, else from its start, with
  // the loop and volume it was started with. A sound never started plays once from its start.
  bool resume(const std::string& name);
  void pause(const std::string& name);
  void stop(const std::string& name);
  void pauseAll();
  void stopAll();

  bool isStarted(const std::string& name) const;  // started since it was loaded (paused ones count)
  bool isPlaying(const std::string& name) const;  // started and neither paused, stopped nor played out
  bool isPaused(const std::string& name) const;
  bool isLooping(const std::string& name) const;
  // Milliseconds into the sound (wrapped for loops whose length is known).
  int64_t position(const std::string& name) const;
  int64_t length(const std::string& name) const;

  void setVolume(const std::string& name, double volume);
  double volume(const std::string& name) const;
  // Moves a sound's volume to a target over ms on the frame ticks; with stopAtEnd it stops when it gets there.
  void fade(const std::string& name, double toVolume, int64_t ms, bool stopAtEnd = false);

  void setGroup(const std::string& name, const std::string& group);
  std::string group(const std::string& name) const;
  void setGroupVolume(const std::string& group, double volume);
  double groupVolume(const std::string& group) const;
  void setGroupEnabled(const std::string& group, bool enabled);
  bool groupEnabled(const std::string& group) const;
  void pauseGroup(const std::string& group);
  void stopGroup(const std::string& group);
  void setMasterVolume(double volume);
  double masterVolume() const { return m_master; }

  // The voice a sound holds on the backend now, 0 when silent (for tests).
  int voiceOf(const std::string& name) const;

 private:
  struct Fade {
    double from, to;
    int64_t startedAt, ms;
    bool stopAtEnd;
  };
  struct Sound {
    State state { State::Loading };
    std::string group;
    int sample { 0 };
    int64_t lengthMs { 0 };
    bool started { false }, playing { false }, paused { false }, loop { false };
    double volume { 1.0 };
    int64_t offsetMs { 0 };  // position when it last started or paused
    int64_t startedAt { 0 };  // clock time when it last (re)started
    int voice { 0 };
    std::unique_ptr<Fade> fade;
    std::weak_ptr<const display::DisplayObject> source;  // the art it was started from, if any
    double sourceVolume { 1.0 };  // the tree volume there when last looked at
    uint64_t generation { 0 };  // bumped on every (re)load so a stale fetch reply is ignored
  };
  struct Group {
    double volume { 1.0 };
    bool enabled { true };
  };

  Sound* find(const std::string& name);
  const Sound* find(const std::string& name) const;
  int64_t positionOf(const Sound& s) const;
  double effectiveVolume(const Sound& s) const;
  void startVoice(Sound& s);
  void silence(Sound& s);
  void refreshVoice(Sound& s);
  void refreshAll();
  void fail(const std::string& name, const std::string& error);
  void decodeInto(const std::string& name, Sound& s, std::vector<uint8_t> bytes);
  void decoded(const std::string& name, Sound& s, const SoundBackend::Decoded& result);
  void onFrame();
  void fetchFile(const std::string& address, FetchDone done);

  Runtime& m_runtime;
  std::shared_ptr<SoundBackend> m_backend;  // shared with decodes still running on workers
  // How a worker hands a decoded sound back: through the runtime, while the manager lives.
  struct WorkerLink {
    std::mutex mutex;
    Runtime* runtime { nullptr };
  };
  std::shared_ptr<WorkerLink> m_link { std::make_shared<WorkerLink>() };
  Fetcher m_fetcher;
  std::map<std::string, Sound> m_sounds;
  std::map<std::string, Group> m_groups;
  std::vector<std::pair<ListenerId, std::shared_ptr<LoadErrorListener>>> m_errorListeners;
  ListenerId m_nextListener { 1 };
  ListenerId m_frameListener { 0 };
  double m_master { 1.0 };
  std::shared_ptr<bool> m_alive { std::make_shared<bool>(true) };
};

}  // namespace platform

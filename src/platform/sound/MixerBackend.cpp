// SDL_mixer backend: every sound is decoded into a chunk at the device's format and played on a mixer channel.
#include <SDL.h>
#include <SDL_mixer.h>

#include <map>
#include <mutex>

#include "platform/log/Log.h"
#include "platform/sound/SoundBackend.h"

namespace platform {

namespace {

// Samples own the decoded chunks; voices tie a playing sound to its mixer channel. Ids in both
// start at 1, which leaves 0 to mean failure. The mutex covers the samples alone, so calls that
// touch voices belong on one thread.
class MixerBackend final : public SoundBackend {
 public:
  static constexpr int CHANNELS = 32;

  MixerBackend(int frequency, Uint16 format, int channels) : m_frequency(frequency), m_channels(channels) {
    // A frame is one sample for every channel: 16-bit stereo gives 2 * (16 / 8) = 4 bytes.
    m_bytesPerFrame = channels * (SDL_AUDIO_BITSIZE(format) / 8);
    Mix_AllocateChannels(CHANNELS);
  }

  // Channels halt first, so that nothing plays from memory about to be freed. The last three calls
  // undo what openMixerBackend() set up.
  ~MixerBackend() override {
    Mix_HaltChannel(-1);
    for (auto& [id, voice] : m_voices)
      if (voice.tail) Mix_FreeChunk(voice.tail);
    std::lock_guard lock(m_samplesMutex);
    for (auto& [id, chunk] : m_samples) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  const char* name() const override { return "mixer"; }
  bool decodesInBackground() const override { return true; }

  Decoded decode(const std::vector<uint8_t>& bytes) override {
    if (bytes.empty()) return { 0, 0, "empty sound file" };
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 makes the loader close rw, on failure too. Decoding runs before the lock is taken, so
    // a start() meanwhile waits for no more than the map insert.
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) return { 0, 0, std::string("cannot decode sound: ") + Mix_GetError() };
    std::lock_guard lock(m_samplesMutex);
    int id = m_nextSample++;
    m_samples[id] = chunk;
    // With 4 bytes a frame at 44100 Hz, 176400 bytes are 44100 frames, or 1000 ms.
    int64_t frames = m_bytesPerFrame ? chunk->alen / m_bytesPerFrame : 0;
    return { id, m_frequency ? frames * 1000 / m_frequency : 0, {} };
  }

  void release(int sample) override {
    std::lock_guard lock(m_samplesMutex);
    auto it = m_samples.find(sample);
    if (it == m_samples.end()) return;
    // Voices go before the chunk: a tail points into the chunk's own buffer and would be left
    // playing freed memory.
    for (auto vit = m_voices.begin(); vit != m_voices.end();) {
      if (vit->second.sample == sample) {
        haltVoice(vit->second);
        vit = m_voices.erase(vit);
      } else {
        ++vit;
      }
    }
    Mix_FreeChunk(it->second);
    m_samples.erase(it);
  }

  int start(int sample, int64_t offsetMs, bool loop, double volume) override {
    Mix_Chunk* chunk = chunkOf(sample);
    if (!chunk) return 0;
    Voice voice { sample, -1, loop, nullptr };
    // Whole frames are counted before scaling to bytes, so the cut never splits a frame: 500 ms at
    // 44100 Hz is 22050 frames, or byte 88200 at 4 bytes each.
    Uint32 offset = static_cast<Uint32>(offsetMs * m_frequency / 1000) * m_bytesPerFrame;
    if (offsetMs > 0 && offset < chunk->alen) {
      // Play the rest of the sound once; update() puts the whole sound on the channel when a loop reaches the end.
      voice.tail = Mix_QuickLoad_RAW(chunk->abuf + offset, chunk->alen - offset);
      voice.channel = voice.tail ? Mix_PlayChannel(-1, voice.tail, 0) : -1;
    } else {
      voice.channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    }
    if (voice.channel < 0) {
      if (voice.tail) Mix_FreeChunk(voice.tail);
      return 0;
    }
    int id = m_nextVoice++;
    // A channel that a finished voice held now belongs to this one.
    for (auto vit = m_voices.begin(); vit != m_voices.end();) {
      // If the old entry stayed, stop() or setVolume() with the finished voice's id would act on
      // the new sound.
      if (vit->second.channel == voice.channel) {
        if (vit->second.tail) Mix_FreeChunk(vit->second.tail);
        vit = m_voices.erase(vit);
      } else {
        ++vit;
      }
    }
    Mix_Volume(voice.channel, toMixer(volume));
    m_voices[id] = voice;
    return id;
  }

  void setVolume(int voice, double volume) override {
    auto it = m_voices.find(voice);
    if (it != m_voices.end()) Mix_Volume(it->second.channel, toMixer(volume));
  }

  void stop(int voice) override {
    auto it = m_voices.find(voice);
    if (it == m_voices.end()) return;
    haltVoice(it->second);
    m_voices.erase(it);
  }

  bool finished(int voice) override {
    auto it = m_voices.find(voice);
    if (it == m_voices.end()) return true;
    // A looping voice whose tail has run out still counts as playing: update() has yet to put the
    // whole sound on its channel.
    return !Mix_Playing(it->second.channel) && !(it->second.tail && it->second.loop);
  }

  void update() override {
    for (auto& [id, voice] : m_voices) {
      if (!voice.tail || !voice.loop || Mix_Playing(voice.channel)) continue;
      Mix_FreeChunk(voice.tail);
      voice.tail = nullptr;
      int volume = Mix_Volume(voice.channel, -1);
      Mix_PlayChannel(voice.channel, chunkOf(voice.sample), -1);
      Mix_Volume(voice.channel, volume);
    }
  }

 private:
  struct Voice {
    int sample;
    int channel;
    bool loop;
    // Owned by the voice, though the samples it plays belong to the chunk; null when the channel
    // plays the whole sound.
    Mix_Chunk* tail;
  };
  Mix_Chunk* chunkOf(int sample) {
    std::lock_guard lock(m_samplesMutex);
    auto it = m_samples.find(sample);
    return it == m_samples.end() ? nullptr : it->second;
  }
  static int toMixer(double volume) {
    // Written as a negation so that NaN is silent too. Below, 0.5 becomes 64.5 and is cut to 64,
    // half of MIX_MAX_VOLUME.
    if (!(volume > 0)) return 0;
    return volume >= 1 ? MIX_MAX_VOLUME : static_cast<int>(volume * MIX_MAX_VOLUME + 0.5);
  }
  void haltVoice(Voice& voice) {
    Mix_HaltChannel(voice.channel);
    if (voice.tail) Mix_FreeChunk(voice.tail);
    voice.tail = nullptr;
  }

  int m_frequency;
  int m_channels;
  int m_bytesPerFrame { 4 };
  std::mutex m_samplesMutex;  // decode() fills the samples from a worker thread
  std::map<int, Mix_Chunk*> m_samples;
  std::map<int, Voice> m_voices;
  int m_nextSample { 1 };
  int m_nextVoice { 1 };
};

}  // namespace

std::unique_ptr<SoundBackend> openMixerBackend(std::string* error) {
  auto fail = [&](const std::string& what) -> std::unique_ptr<SoundBackend> {
    if (error) *error = what + ": " + SDL_GetError();
    return nullptr;
  };
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail("no audio");
  Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return fail("no audio device");
  }
  // The device may open with other values than those asked for, so lengths and offsets are worked
  // out from what it reports.
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&frequency, &format, &channels);
  return std::make_unique<MixerBackend>(frequency, format, channels);
}

std::unique_ptr<SoundBackend> openBestSoundBackend() {
  std::string error;
  if (auto mixer = openMixerBackend(&error)) return mixer;
  Log::info("sound: " + error + "; sounds stay silent");
  return std::make_unique<SilentBackend>();
}

}  // namespace platform

#pragma once
// What the sound manager needs of an audio device: decode a sound once, start it on a voice at an offset (looping
// or not), change a voice's volume, stop it, and tell whether it has run out. The manager keeps every position and
// state itself, so a device only makes noise.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class SoundBackend {
 public:
  virtual ~SoundBackend() = default;
  virtual const char* name() const = 0;

  struct Decoded {
    int sample { 0 };  // 0 when the bytes could not be decoded
    int64_t lengthMs { 0 };  // 0 when unknown
    std::string error;
  };
  virtual Decoded decode(const std::vector<uint8_t>& bytes) = 0;
  virtual void release(int sample) = 0;
  // True when decode() takes long (whole songs) and may run on another thread: the manager then decodes off the game
  // thread. The other calls always come from the game thread.
  virtual bool decodesInBackground() const { return false; }

  // Starts a decoded sample from offsetMs; a looping voice goes on from the start after the end. Returns a voice
  // id, or 0 when nothing could be started.
  virtual int start(int sample, int64_t offsetMs, bool loop, double volume) = 0;
  virtual void setVolume(int voice, double volume) = 0;
  virtual void stop(int voice) = 0;
  // A voice that played once to its end.
  virtual bool finished(int voice) = 0;
  // Called once a frame: lets a device move a resumed loop from its tail onto the whole sample.
  virtual void update() {}
};

// No device: accepts the sound formats the client uses (WAV, MP3, Ogg) by their headers, reads WAV lengths, and
// plays nothing. Used where no audio device exists, and by tests.
class SilentBackend final : public SoundBackend {
 public:
  const char* name() const override { return "silent"; }
  Decoded decode(const std::vector<uint8_t>& bytes) override;
  void release(int sample) override;
  int start(int sample, int64_t offsetMs, bool loop, double volume) override;
  void setVolume(int voice, double volume) override;
  void stop(int voice) override;
  bool finished(int voice) override { return false; }

  // What a test can check: the voices that sound now and their volumes.
  size_t voiceCount() const { return m_voices.size(); }
  double voiceVolume(int voice) const;

 private:
  struct Voice {
    int sample;
    double volume;
  };
  std::vector<std::pair<int, Voice>> m_voices;
  std::vector<int> m_samples;
  int m_next { 1 };
};

// SDL_mixer on the default audio device. open() gives nullptr when no device can be opened.
std::unique_ptr<SoundBackend> openMixerBackend(std::string* error = nullptr);
// The mixer where a device exists, else the silent backend.
std::unique_ptr<SoundBackend> openBestSoundBackend();

// Length in milliseconds of a RIFF WAVE file, 0 when it is not one or has no data chunk.
int64_t wavLengthMs(const std::vector<uint8_t>& bytes);
// Whether the bytes start like a sound file of a format the client plays.
bool looksLikeSound(const std::vector<uint8_t>& bytes);

}  // namespace platform

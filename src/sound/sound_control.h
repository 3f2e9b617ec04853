#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace velo {

// Names one loaded sound: a voice over shared, immutable sample data. Every
// load gives a new one; none is ever released while the control lives.
using BufferId = std::int32_t;

// The sound control every program plays through. Volumes and pans are in
// hundredths of a decibel, frequencies in whole hertz (the playback rate).
class SoundControl {
 public:
  virtual ~SoundControl() = default;

  // Loads `fileName` from the working directory. A missing or malformed file
  // still gives a buffer: it plays silence and reads out zeros.
  virtual BufferId LoadWave(const std::string& fileName) = 0;
  // Plays from the start; a playing buffer starts again from its start.
  virtual void PlayOnce(BufferId id) = 0;
  virtual void PlayLooping(BufferId id) = 0;
  virtual void StopBuffer(BufferId id) = 0;
  virtual void StopAll() = 0;
  // True from PlayOnce/PlayLooping until the sound has ended or been stopped.
  virtual bool IsPlaying(BufferId id) = 0;
  // How long a sound played once has still to play, in seconds of the
  // control's clock; 0 when it is not playing, loops, or the control cannot
  // tell. Only a hint for waiting: IsPlaying stays the answer.
  virtual double SecondsLeft(BufferId /*id*/) { return 0.0; }
  // 0 loudest, -9999 silent; a positive value counts as 0.
  virtual void SetVolume(BufferId id, std::int32_t volume) = 0;
  virtual void SetFrequency(BufferId id, std::int32_t hertz) = 0;
  // -9999 hard left, 0 centre, 9999 hard right.
  virtual void SetPan(BufferId id, std::int32_t pan) = 0;

  // The loaded file's own figures, for the sound-file verification.
  virtual std::int64_t DurationMs(BufferId id) = 0;
  virtual std::int64_t SampleCount(BufferId id) = 0;
  virtual std::int64_t ByteCount(BufferId id) = 0;
  virtual std::int64_t BitsPerSample(BufferId id) = 0;
  virtual std::int64_t ChannelCount(BufferId id) = 0;
};

// Makes a fresh sound control: a program makes one for every race, so
// nothing of a finished race stays loaded.
using SoundFactory = std::function<std::unique_ptr<SoundControl>()>;

// Numbers handed to the sound control are whole: a fraction is rounded to the
// nearest whole number, halves to the even neighbour. Out-of-range values are
// saturated so no caller can overflow.
std::int32_t SoundInt(double value);

}  // namespace velo

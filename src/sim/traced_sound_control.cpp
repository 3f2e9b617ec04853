/*
 * Wraps another sound control and notes the calls made to it in a shared trace. Each override
 * forwards first and records afterwards, so a call that throws leaves no entry. Loading files a
 * name under the buffer id, and later entries and start notices look it up there.
 */
#include "sim/traced_sound_control.h"

#include <utility>

namespace velo {

TracedSoundControl::TracedSoundControl(std::unique_ptr<SoundControl> inner, SoundTrace& trace)
    : ForwardingSoundControl(std::move(inner)), trace_(trace) {}

// An id not loaded through this object gives an empty string, and the lookup adds no entry for it.
std::string TracedSoundControl::SoundOf(BufferId id) const {
  const auto found = names_.find(id);
  return found == names_.end() ? std::string() : found->second;
}

void TracedSoundControl::Record(const char* op, BufferId id, std::int64_t value) {
  trace_.calls.push_back(
      {op, id, id == 0 ? std::string() : SoundOf(id), value, trace_.now ? trace_.now() : 0.0});
}

void TracedSoundControl::Started(BufferId id) {
  if (trace_.onStarted) trace_.onStarted(SoundOf(id));
}

BufferId TracedSoundControl::LoadWave(const std::string& fileName) {
  const BufferId id = Inner().LoadWave(fileName);
  std::string name = fileName;
  // The match is case-sensitive: "horn.wav" (8 characters) is cut to "horn", while a bare ".wav"
  // stays whole.
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".wav") == 0)
    name.resize(name.size() - 4);
  // Stored before Record, which looks the name up here.
  names_[id] = name;
  Record("LoadWave", id);
  return id;
}

void TracedSoundControl::PlayOnce(BufferId id) {
  Inner().PlayOnce(id);
  Record("PlayOnce", id);
  // Comes after Record, so the listener finds this call already in the trace.
  Started(id);
}

void TracedSoundControl::PlayLooping(BufferId id) {
  Inner().PlayLooping(id);
  Record("PlayLooping", id);
  Started(id);
}

void TracedSoundControl::StopBuffer(BufferId id) {
  Inner().StopBuffer(id);
  Record("StopBuffer", id);
}

void TracedSoundControl::StopAll() {
  Inner().StopAll();
  Record("StopAll", 0);
}

bool TracedSoundControl::IsPlaying(BufferId id) {
  const bool playing = Inner().IsPlaying(id);
  // The answer is stored as 1 or 0.
  if (trace_.traceIsPlaying) Record("IsPlaying", id, playing);
  return playing;
}

void TracedSoundControl::SetVolume(BufferId id, std::int32_t volume) {
  Inner().SetVolume(id, volume);
  Record("SetVolume", id, volume);
}

void TracedSoundControl::SetFrequency(BufferId id, std::int32_t hertz) {
  Inner().SetFrequency(id, hertz);
  Record("SetFrequency", id, hertz);
}

void TracedSoundControl::SetPan(BufferId id, std::int32_t pan) {
  Inner().SetPan(id, pan);
  Record("SetPan", id, pan);
}

}  // namespace velo

#include "race/assists.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <string>

#include "audio/sound_names.h"
#include "desktop/clock.h"

namespace velo {
namespace {

constexpr int kHardPan = 9999;
// A race tick is one pause unit.
constexpr double kTickSeconds = 0.1;
// A turn longer than this at the speed of its warning is called long.
constexpr double kLongTurnSeconds = 5.0;
// A turn that comes this soon after the called one ends is called with it.
constexpr double kFollowingTurnSeconds = 2.0;
// Edge ticks start this far inside an edge.
constexpr double kEdgeWarnUnits = 4.0;
constexpr int kSlowestEdgeTickPeriod = 4;
// A call word still waiting this long after its warning is stale: the car
// has crashed or a spoken call would come too late to help.
constexpr double kStaleCallSeconds = 2.0;

BufferId CueBuffer(RaceForm& form, std::string_view name) {
  auto& buffers = form.assistState.buffers;
  auto found = buffers.find(name);
  if (found == buffers.end()) {
    found = buffers.emplace(std::string(name), form.playback.sound.LoadWave(sound::WaveFile(name)))
                .first;
  }
  return found->second;
}

// Negative drift pushes the car left: the bend is to the right.
bool BendsRight(double drift) {
  return drift < 0.0;
}

std::string_view GradeWord(TurnGrade grade) {
  switch (grade) {
    case TurnGrade::kGentle:
      return sound::kCallGentle;
    case TurnGrade::kTurn:
      return sound::kCallTurn;
    case TurnGrade::kSharp:
      break;
  }
  return sound::kCallSharp;
}

void LaneCue(RaceForm& form) {
  form.playback.sound.SetPan(form.kept.careng,
                             LaneCuePan(form.state.lanePosition, form.playback.speakerOrientation));
}

// How long a word plays at the speech rate, rounded up to whole ticks but
// for the call's last word: each word starts on a tick after the one before.
double WordSeconds(RaceForm& form, std::string_view word, bool last) {
  SoundControl& sound = form.playback.sound;
  const BufferId id = CueBuffer(form, word);
  const double frames = static_cast<double>(sound.SampleCount(id)) /
                        static_cast<double>(std::max<std::int64_t>(sound.ChannelCount(id), 1));
  const double seconds = frames / std::max(form.playback.speechRate, 1.0);
  return last ? seconds : std::ceil(seconds / kTickSeconds - 1e-9) * kTickSeconds;
}

// The side and the grade are always said; "long" and the next turn only
// when the call still ends before the turn begins, as a call that runs into
// the turn is heard while the player is busiest.
void TrimToLead(RaceForm& form, std::vector<std::string_view>& words) {
  constexpr std::size_t kAlwaysSaid = 2;
  const Segment& here = form.track.course[static_cast<std::size_t>(form.state.currentSegment - 1)];
  // The ticks this segment still runs at the present speed: a straight
  // until its distance is past its length, a turn until it reaches it.
  const double ticksLeft =
      std::max(0.0, here.length - form.state.segmentDistance) / std::max(form.state.speed, 1.0);
  const double ticks =
      here.kind == SegmentKind::kStraight ? std::floor(ticksLeft) + 1.0 : std::ceil(ticksLeft);
  const double lead = ticks * kTickSeconds;
  while (words.size() > kAlwaysSaid) {
    double total = 0.0;
    for (std::size_t i = 0; i < words.size(); ++i) {
      total += WordSeconds(form, words[i], i + 1 == words.size());
    }
    if (total <= lead) break;
    words.pop_back();
  }
}

void StartCall(RaceForm& form) {
  AssistState& a = form.assistState;
  auto words = TurnCallWords(form.track.course, form.state.currentSegment, form.state.speed);
  if (words.empty()) return;
  TrimToLead(form, words);
  // A new call silences the one before: only the latest turn matters.
  if (a.callSpeaking != 0 && form.playback.sound.IsPlaying(a.callSpeaking)) {
    form.playback.sound.StopBuffer(a.callSpeaking);
  }
  a.callWords.assign(words.begin(), words.end());
  a.callSpeaking = 0;
  a.callMadeAt = form.playback.desktop.Timer();
}

// One word at a time, each once the word before it has ended, so the race
// never waits for a call. The first word starts with the warning: waiting
// for the warning's end (0.3 to 0.58 s) made most calls end inside their
// turn at racing speeds, and the warning stands hard to its side while the
// call is spoken in the middle.
void SpeakCall(RaceForm& form) {
  AssistState& a = form.assistState;
  if (a.callWords.empty()) return;
  SoundControl& sound = form.playback.sound;
  if (TimerElapsed(a.callMadeAt, form.playback.desktop.Timer()) > kStaleCallSeconds) {
    a.callWords.clear();
    return;
  }
  if (a.callSpeaking != 0 && sound.IsPlaying(a.callSpeaking)) return;
  const BufferId word = CueBuffer(form, a.callWords.front());
  a.callWords.pop_front();
  sound.SetFrequency(word, SoundInt(form.playback.speechRate));
  sound.PlayOnce(word);
  a.callSpeaking = word;
}

void EdgeWarning(RaceForm& form) {
  AssistState& a = form.assistState;
  const double lane = form.state.lanePosition;
  const int period = EdgeTickPeriod(lane);
  const bool wasNear = a.nearEdge;
  a.nearEdge = period > 0;
  if (!a.nearEdge) return;
  ++a.ticksSinceEdgeTick;
  if (wasNear && a.ticksSinceEdgeTick < period) return;
  a.ticksSinceEdgeTick = 0;
  const Side side = lane < kMiddle ? Side::kLeft : Side::kRight;
  const Side heard = form.playback.speakerOrientation == SpeakerOrientation::kSwapped
                         ? (side == Side::kLeft ? Side::kRight : Side::kLeft)
                         : side;
  const BufferId tick = CueBuffer(form, sound::kEdgeTick);
  form.playback.sound.SetPan(tick, heard == Side::kRight ? kHardPan : -kHardPan);
  form.playback.sound.PlayOnce(tick);
}

}  // namespace

int LaneCuePan(double lanePosition, SpeakerOrientation speakerOrientation) {
  const double halfWidth = (kRightEdge - kLeftEdge) / 2.0;
  const double across = std::clamp((lanePosition - kMiddle) / halfWidth, -1.0, 1.0);
  // The equal-power law sends cos and sin of an angle from 0 to 90 degrees
  // across the road; the control sets the level difference of the two.
  const double angle = std::numbers::pi / 4.0 * (1.0 + std::abs(across));
  double hundredthsDb = kHardPan;
  if (std::abs(across) < 1.0) {
    hundredthsDb = std::min(2000.0 * std::log10(std::tan(angle)), double{kHardPan});
  }
  double pan = across < 0.0 ? -hundredthsDb : hundredthsDb;
  if (speakerOrientation == SpeakerOrientation::kSwapped) pan = -pan;
  return SoundInt(pan);
}

TurnGrade GradeOfTurn(double drift) {
  const double pull = std::abs(drift);
  if (pull < 1.0) return TurnGrade::kGentle;
  if (pull < 1.4) return TurnGrade::kTurn;
  return TurnGrade::kSharp;
}

std::vector<std::string_view> TurnCallWords(const Course& course, int warningSegment,
                                            double speed) {
  const auto count = static_cast<int>(course.size());
  const int turnIndex = warningSegment;  // the segment after, from 0
  if (turnIndex < 1 || turnIndex >= count) return {};
  const Segment& turn = course[static_cast<std::size_t>(turnIndex)];
  if (turn.kind != SegmentKind::kTurn) return {};
  const double ticksPerUnit = 1.0 / std::max(speed, 1.0);

  std::vector<std::string_view> words;
  words.push_back(BendsRight(turn.drift) ? sound::kCallRight : sound::kCallLeft);
  words.push_back(GradeWord(GradeOfTurn(turn.drift)));
  if (turn.length * ticksPerUnit * kTickSeconds > kLongTurnSeconds)
    words.push_back(sound::kCallLong);

  // The lap's end is a long straight on every course: the search stops there.
  double gap = 0.0;
  for (int i = turnIndex + 1; i < count; ++i) {
    const Segment& next = course[static_cast<std::size_t>(i)];
    if (next.kind == SegmentKind::kTurn) {
      if (gap * ticksPerUnit * kTickSeconds < kFollowingTurnSeconds) {
        words.push_back(BendsRight(next.drift) ? sound::kCallThenRight : sound::kCallThenLeft);
      }
      break;
    }
    gap += next.length;
  }
  return words;
}

int EdgeTickPeriod(double lanePosition) {
  const double inside = std::min(lanePosition - kLeftEdge, kRightEdge - lanePosition);
  if (inside <= 0.0 || inside >= kEdgeWarnUnits) return 0;
  return std::min(1 + static_cast<int>(inside), kSlowestEdgeTickPeriod);
}

void AssistsAfterTick(RaceForm& form, BufferId warning) {
  const AssistSettings& on = form.assists;
  if (on.laneCue) LaneCue(form);
  if (on.turnCalls) {
    if (warning != 0) StartCall(form);
    SpeakCall(form);
  }
  if (on.edgeWarn) EdgeWarning(form);
}

namespace {

// The demonstrations wait on the timer: they also run where no pause unit
// is loaded (the options menu).
constexpr double kPreviewStepSeconds = 0.05;

void PreviewLaneCue(Playback& p) {
  const BufferId engine = p.sound.LoadWave(sound::WaveFile(sound::kEngine));
  p.sound.SetFrequency(engine, SoundInt(EngineFrequency(60.0, Gear::kLow)));
  p.sound.SetPan(engine, 0);
  p.sound.PlayLooping(engine);
  const double route[] = {kMiddle, kLeftEdge, kRightEdge, kMiddle};
  constexpr int kSteps = 20;
  for (std::size_t leg = 0; leg + 1 < std::size(route); ++leg) {
    for (int i = 1; i <= kSteps; ++i) {
      const double lane = route[leg] + (route[leg + 1] - route[leg]) * i / kSteps;
      p.sound.SetPan(engine, LaneCuePan(lane, p.speakerOrientation));
      WaitSeconds(p, kPreviewStepSeconds);
    }
  }
  p.sound.StopBuffer(engine);
}

void PreviewTurnCall(Playback& p) {
  for (std::string_view word : {sound::kCallRight, sound::kCallSharp, sound::kCallThenLeft}) {
    SayWait(p, word);
  }
}

void PreviewEdgeWarning(Playback& p) {
  const BufferId tick = p.sound.LoadWave(sound::WaveFile(sound::kEdgeTick));
  for (const double edge : {kLeftEdge, kRightEdge}) {
    const bool right = edge > kMiddle;
    const bool heardRight = right != (p.speakerOrientation == SpeakerOrientation::kSwapped);
    // From 4 units inside to the edge, a tick at each lane's own rate.
    for (double inside = 3.5; inside > 0.0; inside -= 0.5) {
      p.sound.SetPan(tick, heardRight ? kHardPan : -kHardPan);
      p.sound.PlayOnce(tick);
      const double lane = right ? edge - inside : edge + inside;
      WaitSeconds(p, EdgeTickPeriod(lane) * kTickSeconds);
    }
    WaitSeconds(p, 0.5);
  }
}

}  // namespace

void PreviewAssist(Playback& playback, Assist which) {
  switch (which) {
    case Assist::kLaneCue:
      PreviewLaneCue(playback);
      return;
    case Assist::kTurnCalls:
      PreviewTurnCall(playback);
      return;
    case Assist::kEdgeWarn:
      PreviewEdgeWarning(playback);
      return;
  }
}

}  // namespace velo

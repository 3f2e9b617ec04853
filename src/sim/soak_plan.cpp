#include "sim/soak_plan.h"

#include <algorithm>
#include <cstddef>
#include <random>
#include <span>
#include <utility>

#include "race/tracks/tracks.h"

namespace velo::sim {
namespace {

// Hands out a deck's cards in a fresh shuffle every time it runs out, so
// every card comes up once in each round.
template <typename Card>
class Deck {
 public:
  Deck(std::vector<Card> cards, std::mt19937& random) : cards_(std::move(cards)), random_(random) {}

  Card Deal() {
    if (next_ == cards_.size()) next_ = 0;
    if (next_ == 0) std::shuffle(cards_.begin(), cards_.end(), random_);
    return cards_[next_++];
  }

 private:
  std::vector<Card> cards_;
  std::mt19937& random_;
  std::size_t next_ = 0;
};

int Between(std::mt19937& random, int low, int high) {
  return std::uniform_int_distribution<int>(low, high)(random);
}

}  // namespace

std::vector<PlannedRace> MakeSoakPlan(int races, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::string> programs;
  for (const TrackDefinition& track : Tracks()) programs.emplace_back(track.programName);
  Deck<std::string> tracks(programs, random);
  Deck<int> levels({1, 2, 3}, random);
  Deck<int> laps({1, 2, 3, 4, 5, 6, 7, 8, 9}, random);
  Deck<Stunt> stunts(
      {Stunt::kNone, Stunt::kNone, Stunt::kNone, Stunt::kCrash, Stunt::kSpinOut, Stunt::kEscape},
      random);
  // Kept within this many steps of the default so prompts stay near their
  // usual length.
  constexpr int kSpeechRateReach = 4;
  int speechRateOffset = 0;

  std::vector<PlannedRace> plan;
  while (static_cast<int>(plan.size()) < races) {
    const std::string program = tracks.Deal();
    const int visitRaces = std::min(Between(random, 1, 3), races - static_cast<int>(plan.size()));
    for (int i = 0; i < visitRaces; ++i) {
      PlannedRace race;
      race.program = program;
      race.level = levels.Deal();
      race.laps = laps.Deal();
      race.stunt = stunts.Deal();
      // A crash or Escape well inside the first lap; a spin-out a few ticks
      // after the up-shift, long before 200.
      race.stuntTick =
          race.stunt == Stunt::kSpinOut ? Between(random, 2, 40) : Between(random, 20, 300);
      race.raceAgain = i + 1 < visitRaces;
      if (i == 0) {
        race.keypad = Between(random, 0, 1) == 1;
        race.afterWholeMenu = Between(random, 0, 3) == 0;
        if (Between(random, 0, 4) == 0) {
          const int target = Between(random, -kSpeechRateReach, kSpeechRateReach);
          race.speechRateSteps = target - speechRateOffset;
          speechRateOffset = target;
        }
      }
      plan.push_back(race);
    }
  }
  return plan;
}

PlannedRace PlanRace(const char* program, int level, int laps, Stunt stunt, int stuntTick,
                     bool raceAgain) {
  PlannedRace race;
  race.program = program;
  race.level = level;
  race.laps = laps;
  race.stunt = stunt;
  race.stuntTick = stuntTick;
  race.raceAgain = raceAgain;
  return race;
}

}  // namespace velo::sim

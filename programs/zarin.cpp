// The race program of one track: the race engine over ZarinTrack().
#include "program_main.h"
#include "race/race_program.h"
#include "race/tracks/tracks.h"

int main(int argc, char** argv) {
  const velo::TrackDefinition& track = velo::ZarinTrack();
  return velo::RunProgram(argc, argv, std::string(track.programName),
                          [&track](velo::Desktop& desktop, const velo::SoundFactory& sound) {
                            return velo::RunRaceProgram(desktop, track, sound);
                          });
}

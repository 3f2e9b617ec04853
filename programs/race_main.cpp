// A race program: the race engine over the track whose race program this is.
// The build makes one per row of the track table, naming it in
// VELO7_PROGRAM_NAME.
#include <string>

#include "program_main.h"
#include "race/race_program.h"
#include "race/tracks/tracks.h"

int main(int argc, char** argv) {
  const velo::TrackDefinition& track = velo::TrackOf(VELO7_PROGRAM_NAME);
  return velo::RunProgram(argc, argv, std::string(track.programName),
                          [&track](velo::Desktop& desktop, const velo::SoundFactory& sound) {
                            return velo::RunRaceProgram(desktop, track, sound);
                          });
}

#pragma once
// Writes a sound project (SoundProject.h) from its readable description, one instruction per line;
// blank lines and everything after '#' are skipped:
//
//   project NAME                   the project's name, 1 to 31 characters (required, first)
//   category NAME [parent=NAME] [volume=V]   (NAME at most 31 characters)
//                                  a category under "master" or under an earlier category; volume 0..1 (1)
//   group PATH                     a group: "Level" at the top, "Level/Birds" inside "Level" (declared first)
//   event PATH/NAME [category=NAME] [3d] [min=F] [max=F] [loop] [stream] [instances=N] [volume=V]
//         [rate=HZ] [tone=HZ] [ms=N]
//                                  an event of the group PATH, in category "master" unless named; 2-D unless
//                                  3d; distances 1 and 10000; 1 instance; rate 8000; its sound a sine of
//                                  the tone's pitch (440) lasting ms milliseconds (0: no sound)
//   property NAME int|float|string VALUE
//                                  a user property of the event above
//
// Example:
//
//   project MUSCs
//   category music
//   group Level
//   event Level/theme category=music loop stream ms=500
//   property CHAR int 1

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Sound {

/// Builds the file from a description; false with `error` ("LINE: what is wrong") when it is malformed.
bool BuildSoundProject(const char* text, size_t length, std::vector<uint8_t>& out, std::string& error);

} // namespace Sound

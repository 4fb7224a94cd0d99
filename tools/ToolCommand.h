#pragma once
// The commands of vyrn-tool. Each command is one function over its own arguments (the words after
// its name) writing to the given streams; RunTool picks it from the command table.

#include <cstdio>

/// Exit status of a wrong use of the tool or of a command.
constexpr int kToolUsageStatus = 2;

/// One command: its name, the synopsis of its arguments, a line of help and its function.
struct ToolCommand {
    const char* name;
    const char* arguments;
    const char* help;
    int (*run)(int argc, char** argv, std::FILE* out, std::FILE* err);
};

/// Runs the command named by argv[1] with the words after it; prints the usage on err and returns 2
/// for an unknown command or a wrong use. Returns the exit status.
int RunTool(int argc, char** argv, std::FILE* out, std::FILE* err);

/// `hash NAME...`: one "NAME<TAB>0xHHHHHHHH" line per name with its name hash.
int RunHashCommand(int argc, char** argv, std::FILE* out, std::FILE* err);

/// `events`: one "NAME<TAB>0xHHHHHHHH" line per named key of the event table, in id order: the names
/// a pack description's `event` takes, blanks removed, and the ids it writes for them.
int RunEventsCommand(int argc, char** argv, std::FILE* out, std::FILE* err);

/// `save check FILE`: verifies a save slot file (size, header, checksum) and prints its header;
/// `save dump FILE`: prints its client areas; `save build DESC OUT`: writes the slot file of a
/// description (tools/SaveDescription.h). Exit status 1 for a bad file or description.
int RunSaveCommand(int argc, char** argv, std::FILE* out, std::FILE* err);

/// `movie build DESC OUT`: writes the test movie of a description (Platform/MovieDecoder/TestMovieWriter.h).
/// Exit status 1 for a malformed description or a file that cannot be written.
int RunMovieCommand(int argc, char** argv, std::FILE* out, std::FILE* err);

/// `texture build PNG FORMAT OUT`: writes the texture file (Platform/Console/GX/TPL.h) of one image
/// from a PNG picture of at most 1024 x 1024 pixels, repeating at its edges, filtered linearly.
/// Exit status 1 for an unreadable picture, an unknown format or a file that cannot be written.
int RunTextureCommand(int argc, char** argv, std::FILE* out, std::FILE* err);

/// `picture pixels PNG [LEFT TOP RIGHT BOTTOM]`: one "X Y R G B" line per pixel of a PNG picture of
/// at most 4096 x 4096 pixels, row by row, or of those in the box from (LEFT, TOP) to before (RIGHT,
/// BOTTOM), cut to the picture. Exit status 1 for an unreadable picture, 2 for a box that is not four
/// whole numbers.
int RunPictureCommand(int argc, char** argv, std::FILE* out, std::FILE* err);

/// `pack build DESC OUT.PQ` and `pack list FILE`.
int RunPackCommand(int argc, char** argv, std::FILE* out, std::FILE* err);
/// `dir build DESC OUT`: a domain directory from its description.
int RunDirCommand(int argc, char** argv, std::FILE* out, std::FILE* err);
/// `mesh build DESC OUT`: the pack-description text of a static or skinned geometry's blobs from a
/// mesh description (tools/MeshDescription.h). Exit status 1 for a bad description or an unwritable file.
int RunMeshCommand(int argc, char** argv, std::FILE* out, std::FILE* err);
/// `physics build DESC OUT`: the physics data of a collision mesh blob from its description
/// (tools/PhysicsDescription.h); `physics check FILE`: reads such data with the engine's reader and
/// prints its counts. Exit status 1 for a bad description, bad data or an unwritable file.
int RunPhysicsCommand(int argc, char** argv, std::FILE* out, std::FILE* err);
/// `anim build DESC OUT`: a compressed animation blob from its description (tools/AnimDescription.h);
/// `anim check FILE`: checks such a blob with the engine's reader and prints its counts. Exit status
/// 1 for a bad description, a refused blob or an unwritable file.
int RunAnimCommand(int argc, char** argv, std::FILE* out, std::FILE* err);
/// `skeleton build DESC OUT`: the pack-description text of a skeleton blob from its description
/// (tools/SkeletonDescription.h). Exit status 1 for a bad description or an unwritable file.
int RunSkeletonCommand(int argc, char** argv, std::FILE* out, std::FILE* err);
/// `wallnet build DESC OUT`: the pack-description text of a wall net's record from its description
/// (tools/WallNetDescription.h). Exit status 1 for a bad description or an unwritable file.
int RunWallNetCommand(int argc, char** argv, std::FILE* out, std::FILE* err);
/// `sound build DESC OUT`: an event project of the audio kit from its description
/// (Platform/Sound/SoundProjectWriter.h). Exit status 1 for a bad description or an unwritable file.
int RunSoundCommand(int argc, char** argv, std::FILE* out, std::FILE* err);
/// `uimovie build DESC OUT` writes a UI movie from its description; `uimovie check FILE` reads one back
/// and prints its counts, or the reader's fault.
int RunUIMovieCommand(int argc, char** argv, std::FILE* out, std::FILE* err);
/// `strings build DESC OUT`: a string table blob from its description (tools/StringTableWriter.h).
/// Exit status 1 for a bad description or an unwritable file.
int RunStringsCommand(int argc, char** argv, std::FILE* out, std::FILE* err);
/// `font build DESC OUT`: the glyph asset and font record of a fixed-width bitmap font, as
/// pack-description text, from its description (tools/FontDescription.h). Exit status 1 for a bad
/// description or an unwritable file.
int RunFontCommand(int argc, char** argv, std::FILE* out, std::FILE* err);

/*
 * Dispatches a command line to one of the tool's commands through a single table. RunTool looks up
 * the first word, hands the remaining words to the matching function and passes its status back
 * unchanged. The same table feeds PrintUsage, so lookup and help cannot list different commands.
 */
#include "tools/ToolCommand.h"

#include <cstring>

namespace {

// A command can be reached only through an entry here. The entries appear in the usage in this
// order, and the first matching name wins, so names have to be unique.
constexpr ToolCommand kCommands[] = {
    {"hash", "NAME...", "print the name hash of each NAME", RunHashCommand},
    {"events", "", "print every event and parameter record the event table names, with its id", RunEventsCommand},
    {"save", "check|dump FILE | build DESC OUT", "verify a save slot file and print its header, print its client areas, or write one from its description", RunSaveCommand},
    {"movie", "build DESC OUT", "write the test movie of a description", RunMovieCommand},
    {"pack", "build DESC OUT.PQ | list FILE", "write a pack file from its description, or list a pack's sections, parcels and blobs", RunPackCommand},
    {"texture", "build PNG FORMAT OUT", "write a texture file of one image from a PNG picture in FORMAT (I4, I8, IA4, IA8, RGB565, RGB5A3, RGBA8, CMPR)", RunTextureCommand},
    {"picture", "pixels PNG [LEFT TOP RIGHT BOTTOM]", "print one \"X Y R G B\" line per pixel of a PNG picture, row by row, or of the part of it in the box from LEFT, TOP to before RIGHT, BOTTOM",
     RunPictureCommand},
    {"dir", "build DESC OUT", "write a domain directory (\"domainUID.dir\") from its description", RunDirCommand},
    {"mesh", "build DESC OUT", "write the blobs of a static or skinned geometry from a mesh description, as pack-description text", RunMeshCommand},
    {"physics", "build DESC OUT | check FILE", "write a collision mesh's physics data from its description, or check such data and print its counts",
     RunPhysicsCommand},
    {"skeleton", "build DESC OUT", "write the blob of a skeleton from its description, as pack-description text", RunSkeletonCommand},
    {"anim", "build DESC OUT | check FILE", "write a compressed animation blob from its description, or check such a blob and print its counts", RunAnimCommand},
    {"wallnet", "build DESC OUT", "write the record of a wall net from its description (vertices, bounds, triangles), as pack-description text", RunWallNetCommand},
    {"sound", "build DESC OUT", "write an event project of the audio kit (categories, groups, events, properties, 16-bit PCM) from its description", RunSoundCommand},
    {"uimovie", "build DESC OUT | check FILE", "write a UI movie (stage, bitmaps, fonts, frames of shapes, masks and text fields, actions) from its description, or read one back and print its counts",
     RunUIMovieCommand},
    {"font", "build DESC OUT", "write the glyph asset and the font record of a fixed-width bitmap font from its description, as pack-description text", RunFontCommand},
    {"strings", "build DESC OUT", "write a string table blob from `KEY \"text\"` lines, its keys in the order the engine searches them", RunStringsCommand},
};

// Goes to the error stream, which keeps a command's regular output free of help text.
void PrintUsage(std::FILE* err) {
    std::fprintf(err, "usage: vyrn-tool COMMAND [ARGUMENTS]\ncommands:\n");
    for (const ToolCommand& c : kCommands) std::fprintf(err, "  %s %s\n      %s\n", c.name, c.arguments, c.help);
}

} // namespace

int RunTool(int argc, char** argv, std::FILE* out, std::FILE* err) {
    // Without a command word the lookup is skipped, and control falls to the usage below.
    if (argc >= 2) {
        for (const ToolCommand& c : kCommands) {
            if (std::strcmp(argv[1], c.name) != 0) continue;
            // Program and command names are dropped: `vyrn-tool hash a b` arrives with argc 4 and
            // the command gets argc 2 with "a" as argv[0]. The count is 0 when nothing follows the
            // name, so a command must check it before reading argv[0].
            const int status = c.run(argc - 2, argv + 2, out, err);
            // A command need only return this status to have the usage printed. Any other status,
            // such as 1 for a bad input file, passes through without it.
            if (status == kToolUsageStatus) PrintUsage(err);
            return status;
        }
    }
    // Reached when no command was given or no entry has its name.
    PrintUsage(err);
    return kToolUsageStatus;
}

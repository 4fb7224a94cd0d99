#pragma once
// The frame-buffer textures of a full-screen movie: the decoder's colour planes of both frame sets
// in one block of movie memory, and two swizzle textures through which the graphics processor reads
// the decoder's linear planes as if they were its tiled textures.

#include "Platform/MovieDecoder/Bink.h"

#include <cstdint>

/// The frame-buffer texture set of the movie.
struct BinkTextureSet {
    BINKFRAMEBUFFERS bink_buffers;  ///< the decoder's description, with the planes of `memory`
    void* memory;                   ///< the block of planes and swizzle textures, as the decoder's allocator gave it
    uint32_t frameSize;             ///< bytes of one frame set's planes
    unsigned char* yaSwizzle;       ///< the swizzle texture of the Y and A pitch
    unsigned char* crcbSwizzle;     ///< the swizzle texture of the cR and cB pitch
    uint32_t yaSwizzleWidth, yaSwizzleHeight;
    uint32_t crcbSwizzleWidth, crcbSwizzleHeight;
    bool drawPending[BINKMAXFRAMEBUFFERS]; ///< a frame set's draw has not finished
};

/// Where everything of a texture set lies.
struct BinkTextureLayout {
    uint32_t yaPitch;       ///< YABufferWidth when the Y or A plane is used, else 0
    uint32_t crcbPitch;     ///< cRcBBufferWidth when the cR plane is used, else 0
    uint32_t yPlaneSize;    ///< pitch x height, rounded up to 128 bytes
    uint32_t aPlaneSize;    ///< the same as Y when the A plane is used, else 0
    uint32_t crcbPlaneSize; ///< each of cR and cB
    uint32_t frameSize;     ///< one frame set: Y, A, cR, cB
    uint32_t yaSwizzleWidth;
    uint32_t crcbSwizzleWidth;
    uint32_t swizzleSize;   ///< both swizzle textures, each (width x 8) rounded up to 128 bytes
};

/// Widest Y and A pitch the swizzle textures serve.
constexpr uint32_t kBinkMaxPitch = 1024;

/// The layout of a description's planes and swizzle textures.
BinkTextureLayout calc_layout(const BINKFRAMEBUFFERS& buffers);
/// Takes one block from the decoder's allocator for both frame sets' planes and the swizzle textures
/// and enters the planes into the description. False when the Y/A pitch is over 1024 or the memory
/// cannot be had (a block of an earlier movie is then given back too).
bool Create_Bink_textures(BinkTextureSet& set);
/// Gives the set's block back to the decoder's allocator.
void Free_Bink_textures(BinkTextureSet& set);
/// Draws the current frame set at (x, y), scaled by (sx, sy), with `alpha`: marks the set's draw
/// pending until it has finished.
void Draw_Bink_textures(BinkTextureSet& set, uint32_t width, uint32_t height, float x, float y, float sx, float sy, float alpha);
/// A swizzle texture for planes of `pitch` bytes at `memory`: 4 rows of the swizzle width.
void make_swizzler(unsigned char* memory, uint32_t* width, uint32_t* height, uint32_t pitch);
/// The offset image of a swizzle texture: for row i (0 to 3) and column j (0 to pitch/8 - 1) the byte
/// pair (c - j + 128, b - i + 128), where b counts 0 to 3 over the columns and rows in order and c
/// counts the wraps of b; the rest of the `width` x 4 two-byte texels is 0.
void fill_offset_buffer(unsigned char* image, uint32_t width, uint32_t pitch);
/// Rearranges a `width` x `height` image of two-byte texels into tiles of 4 x 4 texels (32 bytes),
/// tiles in rows, texels in rows within a tile. Width and height are multiples of 4.
void swizzle_offsets(unsigned char* tiled, const unsigned char* linear, uint32_t width, uint32_t height);

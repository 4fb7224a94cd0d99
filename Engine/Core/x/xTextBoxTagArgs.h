#pragma once
// The arguments of the picture tags: what a texture tag or a model tag asks for, read from its
// named-argument list over the shared records that every layout starts afresh.

#include "Engine/Core/x/xFont.h"
#include "Engine/Core/x/xVec3.h"

#include <cstdint>

struct xModelInstance;

/// What the room and the destination of a picture are measured in.
enum tag_scale : uint32_t {
    SCALE_FONT = 0,
    SCALE_SCREEN = 1,
    SCALE_SIZE = 2,
    SCALE_FONT_WIDTH = 3,
    SCALE_FONT_HEIGHT = 4,
    SCALE_SCREEN_WIDTH = 5,
    SCALE_SCREEN_HEIGHT = 6,
};

/// A texture tag's arguments.
struct tex_args {
    uint64_t textureID;
    float rot;        ///< radians
    basic_rect src;   ///< texture coordinates of the part shown
    basic_rect dst;   ///< in scale units, from the jot's position
    xVec2 off;        ///< the room in the line, in scale units: x the width, y the height
    uint32_t scale;   ///< a tag_scale
};

/// A model tag's arguments.
struct model_args {
    xModelInstance* model;
    xVec3 rot; ///< degrees about x, y and z
    basic_rect dst;
    xVec2 off;
    uint32_t scale; ///< SCALE_FONT or SCALE_SCREEN
};

/// The records the tags of one layout read into.
extern tex_args def_tex_args;
extern model_args def_model_args;

/// A texture tag's defaults: no texture, no turn, the whole texture, one font width of room.
inline constexpr tex_args kDefaultTexArgs{0, 0.0f, {0.0f, 0.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 0.0f}, SCALE_FONT};
/// A model tag's defaults: no model, no turn, one font size of room.
inline constexpr model_args kDefaultModelArgs{nullptr, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f}, SCALE_FONT};
/// Puts both shared records back to their defaults, as every layout does first.
void reset_tag_args();

/// Fills the fields the texture tag gives; the others keep their values.
void load_tex_args(tex_args& args, const substr& tag);
/// Fills the fields the model tag gives; the others keep their values.
void load_model_args(model_args& args, const substr& tag);
/// The model instance kept for an id; none, as no model instances are kept for text.
xModelInstance* load_model(unsigned long long id);

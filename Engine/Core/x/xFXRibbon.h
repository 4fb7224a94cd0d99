#pragma once
// Trail ribbons: a moving point's recent history drawn as a strip. The owner pushes a joint (a
// position and a width direction) every other frame; joints age in ribbon time, take colour, alpha
// and width from a small curve over their life and expire at the tail; each frame the live joints
// are smoothed with a Catmull-Rom spline into textured, vertex-coloured quads. The ribbons live for
// the whole run (zFXRibbonPool); their activity records and joint storage belong to the scene: 32
// records, 128 blocks of 64 joints shared by all.

#include "Engine/Core/x/tier_queue.h"
#include "Engine/Core/x/xColor.h"
#include "Engine/Core/x/xVec3.h"
#include "Engine/Schema/ImmediateVertex.h"

#include <cstdint>

namespace World {
class ImmediatePrototypeEntity;
}

class xFXRibbon {
public:
    /// One node of the colour curve, as ribbon assets store it.
    struct curve_node {
        float time; ///< normalised age, 0 to 1, ascending
        xColor color;
        float scale; ///< width factor
    };

    struct config_type {
        float scale;     ///< strip width at curve scale 1
        float life_time; ///< seconds a joint lives
        uint32_t blend_src;
        uint32_t blend_dst;
        float pivot;     ///< where the joint lies across the strip (0.5 the centre)
        int32_t flags;   ///< kFlagContinuousU, kFlagScrollUV
        const curve_node* curve;
        int32_t curve_size;
        uint64_t entity; ///< id of the immediate prototype to draw with
        xVec2 mUVanim;   ///< texture scroll per second
    };

    struct joint_data {
        uint32_t birth; ///< ribbon milliseconds; kUnstamped while the width direction is to be worked out
        xVec3 pos;
        xVec3 dir;
    };

    struct activity_data {
        xFXRibbon* owner;
        activity_data** position; ///< the table slot pointing here
        tier_queue joints;
        int32_t curve_index;
        float ilife;
        uint32_t mtime; ///< ribbon milliseconds since the record was taken
        uint32_t mlife;
        bool mFadeOut;
    };

    static constexpr int32_t kFlagContinuousU = 0x1;
    static constexpr int32_t kFlagScrollUV = 0x10;
    static constexpr uint32_t kUnstamped = 0xFFFFFFFF;
    static constexpr uint32_t kMaxActivities = 32;
    static constexpr uint32_t kJointBlocks = 128;
    static constexpr uint32_t kJointsPerBlock = 64;
    /// Vertices (two per sample) and indices of a strip through `joints` joints.
    static uint32_t StripVertices(uint32_t joints) { return joints < 2 ? 0 : 2 * ((joints - 1) * 4 + 1); }
    static uint32_t StripIndices(uint32_t joints) { return joints < 2 ? 0 : (joints - 1) * 4 * 6; }

    /// Makes the scene's joint blocks and activity records from the current memory level; false
    /// (with a message) when there is no memory, which leaves ribbons without joints for the scene.
    static bool scene_enter();
    /// Forgets the scene's records and blocks, and every ribbon's link to its record.
    static void scene_exit();
    /// The active records at the start of the frame each update their ribbon.
    static void update_all(float dt);
    static uint32_t activities_used() { return sActivitiesUsed; }
    static const tier_queue_allocator& joint_alloc() { return sJointAlloc; }

    /// Fresh ribbon: full alpha, no record, no configuration; `number` names it in traces.
    void create(int number);
    static void load_default_config(config_type& cfg);
    void set_config(const config_type* config);
    /// Adds a joint with that width direction (the frame's parity and the record permitting).
    void insert(const xVec3& pos, const xVec3& dir, int unused = 0);
    /// Adds a joint whose width direction comes from its neighbours when the strip is drawn.
    void insert(const xVec3& pos, int unused = 0);
    void clear();
    void StartFade();
    void Reset();
    void update(float dt);
    void render();

    /// Writes the strip through the `joint_count()` joints (at least 2) into room for StripVertices
    /// and StripIndices of them; refreshes unstamped joints on the way.
    void build_strip(Zozu::ImmediateVertex* verts, uint16_t* indices);
    uint32_t joint_count() const { return act ? act->joints.size() : 0; }
    /// Joint i from the newest (0) to the oldest; the ribbon holds more than i joints.
    joint_data& joint(uint32_t i) const { return *reinterpret_cast<joint_data*>(act->joints.at(i)); }
    /// Colour and width of a joint at its age now, walking the cached curve segment down.
    void eval_joint(const joint_data& j, xColor& color, float& width);
    /// A unit vector perpendicular to the unit vector d, turned by `angle` about d.
    static xVec3 get_normal(const xVec3& d, float angle);

    float alphaModifier;
    float texture_offset;
    float texture_increment_scale;
    World::ImmediatePrototypeEntity* entity;
    activity_data* act;
    const config_type* cfg;
    int32_t number;        ///< the ribbon's number in traces
    uint32_t tracedJoints; ///< the joint count the trace last told

private:
    bool take_activity();
    void release_activity();
    /// Ensures a block for the next joint, recycling the ribbon's own oldest joints when none is free.
    bool room_for_joint();
    /// Pushes a joint; null when there is no room.
    joint_data* push_joint();
    void expire();
    void refresh_joint(uint32_t i);
    void trace_joints();

    static tier_queue_allocator sJointAlloc;
    static activity_data* sActivities[kMaxActivities];
    static uint32_t sActivitiesUsed;
};

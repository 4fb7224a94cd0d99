#pragma once
// The player camera's trail of locations: each frame the way from its last goal to the new one is
// laid down in polar steps around the orbit origin, so the camera swings round the player at its
// orbit distance instead of cutting straight across; the trail is thinned, smoothed, and the
// camera travels along it from the oldest node.

#include "Engine/Core/x/xCam.h"

class xCamSupportPath {
public:
    struct config {
        float min_segment_dist; ///< a node this close to the node kept before it is dropped
        float smooth_factor;    ///< each neighbour's weight falls by this factor per step away
        int smooth_passes;
        float subdiv_thresh; ///< the longest step the polar subdivision leaves
    };
    struct path_node {
        xVec3 loc;
    };
    /// Smoothing weights: the node itself in the middle, up to 15 neighbours on each side.
    static constexpr int kWeightCount = 31;

    /// A ring of the largest power of two nodes not above `size` (at least 2), held by the scene's
    /// memory level; false when there is no memory for it.
    bool create(int size);
    /// One node, at p.
    void reset(const xVec3& p);
    /// The smoothing weights for the configured factor.
    void refresh_config();
    /// Appends the nodes from a (not included) to b: b, and the polar midpoints wherever a step
    /// would be longer than `subdiv_thresh`. A full ring makes room by dropping the nodes after the
    /// oldest, which stays where the camera is.
    void polar_subdivide(const xCamCoordPolar& a, const xCamCoordPolar& b);
    /// Drops each node of [first, last] within `min_segment_dist` of the node kept before it; the
    /// two ends of the range stay.
    void prune(int first, int last);
    /// Replaces each node strictly inside [first, last] by the weighted sum of its neighbours,
    /// `smooth_passes` times; beyond the range's ends the neighbours are point reflections about
    /// them, so a straight, evenly spaced run stays as it is.
    void smooth(int first, int last);
    /// `dist` = the length of the path.
    void refresh_dist();
    /// Moves p a share min(60 scale dt, 1) of the path's length along it from the oldest node,
    /// dropping the nodes it passes; the oldest node becomes p.
    void traverse(xVec3& p, float scale, float dt);

    /// Node i counted from the oldest.
    path_node& node(int i) { return path[(front + i) & (max_size - 1)]; }
    const path_node& node(int i) const { return path[(front + i) & (max_size - 1)]; }

    config cfg{};
    path_node* path = nullptr;
    int power = 0;
    int max_size = 0;
    int front = 0;
    int used = 0;
    float dist = 0.0f;
    float subdist = 0.0f; ///< how far the last traverse moved
    bool isCreated = false;
    float weights[kWeightCount] = {};

private:
    void append(const xVec3& p);
    void subdivide(int depth, const xCamCoordPolar& a, const xCamCoordPolar& b);
    /// The original of node j while smoothing node `current` of [first, last]; beyond the ends, its
    /// point reflection about the end.
    xVec3 mirrored(int j, int current, int first, int last, const xVec3* history) const;
};

/// weights[k] = factor^|k - centre| for `count` entries, scaled to sum to 1.
void compute_weights(float* weights, int count, float factor);
/// origin + (dist cos phi sin theta, dist sin phi, dist cos phi cos theta).
xVec3 xCamPolarToCart(const xCamCoordPolar& c);

#pragma once
// A piecewise-linear curve of several channels over sorted nodes. Each node is its t followed by
// one value per channel, nodes contiguous (a stride of `_values` + 1 floats). The end segments are
// extrapolated. `active_node` remembers the segment found last, so evaluation is not reentrant.

/// Multi-channel piecewise-linear response curve over caller-owned nodes.
class xResponseCurve {
public:
    /// Sets the channel count, the nodes and the node count; the search starts at node 0.
    void reset(unsigned values, float* nodes, unsigned nodeCount);
    /// Writes the `_values` channels at x to out (a single node gives its values, none gives 0).
    void eval_linear(float x, float* out) const;

    unsigned _values;
    float* curve;
    unsigned _nodes;
    mutable unsigned active_node;
};

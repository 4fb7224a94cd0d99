#pragma once
// The base of an NPC's components.

class zNPCBase;

/// The base of an NPC's components: the NPC it belongs to.
class zNPCComponent {
public:
    zNPCBase* owner = nullptr;
};

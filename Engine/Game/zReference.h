#pragma once
// The reference object: a forwarding slot that holds one scene object and passes every event it
// receives on to it. Set by "Set Reference", copied from another reference by "Copy Reference".

#include "Engine/Core/x/xOGEntity.h"

/// Type index of references.
constexpr uint32_t kReferenceTypeIndex = 189;
/// Its events.
constexpr unsigned int kEventSetReference = 0xC6EDA5CD;
constexpr unsigned int kEventCopyReference = 0xC52BDB26;

class zReference : public World::xOGEntity {
public:
    xBase* current = nullptr; ///< the referenced object, or none
};

/// "Set Reference" and "Copy Reference" change what the reference holds (a parameter's id that
/// names only asset data, not an object, is reported and holds nothing); every other event goes on
/// to the held object, with the sender and parameters the reference received.
void zReferenceEventCB(xBase* from, xBase* reference, unsigned int event, Zozu::EventAny* params);

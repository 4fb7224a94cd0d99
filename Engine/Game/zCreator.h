#pragma once
// The maker of one kind of NPC component, for the NPC kinds to hold.

#include "Engine/Game/zCreatorI.h"
#include "Engine/Game/zFactory.h"

#include <new>

/// Makes `Component`s from the component factory, in blocks of memory type `MemType`.
template <typename Component, int MemType>
class zCreator : public zCreatorI {
public:
    zNPCComponent* Create(zFactory* factory) override {
        void* block = factory ? factory->AllocMem(sizeof(Component), static_cast<eFactoryMemType>(MemType)) : nullptr;
        return block ? new (block) Component() : nullptr;
    }
};

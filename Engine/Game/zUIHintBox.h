#pragma once
// The hint box: one fixed text shown in the hint-box movie on "Textbox On" and hidden on "Textbox Off".

#include "Engine/Core/x/xOGEntity.h"

#include <cstdint>

class zScaleform;
namespace Zozu {
struct zUIHintBoxAsset;
struct EventAny;
} // namespace Zozu

/// Type index of the hint boxes.
constexpr uint32_t kHintBoxTypeIndex = 240;

class zUIHintBox : public World::xOGEntity {
public:
    void Init(const Zozu::zUIHintBoxAsset* record, const char* hint);
    void Setup();
    /// Looks the hint-box movie up and starts it.
    void FindPlayer();

    const char* text = nullptr;
    const Zozu::zUIHintBoxAsset* asset = nullptr;
    zScaleform* hintBoxPlayer = nullptr;
    bool boxVisible = false;
};

void zUIHintBox_StaticHandleEvent(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params);

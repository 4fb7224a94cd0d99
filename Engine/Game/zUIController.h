#pragma once
// An invisible widget: it draws nothing but takes focus, selection, signals and menu navigation like
// any widget, so that a screen can take the controllers' input without a visible element.

#include "Engine/Game/zUI.h"
#include "Engine/Schema/UIWidget.h"

/// Type index of controller widgets.
constexpr uint32_t kUIControllerTypeIndex = 197;

class zUIController : public zUI {
public:
    uint64_t GetSortKey() const override { return asset->base.id.Get(); }
    /// The base's, with the links of the controller record.
    void DoInit() override;
    void DoRender() const override {}
};

#pragma once
// The model widget: a 3-D model shown as a widget (a character or an object turning in a menu),
// seen only in the interface viewports, animated from an animation list and placed every frame by
// the widget's transform. It draws through the scene graph, so its own render does nothing.

#include "Engine/Game/zUI.h"
#include "Engine/Schema/UIWidget.h"

#include <cstdint>

struct xAnimTable;

/// Type index of model widgets.
constexpr uint32_t kUIModelTypeIndex = 195;

class zUIModel : public zUI {
public:
    /// A model widget that goes without its exit still lets its model go.
    ~zUIModel() override { DoExit(); }
    uint64_t GetSortKey() const override { return Record().ModelInstance.modelPrototypeID.Get(); }
    /// Makes the model, shows it only in the interface viewports and takes its animation list's table.
    void DoInit() override;
    void DoHandleEvent(xBase* from, unsigned int event, Zozu::EventAny* params) override;
    void DoRender() const override {}
    /// The base update, the animation step, then the model placed by the widget's transform.
    void DoUpdate(float dt) override;
    void DoExit() override;
    /// Animates the model from `table` (none when null or without a model), at "stop00" when the
    /// table has it.
    void StartAnimation(xAnimTable* table);
    /// The widget's record.
    const Zozu::UI_Model& Record() const { return *reinterpret_cast<const Zozu::UI_Model*>(asset); }

    xAnimTable* atbl = nullptr; ///< the animation table in use, not owned
};

#pragma once
// Widgets for the widget layer's tests: a widget kind that records the events it handles and the
// motion frames it applies, its records built in memory, and a scene whose UI controller records
// are made as such widgets, so that links, anchors and motions are found by id as in a level.

#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Game/zUI.h"
#include "Engine/Game/zUIMotion.h"
#include "Engine/Schema/UIWidget.h"
#include "tests/Engine/Game/SceneObjectTestSupport.h"

#include <sstream>
#include <string>
#include <vector>

namespace UIWidgetTest {

class Widget : public zUI {
public:
    uint64_t GetSortKey() const override { return id; }
    void DoRender() const override {}
    /// The links are those of a controller record, when the record is one.
    void DoInit() override {
        zUI::DoInit();
        if (controller) linkArray = &controller->EventLinksNew;
    }
    void DoHandleEvent(xBase* from, unsigned int event, Zozu::EventAny* params) override {
        handled.push_back(event);
        zUI::DoHandleEvent(from, event, params);
    }
    void DoApplyMotionFrame(const zUIMotionFrame* frame) override {
        frames.push_back(*frame);
        zUI::DoApplyMotionFrame(frame);
    }

    const Zozu::UI_Controller* controller = nullptr;
    std::vector<unsigned int> handled;
    std::vector<zUIMotionFrame> frames;
};

/// Type index of the controller records the scene tests make widgets of.
constexpr uint32_t kControllerType = 197;

inline World::Entity* CreateWidget(World::EntityHandleBase* handle, void* data) {
    auto* record = static_cast<Zozu::UI_Controller*>(data);
    if (!World::xOGEntityRecordFits(handle, record)) return nullptr;
    Widget* widget = World::xOGEntityNew<Widget>(handle);
    if (!widget) return nullptr;
    widget->controller = record;
    zUI_Init(widget, &record->ui);
    return widget;
}

/// A widget record at (x, y) with its anchor and behaviour bits, white and opaque.
inline Zozu::zUI Record(float x, float y, uint32_t anchor = zUI::Center, uint32_t flags = zUI::kFlagVisible) {
    Zozu::zUI r{};
    r.Transform[0] = 1.0f;
    r.Transform[5] = 1.0f;
    r.Transform[10] = 1.0f;
    r.Transform[3] = x;
    r.Transform[7] = y;
    r.anchor = anchor;
    r.flags = flags;
    r.color = 0xFFFFFFFFu;
    r.brightness = 0x80;
    return r;
}

/// A motion record and room for its commands, laid out as on disc.
struct MotionRecord {
    Zozu::UI_Motion motion;
    Zozu::UIMotionCommandAsset commands[4];

    /// Appends an enabled command of a type over [start, end] with its ramps; returns its data bytes.
    template <typename Data>
    Data& Add(uint32_t type, float start, float end, float accel = 0.0f, float decel = 0.0f) {
        Zozu::UIMotionCommandAsset& c = commands[motion.cmdCount++];
        c.type = type;
        c.startTime = start;
        c.endTime = end;
        c.accelTime = accel;
        c.decelTime = decel;
        c.enabled = 1;
        return *reinterpret_cast<Data*>(c.data);
    }
};

inline MotionRecord Motion(uint64_t id, float totalTime, float loopTime = 0.0f, bool in = false) {
    MotionRecord m{};
    m.motion.base.id = id;
    m.motion.base.baseType = 199;
    m.motion.cmdSize = 44;
    m.motion.totalTime = totalTime;
    m.motion.loopTime = loopTime;
    m.motion.in = in ? 1 : 0;
    return m;
}

/// The fields of a controller record after its base header and before its links.
inline std::string ControllerFields(float x, float y, uint32_t anchor, uint64_t anchorWidget, uint32_t flags, uint64_t selectedMotion = 0) {
    std::ostringstream d;
    d << "f32 1 0 0 " << x << " 0 1 0 " << y << " 0 0 1 0\n  u32 " << anchor << "\n  pad 4\n  u64 " << anchorWidget << "\n  u32 " << flags
      << " 0 0xFFFFFFFF\n  pad 4\n  u64 " << selectedMotion << " 0\n  u8 128\n  pad 7\n  u64 0 0 0 0\n  u32 0\n  pad 4\n  u64 0";
    return d.str();
}

/// The description of a motion record of one move command by `dx` over [0, total].
inline std::string MoveMotion(uint64_t id, float dx, float total) {
    std::ostringstream d;
    d << "blob " << id << " UI_Motion\n  u64 " << id << "\n  type UI_Motion\n  u16 0\n  u16 1\n  u32 0 0\n  u8 1 0\n  u16 0\n  pad 4\n  u64 0\n"
      << "  u32 44\n  f32 " << total << " 0\n  u8 0\n  pad 3\n  u32 0\n  f32 0 " << total << " 0 0\n  u8 1\n  pad 3\n  f32 " << dx
      << " 0\n  pad 12\n";
    return d.str();
}

/// A scene whose controller records are test widgets.
class WidgetScene : public SceneObjectTest {
protected:
    void SetUp() override {
        SceneObjectTest::SetUp();
        Util::g_rttidDataTable[kControllerType].createCB = &CreateWidget;
        zUI::aspect_ratio = 4.0f / 3.0f;
    }
    void TearDown() override {
        zUISetCustomSignalHandler(nullptr, nullptr);
        zUI::aspect_ratio = 0.0f;
        SceneObjectTest::TearDown();
    }
    /// A controller record of the scene.
    static TestRecord Controller(uint64_t id, const std::string& fields, std::vector<TestLink> links = {}, int baseFlags = 1) {
        TestRecord r;
        r.id = id;
        r.type = "UI_Controller";
        r.flags = baseFlags;
        r.before = fields;
        r.links = std::move(links);
        return r;
    }
    bool LoadWith(const std::vector<TestRecord>& records, const std::string& extra = {}) {
        std::string description = "domain logic\nparcel P\n" + extra;
        for (const TestRecord& r : records) description += Describe(r);
        return LoadScene(description);
    }
};

} // namespace UIWidgetTest

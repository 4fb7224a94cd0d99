/*
 * Plain value types for input, with a shared base that carries the event type. The classes have no
 * virtual functions, so a receiver has only Type to tell which derived class it holds before
 * casting. The constructors do not check that the type suits the class.
 */
#pragma once
// Input events a host hands a movie view: keys and pointers.

#include <cstdint>

class GFxEvent {
public:
    enum EventType : int {
        None = 0,
        MouseMove = 1,
        MouseDown = 2,
        MouseUp = 3,
        MouseWheel = 4,
        KeyDown = 5,
        KeyUp = 6,
    };

    explicit GFxEvent(EventType type = None) : Type(type) {}

    EventType Type;
};

class GFxKeyEvent : public GFxEvent {
public:
    GFxKeyEvent(EventType type, uint32_t keyCode, uint8_t asciiCode = 0, uint32_t wcharCode = 0, uint8_t keyboardIndex = 0)
        : GFxEvent(type), KeyCode(keyCode), AsciiCode(asciiCode), WcharCode(wcharCode), KeyboardIndex(keyboardIndex) {}

    uint32_t KeyCode;
    uint8_t AsciiCode;
    uint32_t WcharCode;
    // The constructor takes no modifier state; it starts at 0 and the sender sets it afterwards.
    uint8_t SpecialKeysState = 0;
    uint8_t KeyboardIndex;
};

class GFxMouseEvent : public GFxEvent {
public:
    GFxMouseEvent(EventType type, unsigned button, float x, float y, float scrollDelta = 0.0f, unsigned mouseIndex = 0)
        : GFxEvent(type), x(x), y(y), ScrollDelta(scrollDelta), Button(button), MouseIndex(mouseIndex) {}

    float x, y;
    float ScrollDelta;
    unsigned Button;
    unsigned MouseIndex;
    uint8_t SpecialKeysState = 0;
};

// What every platform shares: the canvas the game draws into, and the input state that
// answers the game's questions about the mouse and the keys. A platform derives from it,
// feeds input_ the machine's events, and takes in its pending events when the game
// flushes (takeEvents); it keeps no input state of its own, so the rules of
// input_state.h are the only ones the game meets. It also takes the steered pointer's
// steps (InputState::step): at every flip, and in its waits while the pointer is steered.
#pragma once

#include "draw/canvas.h"
#include "platform/input_state.h"
#include "platform/platform.h"

namespace rimeholt {

class PlatformBase : public Platform {
public:
    Canvas& canvas() override { return canvas_; }
    bool mouseDown(MouseButton button) override { return input_.mouseDown(button); }
    int keyHit(int keyCode) override { return input_.keyHit(keyCode); }
    int mouseX() override { return input_.mouseX(); }
    int mouseY() override { return input_.mouseY(); }
    void flushMouse() override
    {
        takeEvents();
        input_.flushMouse();
    }
    void flushKeys() override
    {
        takeEvents();
        input_.flushKeys();
    }

protected:
    // Feeds input_ every event that is pending now, without waiting.
    virtual void takeEvents() = 0;

    Canvas canvas_;
    InputState input_;
};

}  // namespace rimeholt

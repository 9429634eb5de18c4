/*
 * Turns platform events into held states and counts that the game polls; a key's release clears
 * only its held state, so a tap that begins and ends between two frames is still reported by
 * keyHit().
 */
#include "platform/input_state.h"

namespace rimeholt {

void InputState::keyPressed(int code, bool repeat)
{
    // The range test comes first, as keyHeld_ must not be indexed with a refused code.
    if (!isKeyCode(code) || repeat || keyHeld_[code]) {
        return;
    }
    keyHeld_[code] = true;
    ++keyHits_[code];
    ++keyPresses_;
    lastKey_ = code;
}

void InputState::keyReleased(int code)
{
    if (isKeyCode(code)) {
        keyHeld_[code] = false;
    }
}

void InputState::buttonPressed(MouseButton button)
{
    buttonHeld_[index(button)] = true;
    ++buttonPresses_;
}

void InputState::buttonReleased(MouseButton button)
{
    buttonHeld_[index(button)] = false;
}

void InputState::pointerMoved(int x, int y)
{
    mouseX_ = x;
    mouseY_ = y;
}

void InputState::focusChanged()
{
    flushKeys();
    flushMouse();
}

int InputState::keyHit(int code)
{
    if (!isKeyCode(code)) {
        return 0;
    }
    const int hits = keyHits_[code];
    keyHits_[code] = 0;
    return hits;
}

void InputState::flushMouse()
{
    buttonHeld_.fill(false);
}

void InputState::flushKeys()
{
    // keyPresses_ and lastKey_ stay, since the waits rely on a count that never drops.
    keyHits_.fill(0);
    keyHeld_.fill(false);
}

}  // namespace rimeholt

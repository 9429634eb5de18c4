/*
 * Turns raw key, button, pointer and pad events into counts and held flags, and turns held arrows
 * and stick tilt into pointer movement. Events only record state; a steered pointer moves later,
 * when step runs, either directly or through stepIfDue. Pad buttons go through the same key path
 * as the keyboard. The left button keeps one bit per holder, so the mouse, Space and the pad can
 * overlap without releasing each other. Flushes clear held state and hits but leave the running
 * press totals alone.
 */
#include "platform/input_state.h"

#include <algorithm>
#include <cstdlib>

#include "draw/canvas.h"
#include "platform/platform.h"

namespace rimeholt {

void InputState::keyPressed(int code, bool repeat)
{
    // A second press without a release between is dropped too, even when the platform does not
    // flag it as a repeat.
    if (!isKeyCode(code) || repeat || keyHeld_[code]) {
        return;
    }
    keyHeld_[code] = true;
    ++keyHits_[code];
    ++keyPresses_;
    lastKey_ = code;
    if (const std::optional<Way> way = wayOf(code)) {
        // Fine or not as Shift was when the arrow was pressed, whenever the step comes.
        ++(fine() ? finePresses_ : presses_)[*way];
    }
    if (steerWithKeys_ && code == key::space) {
        hold(MouseButton::left, byKeys);
    }
}

void InputState::keyReleased(int code)
{
    if (!isKeyCode(code)) {
        return;
    }
    keyHeld_[code] = false;
    // Not tied to keyboard play still being on: if it is turned off while Space is down, the
    // release still frees the button.
    if (code == key::space) {
        letGo(MouseButton::left, byKeys);
    }
}

void InputState::buttonPressed(MouseButton button)
{
    buttonHeld_[index(button)] |= byMouse;
    ++buttonPresses_;
}

void InputState::buttonReleased(MouseButton button)
{
    letGo(button, byMouse);
}

// Counts a press only when this holder's bit goes from clear to set.
void InputState::hold(MouseButton button, Holder holder)
{
    std::uint8_t& held = buttonHeld_[index(button)];
    if ((held & holder) == 0) {
        held |= holder;
        ++buttonPresses_;
    }
}

void InputState::letGo(MouseButton button, Holder holder)
{
    buttonHeld_[index(button)] &= static_cast<std::uint8_t>(~holder);
}

void InputState::pointerMoved(int x, int y)
{
    mouseX_ = x;
    mouseY_ = y;
    // The mouse takes over from steering, and leftover stick fractions must not nudge its reported
    // position.
    pointerSteered_ = false;
    stickRestX_ = 0;
    stickRestY_ = 0;
}

void InputState::focusChanged()
{
    flushKeys();
    flushMouse();
}

namespace {

// The game's key a pad button also stands for (X a carrot, B coal, View Escape), or 0.
int gameKeyOf(int button)
{
    switch (button) {
    case pad::x: return key::digit1;
    case pad::b: return key::digit2;
    case pad::view: return key::escape;
    default: return 0;
    }
}

}  // namespace

// Each button is a key of its own first; A also stands for the mouse's left button, and
// some for one of the game's keys.
void InputState::padPressed(int button)
{
    // keyPressed would refuse a held button by itself, but the extra roles below would still run,
    // so A could take hold again after flushMouse.
    if (!isKeyCode(button) || keyHeld_[button]) {
        return;
    }
    keyPressed(button);
    if (button == pad::a) {
        hold(MouseButton::left, byPad);
    } else if (const int gameKey = gameKeyOf(button); gameKey != 0) {
        // Comes second, so lastKey_ ends as the game's key and keyPresses_ grows by two for one
        // button.
        keyPressed(gameKey);
    }
}

void InputState::padReleased(int button)
{
    if (!isKeyCode(button)) {
        return;
    }
    keyReleased(button);
    if (button == pad::a) {
        letGo(MouseButton::left, byPad);
    } else if (const int gameKey = gameKeyOf(button); gameKey != 0) {
        keyReleased(gameKey);
    }
}

void InputState::padStick(int x, int y)
{
    stickX_ = x;
    stickY_ = y;
}

std::optional<InputState::Way> InputState::wayOf(int code) const
{
    switch (code) {
    case pad::left: return toLeft;
    case pad::right: return toRight;
    case pad::up: return toUp;
    case pad::down: return toDown;
    default: break;
    }
    if (!steerWithKeys_) {
        return std::nullopt;
    }
    switch (code) {
    case key::left: return toLeft;
    case key::right: return toRight;
    case key::up: return toUp;
    case key::down: return toDown;
    default: return std::nullopt;
    }
}

bool InputState::wayHeld(Way way) const
{
    static constexpr std::array<int, 4> arrowKeys{key::left, key::right, key::up, key::down};
    static constexpr std::array<int, 4> padArrows{pad::left, pad::right, pad::up, pad::down};
    // Both tables are indexed by Way and must keep its order.
    return keyHeld_[padArrows[way]] || (steerWithKeys_ && keyHeld_[arrowKeys[way]]);
}

bool InputState::steering() const
{
    for (const Way way : {toLeft, toRight, toUp, toDown}) {
        if (wayHeld(way) || presses_[way] + finePresses_[way] > 0) {
            return true;
        }
    }
    return stickSpeed(stickX_) != 0 || stickSpeed(stickY_) != 0;
}

void InputState::stepIfDue(std::int64_t milliseconds)
{
    // (A clock that went back starts the frames anew.)
    if (lastStep_ && milliseconds >= *lastStep_ && milliseconds - *lastStep_ < stepPeriod) {
        return;
    }
    step(milliseconds);
}

void InputState::step(std::int64_t milliseconds)
{
    if (!steering()) {
        // With no last step, the next stepIfDue that finds steering moves at once, at the starting
        // speed.
        lastStep_.reset();
        stepsHeld_ = 0;
        return;
    }
    lastStep_ = milliseconds;

    // stepsHeld_ 0 to 3 gives 2 pixels, 4 gives 3, and 40 or more gives 12.
    const int arrowStep = std::min(fastestStep, firstStep + stepsHeld_ / stepsToSpeedUp);
    // A way moves a step for each press since the last step (taps may come quicker than
    // frames), each fine or not as it was pressed; with none, a held arrow moves a step,
    // fine while Shift is held.
    auto moves = [&](Way way) {
        // Two plain taps and one fine tap at arrowStep 2 move 5 pixels; the held move is not added
        // on top.
        if (presses_[way] + finePresses_[way] > 0) {
            return presses_[way] * arrowStep + finePresses_[way];
        }
        return wayHeld(way) ? (fine() ? 1 : arrowStep) : 0;
    };
    int dx = moves(toRight) - moves(toLeft);
    int dy = moves(toDown) - moves(toUp);
    const bool held = wayHeld(toLeft) || wayHeld(toRight) || wayHeld(toUp) || wayHeld(toDown);
    stepsHeld_ = held ? stepsHeld_ + 1 : 0;
    presses_.fill(0);
    finePresses_.fill(0);

    stickRestX_ += stickSpeed(stickX_);
    stickRestY_ += stickSpeed(stickY_);
    // At speed 100 the rest runs 100, 200, 300: the third step moves one pixel and keeps 44.
    // Division and remainder both truncate toward zero, so negative tilts behave alike.
    dx += stickRestX_ / 256;
    dy += stickRestY_ / 256;
    stickRestX_ %= 256;
    stickRestY_ %= 256;
    steerBy(dx, dy);
}

int InputState::stickSpeed(int axis)
{
    // An axis of 20000 leaves a tilt of 12000 out of 24767, giving 721, about 2.8 pixels a step.
    // The product needs 64 bits near full tilt.
    const std::int64_t tilt = std::min(std::abs(axis), pad::stickReach) - deadZone;
    if (tilt <= 0) {
        return 0;
    }
    const std::int64_t reach = pad::stickReach - deadZone;
    const auto speed = static_cast<int>(std::int64_t{fastestStep} * 256 * tilt * tilt / (reach * reach));
    return axis < 0 ? -speed : speed;
}

void InputState::steerBy(int dx, int dy)
{
    // A step without movement leaves a mouse position unclamped and pointerSteered_ as it was.
    if (dx == 0 && dy == 0) {
        return;
    }
    mouseX_ = std::clamp(mouseX_ + dx, 0, Canvas::width - 1);
    mouseY_ = std::clamp(mouseY_ + dy, 0, Canvas::height - 1);
    pointerSteered_ = true;
}

void InputState::letGoOfSteering()
{
    presses_.fill(0);
    finePresses_.fill(0);
    stepsHeld_ = 0;
    lastStep_.reset();
    // The stick counts as centred until padStick reports again.
    stickX_ = 0;
    stickY_ = 0;
    stickRestX_ = 0;
    stickRestY_ = 0;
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
    // keyHeld_ is untouched, so a Space still down must be released and pressed again to hold the
    // button.
    buttonHeld_.fill(0);
}

void InputState::flushKeys()
{
    keyHits_.fill(0);
    keyHeld_.fill(false);
    letGoOfSteering();
}

}  // namespace rimeholt

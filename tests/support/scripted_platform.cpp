/*
 * Runs the game without a real window, real time or a real player. Script calls feed the inherited
 * input state, and flips and sleeps move a virtual clock on without waiting. The hooks run inside
 * the game's own blocking calls, so a test acts from there while the game loop holds control. A
 * wait that its hook leaves unanswered throws instead of hanging, and the end of the program
 * travels as an exception up to statusOfEnd.
 */
#include "support/scripted_platform.h"

namespace rimeholt::testing {

namespace {

Image solidImage(int width, int height, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < width * height; ++i) {
        rgba.insert(rgba.end(), {red, green, blue, 255});
    }
    return Image(width, height, rgba);
}

Image singlePixelImage(int width, int height, int x, int y, std::array<std::uint8_t, 3> colour)
{
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4, 0);
    // Four bytes per pixel, row by row: (1, 1) in a 5 x 3 picture starts at byte (1 * 5 + 1) * 4 =
    // 24. The point must lie inside the picture, as nothing checks it here.
    const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 4;
    rgba[at] = colour[0];
    rgba[at + 1] = colour[1];
    rgba[at + 2] = colour[2];
    rgba[at + 3] = 255;
    return Image(width, height, rgba);
}

Image carrotFixture()
{
    // One opaque row, the middle one, from the base at x = 0 to the tip at x = 39.
    std::vector<std::uint8_t> rgba(50 * 100 * 4, 0);
    for (int x = 0; x < 40; ++x) {
        // Row 50 of a picture 50 wide, so the tip at x = 39 starts at byte 2539 * 4 = 10156.
        const std::size_t at = (50 * 50 + x) * 4;
        rgba[at] = 250;
        rgba[at + 1] = 120;
        rgba[at + 2] = 20;
        rgba[at + 3] = 255;
    }
    return Image(50, 100, rgba);
}

}  // namespace

std::map<std::string, Image> fixtureImages()
{
    return {
        {"bg.png", solidImage(800, 600, 40, 60, 80)},    {"snow.png", singlePixelImage(5, 3, 1, 1, {250, 250, 250})},
        {"coal.png", solidImage(50, 50, 20, 20, 20)},    {"carrot.png", carrotFixture()},
        {"spider.png", solidImage(100, 100, 90, 0, 90)},
    };
}

ScriptedPlatform::ScriptedPlatform(std::map<std::string, Image> images) : images_(std::move(images)) {}

void ScriptedPlatform::pressKey(int code)
{
    input_.keyPressed(code);
}

void ScriptedPlatform::releaseKey(int code)
{
    input_.keyReleased(code);
}

void ScriptedPlatform::tapKey(int code)
{
    pressKey(code);
    releaseKey(code);
}

void ScriptedPlatform::pressButton(MouseButton button)
{
    input_.buttonPressed(button);
}

void ScriptedPlatform::releaseButton(MouseButton button)
{
    input_.buttonReleased(button);
}

void ScriptedPlatform::moveMouse(int x, int y)
{
    input_.pointerMoved(x, y);
}

void ScriptedPlatform::loseFocus()
{
    input_.focusChanged();
}

void ScriptedPlatform::openWindow(int width, int height, int refreshRate, const std::string& caption)
{
    if (width != Canvas::width || height != Canvas::height) {
        throw std::logic_error("the game asked for a window of another size");
    }
    pacer_.setRefreshRate(refreshRate);
    windowOpen_ = true;
    caption_ = caption;
}

Image ScriptedPlatform::loadImage(const std::string& path)
{
    // Recorded before the lookup, so loadedPaths() also lists a path that has no picture.
    loadedPaths_.push_back(path);
    const auto found = images_.find(path);
    if (found == images_.end()) {
        throw std::runtime_error("the script has no picture " + path);
    }
    return found->second;
}

void ScriptedPlatform::flip()
{
    clock_ += frameWork_;
    clock_ = pacer_.showTime(clock_);
    // The steering steps at the time the pacer gave for this flip, not at the time the flip was
    // asked.
    input_.step(clock_);
    flipTimes_.push_back(clock_);
    ++flips_;
    // Runs last, so the hook sees this flip already counted and timed, and input it gives comes
    // after this flip's step.
    if (afterFlip) {
        afterFlip(flips_);
    }
}

void ScriptedPlatform::sleep(int milliseconds)
{
    // The hook still reads the time at which the sleep began.
    if (duringSleep) {
        duringSleep(milliseconds);
    }
    clock_ += milliseconds;
}

void ScriptedPlatform::waitMouse()
{
    // Counted before the hook runs, so only a press made during this wait ends it; an earlier one
    // does not.
    const std::uint64_t pressesBefore = input_.buttonPresses();
    if (duringWait) {
        duringWait();
    }
    if (input_.buttonPresses() == pressesBefore) {
        throw ScriptExhausted("the game waits for a mouse button that the script never presses");
    }
}

int ScriptedPlatform::waitKey()
{
    const std::uint64_t pressesBefore = input_.keyPresses();
    if (duringWait) {
        duringWait();
    }
    if (input_.keyPresses() == pressesBefore) {
        throw ScriptExhausted("the game waits for a key that the script never presses");
    }
    return input_.lastKey();
}

void ScriptedPlatform::endProgram(int status)
{
    // ProgramEnded does not derive from std::exception, so a handler for that type lets it pass.
    throw ProgramEnded{status};
}

// Other exceptions from the body, such as ScriptExhausted, pass through unchanged.
int statusOfEnd(const std::function<void()>& body)
{
    try {
        body();
    } catch (const ProgramEnded& ended) {
        return ended.status;
    }
    throw std::logic_error("the program did not end");
}

}  // namespace rimeholt::testing

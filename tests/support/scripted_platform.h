// A platform for tests: the player's input is scripted, the clock is virtual, the
// canvas can be read after every flip, and ending the program throws ProgramEnded.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/pacer.h"
#include "platform/platform_base.h"

namespace rimeholt::testing {

// Thrown by end(): the program ended with this status.
struct ProgramEnded {
    int status;
};

// Thrown when the game waits for input that the script never gives.
class ScriptExhausted : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Plain pictures in the game's sizes, so that tests do not depend on the artwork:
// a grey 800 x 600 background, a 5 x 3 snow tile with one flake, a 50 x 50 coal block,
// a 50 x 100 carrot with one opaque row, a 100 x 100 spider block.
std::map<std::string, Image> fixtureImages();

class ScriptedPlatform : public PlatformBase {
public:
    explicit ScriptedPlatform(std::map<std::string, Image> images = fixtureImages());

    // --- The player ---
    void pressKey(int code);
    void releaseKey(int code);
    void tapKey(int code);
    void pressButton(MouseButton button);
    void releaseButton(MouseButton button);
    void moveMouse(int x, int y);
    // Losing the focus; the input state discards all input, as on every platform.
    void loseFocus();
    // Keyboard play (the arrows steer the pointer, Space is the left button), and a
    // gamepad's buttons (pad::a ...) and left stick. Every flip takes a step of the steering.
    void steerWithKeys(bool on) { input_.steerWithKeys(on); }
    void pressPad(int button) { input_.padPressed(button); }
    void releasePad(int button) { input_.padReleased(button); }
    void tiltStick(int x, int y) { input_.padStick(x, y); }

    // --- Hooks into the game's blocking points ---
    // After every flip, with the number of flips so far (1 for the first).
    std::function<void(int flips)> afterFlip;
    // During every sleep, with its length.
    std::function<void(int milliseconds)> duringSleep;
    // While the game waits for a mouse button or a key; it must give one.
    std::function<void()> duringWait;

    // --- What the game did ---
    int flips() const { return flips_; }
    std::int64_t now() const { return clock_; }
    const std::vector<std::string>& loadedPaths() const { return loadedPaths_; }
    const std::vector<std::int64_t>& flipTimes() const { return flipTimes_; }
    bool windowOpen() const { return windowOpen_; }
    std::string caption() const { return caption_; }
    // The clock value start-up will read for its seed.
    void setClock(std::int64_t milliseconds) { clock_ = milliseconds; }
    // Extra time that each flip's work takes before the flip is asked (to make frames late).
    void setFrameWork(int milliseconds) { frameWork_ = milliseconds; }

    // --- Platform ---
    void openWindow(int width, int height, int refreshRate, const std::string& caption) override;
    Image loadImage(const std::string& path) override;
    std::uint32_t milliseconds() override { return static_cast<std::uint32_t>(clock_); }
    void flip() override;
    void sleep(int milliseconds) override;
    void waitMouse() override;
    int waitKey() override;

protected:
    [[noreturn]] void endProgram(int status) override;
    void takeEvents() override {}  // the script feeds its input as it goes

private:
    std::map<std::string, Image> images_;
    FramePacer pacer_;
    std::int64_t clock_ = 0;
    int frameWork_ = 0;
    int flips_ = 0;
    std::vector<std::int64_t> flipTimes_;
    std::vector<std::string> loadedPaths_;
    bool windowOpen_ = false;
    std::string caption_;
};

// Runs `body` and returns the exit status it ended the program with; fails the calling
// test (by throwing) if the program did not end.
int statusOfEnd(const std::function<void()>& body);

}  // namespace rimeholt::testing

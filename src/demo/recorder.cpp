/*
 * Stands between the game and the real machine: questions about the mouse and the keys go to the
 * machine, and each answer goes to a DemoWriter on its way back. A frame of answers ends at
 * flip(), together with check values of the watched game. endProgram() closes the demo, and
 * reports a failed write before it ends the machine.
 */
#include "demo/recorder.h"

#include <cstring>

#include "game/check_value.h"

namespace rimeholt::demo {

std::uint32_t Recorder::milliseconds()
{
    const std::uint32_t now = machine_.milliseconds();
    // Goes straight into the block, not among the frame's answers. The reader expects it right
    // behind the version, so this must be asked once, before the first flip.
    writer_.seed(now);
    return now;
}

std::uint64_t Recorder::stateCheck() const
{
    return game_ != nullptr ? rimeholt::stateCheck(*game_) : 0;
}

void Recorder::flip()
{
    machine_.flip();
    // The full check is passed as a callable, so it costs nothing unless the writer calls it.
    writer_.flipped(stateCheck(), [&] { return game_ != nullptr ? fullCheck(*game_, machine_.canvas()) : 0; });
}

bool Recorder::mouseDown(MouseButton button)
{
    const bool held = machine_.mouseDown(button);
    writer_.mouseDown(button, held);
    return held;
}

int Recorder::keyHit(int keyCode)
{
    const int hits = machine_.keyHit(keyCode);
    writer_.keyHit(keyCode, hits);
    return hits;
}

int Recorder::mouseX()
{
    const int x = machine_.mouseX();
    writer_.pointerX(x);
    return x;
}

int Recorder::mouseY()
{
    const int y = machine_.mouseY();
    writer_.pointerY(y);
    return y;
}

std::uint32_t Recorder::millisecondsSince(std::chrono::steady_clock::time_point start) const
{
    const auto waited = std::chrono::steady_clock::now() - start;
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(waited).count());
}

void Recorder::waitMouse()
{
    const auto start = std::chrono::steady_clock::now();
    machine_.waitMouse();
    writer_.waitedForMouse(millisecondsSince(start));
}

int Recorder::waitKey()
{
    const auto start = std::chrono::steady_clock::now();
    const int code = machine_.waitKey();
    writer_.waitedForKey(code, millisecondsSince(start));
    return code;
}

void Recorder::endProgram(int status)
{
    writer_.ended(status, stateCheck(), game_ != nullptr ? fullCheck(*game_, machine_.canvas()) : 0);
    // What follows is for a failed write only, and relies on end() not returning.
    if (!writer_.failed()) {
        machine_.end(status);
    }
    const std::uint32_t seconds = writer_.framesSaved() / framesPerBlock;
    std::string why = "cannot be written";
    if (writer_.failure() != 0) {
        why += std::string(" (") + std::strerror(writer_.failure()) + ")";
    }
    const std::string kept = seconds == 0 ? "nothing of the game was saved"
                             : seconds == 1
                                 ? "the first second of the game was saved"
                                 : "the first " + std::to_string(seconds) + " seconds of the game were saved";
    messages_ << "rimeholt: " << name_ << ": " << why << "; " << kept << '\n';
    messages_.flush();
    machine_.end(1);
}

}  // namespace rimeholt::demo

// The demo file: a recorded game that plays back to the very same frames. The format is
// described in docs/demo-format.md; in short, a header with the seed, then for every
// frame the answers the game got to its questions about the mouse and keys and a 16-bit
// check of the game's state, in blocks of 60 frames, each closed by a full check value
// and a checksum, and an end record with the last check value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input_state.h"

namespace rimeholt::demo {

inline constexpr std::string_view magic = "Rimeholt demo\n";
inline constexpr std::uint8_t version = 1;
inline constexpr int framesPerBlock = 60;  // one second of play
// No frame of the game asks more than a handful of questions; anything longer is corrupt.
inline constexpr std::size_t longestAnswers = 1024;

// The questions the game asks, as they stand in a frame's answers.
enum class Question : std::uint8_t {
    mouseDown = 0x10,  // + 2 * button + held
    keyHit = 0x20,     // code, hits (0x20 for none, 0x21 + count for some)
    pointerX = 0x30,   // change since the last answer, zigzag
    pointerY = 0x31,
    waitMouse = 0x40,  // milliseconds waited
    waitKey = 0x41,    // code, milliseconds waited
};

// A file that is no demo this program can play; what() is one line naming the file.
class DemoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A demo read into memory and checked through: every record whole, every block's
// checksum right, every frame's answers well formed.
struct Demo {
    struct Frame {
        std::uint32_t answers;  // index into `answers`
        std::uint16_t check;
    };
    struct BlockCheck {
        std::uint32_t flip;
        std::uint64_t check;
    };
    struct End {
        int status;
        std::uint32_t flips;
        std::uint64_t check;
    };

    std::uint32_t seed = 0;
    std::vector<std::vector<std::uint8_t>> answers;  // the distinct answers, in order of use
    std::vector<Frame> frames;                       // frame k (from 1) is frames[k - 1]
    std::vector<BlockCheck> blockChecks;
    // Missing when the recording was cut short (the program killed).
    std::optional<End> end;
};

// Reads a demo from its bytes; `name` names it in error messages. Throws DemoError.
Demo parseDemo(const std::uint8_t* bytes, std::size_t size, const std::string& name);
// Reads the demo file at `path`. Throws DemoError.
Demo readDemo(const std::string& path);

// The 16 bits of a state check value a frame carries.
inline std::uint16_t frameCheck(std::uint64_t stateCheck)
{
    return static_cast<std::uint16_t>(stateCheck ^ (stateCheck >> 16) ^ (stateCheck >> 32) ^ (stateCheck >> 48));
}

// Writes a demo as the game goes. Nothing reaches the stream but whole blocks: after
// every 60th flip the block is written and flushed, so a recording that is killed loses
// at most the last second, and what it leaves is a demo cut short, never a broken one.
class DemoWriter {
public:
    explicit DemoWriter(std::ostream& out);

    void seed(std::uint32_t seed);

    // The answers of the frame under way.
    void mouseDown(MouseButton button, bool held);
    void keyHit(int code, int hits);
    void pointerX(int x);
    void pointerY(int y);
    void waitedForMouse(std::uint32_t milliseconds);
    void waitedForKey(int code, std::uint32_t milliseconds);

    // A flip ended the frame; `fullCheck` is asked for only when a block closes.
    template <typename FullCheck>
    void flipped(std::uint64_t stateCheck, FullCheck fullCheck)
    {
        endFrame(stateCheck);
        ++flips_;
        if (flips_ % framesPerBlock == 0) {
            closeBlock('C', fullCheck(), 0);
        }
    }

    // The program ends: the answers since the last flip, then the end record.
    void ended(int status, std::uint64_t stateCheck, std::uint64_t fullCheck);

    std::uint32_t flips() const { return flips_; }

private:
    void endFrame(std::uint64_t stateCheck);
    void writePendingRepeats();
    void closeBlock(char kind, std::uint64_t fullCheck, int status);

    std::ostream& out_;
    std::string block_;  // the block under way, written out whole when it closes
    std::vector<std::uint8_t> answers_;
    std::vector<std::uint8_t> previousAnswers_;
    bool anyFrame_ = false;
    std::vector<std::uint16_t> repeatChecks_;  // frames that repeat the previous answers
    int lastX_ = 0;
    int lastY_ = 0;
    std::uint32_t flips_ = 0;
};

}  // namespace rimeholt::demo

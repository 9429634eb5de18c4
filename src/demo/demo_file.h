// The demo file: a recorded game that plays back to the very same frames. The format is
// described in docs/demo-format.md; in short, a header with the seed, then for every
// frame the answers the game got to its questions about the mouse and keys and a 16-bit
// check of the game's state, in blocks of 60 frames, each closed by a full check value
// and a checksum, and an end record with the last check value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <istream>
#include <memory>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input_state.h"

namespace rimeholt::demo {

inline constexpr std::string_view magic = "Rimeholt demo\n";
// Version 2 checks the whole state of the game: every field the game reads, the held
// snowball, the children and pieces of every snowball. Version 1's check values saw less,
// and cannot be computed any more, so its files are refused.
inline constexpr std::uint8_t version = 2;
// Versions are numbered one after another and a new one comes seldom: a file whose version
// is beyond this one is taken for a newer Rimeholt's, but one far beyond (a random byte
// where the version stands) for a damaged file.
inline constexpr std::uint8_t newestLikelyVersion = version + 14;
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

// A block of a demo as the reader hands it out: at most 60 frames, with the full check
// value that closes it, or the end of the game.
struct Block {
    struct Frame {
        std::uint32_t answers;  // where the frame's answers start in `answerBytes`
        std::uint32_t length;
        std::uint16_t check;
    };
    enum class Close {
        block,  // a second of play: `flip` is the flip after which `check` holds
        end,    // the program ended with `status` after `flip` flips; `check` is its last
    };

    std::span<const std::uint8_t> answers(const Frame& frame) const
    {
        return {answerBytes.data() + frame.answers, frame.length};
    }

    std::vector<std::uint8_t> answerBytes;
    std::vector<Frame> frames;
    Close close = Close::block;
    std::uint32_t flip = 0;
    std::uint64_t check = 0;
    int status = 0;
};

// Reads a demo from a stream one block at a time, checking each whole before it hands it
// out: its records, its checksum, its length, its frames' answers. However large the file,
// it holds one block and a buffer. A file that ends in the middle of a block was cut off
// while it was recorded (killed, a full disk): its whole blocks are read, the rest is
// dropped, and the reader reports it cut short.
class DemoReader {
public:
    // Reads the header; `name` names the file in messages. Throws DemoError for a file that
    // is no demo this program plays.
    DemoReader(std::istream& in, std::string name);
    ~DemoReader();
    DemoReader(const DemoReader&) = delete;
    DemoReader& operator=(const DemoReader&) = delete;

    std::uint32_t seed() const { return seed_; }

    // The next whole block, or false when there is none: after the end record, where the
    // file was cut off, or where it is damaged. Never throws.
    bool next(Block& block);

    // After next() gave false: true when the file was cut off, and the one-line message
    // naming the file when it is damaged (empty when it is not).
    bool cutShort() const { return cutShort_; }
    const std::string& problem() const { return problem_; }
    // Frames in the whole blocks read so far.
    std::uint32_t frames() const { return frames_; }

private:
    class Bytes;

    // Each returns false where reading stops: the file cut off, or a problem (fail's).
    bool fail(const std::string& problem);
    bool readFrame(Block& block, std::size_t recordAt);
    bool readRepeat(Block& block, std::size_t recordAt);
    bool readClose(Block& block, char kind, std::size_t recordAt);

    std::unique_ptr<Bytes> in_;
    std::string name_;
    std::uint32_t seed_ = 0;
    std::uint32_t frames_ = 0;
    bool ended_ = false;
    bool cutShort_ = false;
    std::string problem_;
    // The answers of the last frame read, which a repeat at the start of a block repeats.
    std::vector<std::uint8_t> lastAnswers_;
    bool anyFrame_ = false;
};

// What reading a demo through tells: for the front ends, which refuse a bad file before
// anything opens, and for tests and tools.
struct DemoSummary {
    std::uint32_t seed = 0;
    std::uint32_t frames = 0;  // in whole blocks
    std::uint32_t blocks = 0;
    bool cutShort = false;
    // With an end record: the status and flips it records, and the last check value.
    int status = 0;
    std::uint32_t flips = 0;
    std::uint64_t lastCheck = 0;
};

// Reads a demo through, every block checked, one at a time. Throws DemoError.
DemoSummary checkDemo(std::istream& in, const std::string& name);

// Opens the demo file at `path` (UTF-8 on every system) for reading; a file that cannot be opened throws
// DemoError with the system's reason.
std::ifstream openDemo(const std::string& path);

// The 16 bits of a state check value a frame carries.
inline std::uint16_t frameCheck(std::uint64_t stateCheck)
{
    return static_cast<std::uint16_t>(stateCheck ^ (stateCheck >> 16) ^ (stateCheck >> 32) ^ (stateCheck >> 48));
}

// Writes a demo as the game goes. Nothing reaches the stream but whole blocks: after
// every 60th flip the block is written and flushed, so a recording that is killed loses
// at most the last second, and what it leaves is a demo cut short, never a broken one.
// A block the stream fails to take (a full disk) ends the writing: the game goes on, the
// file keeps the whole blocks before it, and failed() says so.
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

    // Whether a block could not be written, and the system's error number then (0 if none
    // was given).
    bool failed() const { return failed_; }
    int failure() const { return failure_; }
    // The frames in the blocks the stream took.
    std::uint32_t framesSaved() const { return framesSaved_; }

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
    bool failed_ = false;
    int failure_ = 0;
    std::uint32_t framesSaved_ = 0;
};

}  // namespace rimeholt::demo

// Writing a demo as the game goes, one whole block at a time.
#include <cerrno>

#include "demo/demo_file.h"
#include "demo/records.h"

namespace rimeholt::demo {

namespace {

// The lowest seven bits go first, and the top bit says that more follow: 300 becomes 0xAC 0x02,
// and 0 a single zero byte.
void putVarint(std::string& out, std::uint64_t value)
{
    while (value >= 0x80) {
        out.push_back(static_cast<char>((value & 0x7F) | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<char>(value));
}

void putVarint(std::vector<std::uint8_t>& out, std::uint64_t value)
{
    while (value >= 0x80) {
        out.push_back(static_cast<std::uint8_t>((value & 0x7F) | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(value));
}

template <typename Unsigned>
void putLittleEndian(std::string& out, Unsigned value)
{
    for (std::size_t i = 0; i < sizeof(Unsigned); ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// Folds the sign into the lowest bit, so that small moves either way stay short: 0, -1, 1, -2
// become 0, 1, 2, 3. Cast directly, -1 would take ten bytes as a varint.
std::uint64_t zigzag(std::int64_t value)
{
    return (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
}

}  // namespace

DemoWriter::DemoWriter(std::ostream& out) : out_(out)
{
    // The header waits in the first block and is summed with it; nothing reaches the stream before
    // closeBlock().
    block_.append(magic);
    block_.push_back(static_cast<char>(version));
}

void DemoWriter::seed(std::uint32_t seed)
{
    putLittleEndian(block_, seed);
}

void DemoWriter::mouseDown(MouseButton button, bool held)
{
    answers_.push_back(static_cast<std::uint8_t>(0x10 + 2 * static_cast<int>(button) + (held ? 1 : 0)));
}

void DemoWriter::keyHit(int code, int hits)
{
    if (hits == 0) {
        answers_.insert(answers_.end(), {0x20, static_cast<std::uint8_t>(code)});
        return;
    }
    answers_.insert(answers_.end(), {0x21, static_cast<std::uint8_t>(code)});
    putVarint(answers_, static_cast<std::uint64_t>(hits));
}

void DemoWriter::pointerX(int x)
{
    answers_.push_back(0x30);
    // Stored as the distance from the last answer, even one from an earlier frame, and widened
    // first so that the subtraction cannot overflow an int.
    putVarint(answers_, zigzag(static_cast<std::int64_t>(x) - lastX_));
    lastX_ = x;
}

void DemoWriter::pointerY(int y)
{
    answers_.push_back(0x31);
    putVarint(answers_, zigzag(static_cast<std::int64_t>(y) - lastY_));
    lastY_ = y;
}

void DemoWriter::waitedForMouse(std::uint32_t milliseconds)
{
    answers_.push_back(0x40);
    putVarint(answers_, milliseconds);
}

void DemoWriter::waitedForKey(int code, std::uint32_t milliseconds)
{
    answers_.insert(answers_.end(), {0x41, static_cast<std::uint8_t>(code)});
    putVarint(answers_, milliseconds);
}

void DemoWriter::endFrame(std::uint64_t stateCheck)
{
    const std::uint16_t check = frameCheck(stateCheck);
    // Without anyFrame_, a first frame with no answers would equal the empty previousAnswers_ and
    // become a repeat of nothing, which the reader refuses.
    if (anyFrame_ && answers_ == previousAnswers_) {
        repeatChecks_.push_back(check);
    } else {
        // The repeats held back belong to the frame before this one, and the reader repeats
        // whatever frame it read last.
        writePendingRepeats();
        block_.push_back(frameRecord);
        putVarint(block_, answers_.size());
        block_.append(answers_.begin(), answers_.end());
        putLittleEndian(block_, check);
        previousAnswers_.swap(answers_);
        anyFrame_ = true;
    }
    answers_.clear();
}

void DemoWriter::writePendingRepeats()
{
    if (repeatChecks_.empty()) {
        return;
    }
    block_.push_back(repeatRecord);
    putVarint(block_, repeatChecks_.size());
    for (const std::uint16_t check : repeatChecks_) {
        putLittleEndian(block_, check);
    }
    repeatChecks_.clear();
}

void DemoWriter::ended(int status, std::uint64_t stateCheck, std::uint64_t fullCheck)
{
    endFrame(stateCheck);
    closeBlock(endRecord, fullCheck, status);
}

void DemoWriter::closeBlock(char kind, std::uint64_t fullCheck, int status)
{
    // Repeats cannot wait for the next block: the reader counts this block's frames when it meets
    // the closing record.
    writePendingRepeats();
    block_.push_back(kind);
    if (kind == endRecord) {
        // One byte's worth, as the reader takes at most 255: a status of -1 is stored as 255.
        putVarint(block_, static_cast<std::uint64_t>(status & 0xFF));
    }
    putVarint(block_, flips_);
    putLittleEndian(block_, fullCheck);
    // Covers the closing record too, but not itself, since the sum is worked out before its bytes
    // are appended.
    putLittleEndian(block_, checksum(reinterpret_cast<const std::uint8_t*>(block_.data()), block_.size()));
    // After a block that was not taken whole, nothing more: a later block that got through
    // would follow a broken one, and the file could not be read past it.
    if (!failed_) {
        errno = 0;
        out_.write(block_.data(), static_cast<std::streamsize>(block_.size()));
        // Without the flush, good() could be true of bytes still held in a buffer.
        out_.flush();
        if (out_.good()) {
            // The end record closes the frame the program ended in, which has no flip.
            framesSaved_ = kind == endRecord ? flips_ + 1 : flips_;
        } else {
            failed_ = true;
            failure_ = errno;
        }
    }
    // Emptied after a failure as well, so the rest of the game does not pile up in memory.
    block_.clear();
}

}  // namespace rimeholt::demo

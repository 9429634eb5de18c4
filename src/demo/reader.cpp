// Reading a demo: every record checked, every block's checksum proved, one block at a time.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>

#include "demo/demo_file.h"
#include "demo/records.h"
#include "system/system.h"

namespace rimeholt::demo {

namespace {

// Demos are small (38 KB for a minute of play with the pointer always moving and the
// button held three quarters of the time, 8 KB with the button never held); a larger file
// is not one of ours.
constexpr std::size_t largestFile = 64u << 20;
constexpr std::size_t bufferSize = 64u << 10;

#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
// The fuzzer's mutations would nearly all fail a checksum; without them they reach the rest.
constexpr bool checksumsChecked = false;
#else
constexpr bool checksumsChecked = true;
#endif

// Checks that a frame's answers are a sequence of well-formed answers.
bool wellFormed(std::span<const std::uint8_t> answers)
{
    // A question byte has no length beside it: its value alone tells what follows, so the walk has
    // to understand each answer to find the next. No answers at all is well formed, for a frame in
    // which nothing was asked.
    std::size_t at = 0;
    // Steps over one varint without keeping its value. Five bytes carry 35 bits, enough for any
    // 32-bit number and for the zigzagged difference of two 32-bit positions; a fifth byte that
    // still announces another is refused.
    auto varint = [&]() {
        for (int length = 0; length < 5; ++length) {
            if (at >= answers.size()) {
                return false;
            }
            if ((answers[at++] & 0x80) == 0) {
                return true;
            }
        }
        return false;
    };
    while (at < answers.size()) {
        const std::uint8_t question = answers[at++];
        // These carry their answer in the question byte itself, as DemoWriter::mouseDown packs it:
        // 0x13 is 0x10 + 2 * 1 + 1, button 1 held. Nothing follows to be skipped.
        if (question >= 0x10 && question <= 0x15) {
            continue;
        }
        switch (question) {
        case 0x20:
            if (at++ >= answers.size()) {
                return false;
            }
            break;
        case 0x21:
        case 0x41:
            // The key code is one byte, the count or time after it a varint. The order of the two
            // tests matters, since varint() goes on from where the first left `at`.
            if (at++ >= answers.size() || !varint()) {
                return false;
            }
            break;
        case 0x30:
        case 0x31:
        case 0x40:
            if (!varint()) {
                return false;
            }
            break;
        // The length of an unknown answer is unknown too, so there is no finding the next one.
        default: return false;
        }
    }
    return true;
}

}  // namespace

// The file's bytes through a buffer of fixed size, counted, and summed for the checksum
// of the block under way. Past the end, or after the file could not be read, every byte
// reads as 0 and ranOut() says so: the reader looks before it decides anything. (Nothing
// here throws to be caught here: the browser build catches exceptions only in the front
// ends.)
class DemoReader::Bytes {
public:
    explicit Bytes(std::istream& in) : in_(in), buffer_(bufferSize) {}

    std::uint8_t byte()
    {
        // An empty buffer and a failed refill leave next_ equal to filled_, so later calls end
        // here as well. ranOut_ is never taken back, and the zeros handed out count neither in at_
        // nor in sum_.
        if (next_ == filled_ && !refill()) {
            ranOut_ = true;
            return 0;
        }
        const std::uint8_t value = buffer_[next_++];
        ++at_;
        sum_ = checksumStep(sum_, value);
        return value;
    }

    // May read ahead into the buffer, but takes no byte: the position, the sum and ranOut() stay
    // as they were.
    bool atEnd() { return next_ == filled_ && !refill(); }
    std::size_t at() const { return at_; }
    bool ranOut() const { return ranOut_; }
    // Why the file could not be read on, if it could not: "cannot be read", "is far too large".
    const std::string& trouble() const { return trouble_; }

    template <typename Unsigned>
    Unsigned littleEndian()
    {
        Unsigned value = 0;
        for (std::size_t i = 0; i < sizeof(Unsigned); ++i) {
            // The lowest byte comes first: 0x34 0x12 gives 0x1234. The inner cast widens before
            // the shift, without which the upper bytes of a 64-bit number would be shifted out of
            // an int.
            value |= static_cast<Unsigned>(static_cast<Unsigned>(byte()) << (8 * i));
        }
        return value;
    }

    // A varint up to `largest`, or nothing when it is larger or longer than any number.
    std::optional<std::uint64_t> varint(std::uint64_t largest)
    {
        std::uint64_t value = 0;
        // Seven bits a byte, the lowest first, with the top bit set on all but the last: 0xAC 0x02
        // is 44 + (2 << 7) = 300. Past the end byte() gives 0, which ends the number, so callers
        // must still ask ranOut().
        for (int shift = 0; shift < 64; shift += 7) {
            const std::uint8_t next = byte();
            value |= static_cast<std::uint64_t>(next & 0x7F) << shift;
            if ((next & 0x80) == 0) {
                return value <= largest ? std::optional(value) : std::nullopt;
            }
        }
        return std::nullopt;
    }

    // The checksum of everything since the block began, up to here.
    std::uint32_t sum() const { return sum_; }
    void startBlock() { sum_ = checksumStart; }

private:
    bool refill()
    {
        // The last, short read sets eof while its bytes still wait in the buffer; only once they
        // are used up does the next call stop here. Trouble is just as final.
        if (in_.eof() || !trouble_.empty()) {
            return false;
        }
        in_.read(reinterpret_cast<char*>(buffer_.data()), static_cast<std::streamsize>(buffer_.size()));
        filled_ = static_cast<std::size_t>(in_.gcount());
        next_ = 0;
        // Only bad() counts as trouble: a read that reaches the end of the file sets the fail bit
        // as well, and that is how an ordinary file ends.
        if (in_.bad()) {
            trouble_ = "cannot be read";
        } else if (at_ + filled_ > largestFile) {
            trouble_ = "is far too large to be a demo";
        }
        if (!trouble_.empty()) {
            // Drops what was just read, so that byte() and atEnd() see an end here and the reader
            // comes to ask for the trouble.
            filled_ = 0;
        }
        return filled_ > 0;
    }

    std::istream& in_;
    std::vector<std::uint8_t> buffer_;
    std::string trouble_;
    bool ranOut_ = false;
    std::size_t filled_ = 0;
    std::size_t next_ = 0;
    std::size_t at_ = 0;
    std::uint32_t sum_ = checksumStart;
};

DemoReader::DemoReader(std::istream& in, std::string name) : in_(std::make_unique<Bytes>(in)), name_(std::move(name))
{
    auto refuse = [&](const std::string& problem) {
        throw DemoError(name_ + ": " + (in_->trouble().empty() ? problem : in_->trouble()));
    };
    if (in_->atEnd()) {
        refuse("is empty");
    }
    for (const char expected : magic) {
        if (in_->byte() != static_cast<std::uint8_t>(expected) || in_->ranOut()) {
            refuse("is not a Rimeholt demo");
        }
    }
    const std::uint8_t fileVersion = in_->byte();
    if (in_->ranOut()) {
        refuse("is cut off before its version");
    }
    if (fileVersion > newestLikelyVersion) {
        refuse("is corrupted (its version reads " + std::to_string(fileVersion) + ", far beyond this Rimeholt's " +
               std::to_string(version) + ")");
    }
    if (fileVersion > version) {
        refuse("is a demo of version " + std::to_string(fileVersion) +
               ", from a newer Rimeholt; this one plays version " + std::to_string(version));
    }
    if (fileVersion == 0) {
        refuse("is corrupted (demo version 0)");
    }
    if (fileVersion < version) {
        refuse("is a demo of version " + std::to_string(fileVersion) + ", from an older Rimeholt whose checks saw " +
               "less of the game; this one plays version " + std::to_string(version) + " only");
    }
    seed_ = in_->littleEndian<std::uint32_t>();
    if (in_->ranOut()) {
        refuse("is cut off before its seed");
    }
}

DemoReader::~DemoReader() = default;

// Keeps the first problem only, and returns false so that a caller can report and give up in one
// statement. With no problem kept, next() takes the demo for cut short.
bool DemoReader::fail(const std::string& problem)
{
    // Whatever was decided on bytes past the end is moot: the file was cut off there.
    if (!in_->ranOut() && problem_.empty()) {
        problem_ = name_ + ": " + problem;
    }
    return false;
}

// Gathers records into `block` until one closes it, and returns true only for a block that passed
// the checks in readClose(). False means the end, a cut or corruption, which problem() and
// cutShort() tell apart; the block is then empty, and later calls return false without reading.
bool DemoReader::next(Block& block)
{
    block.answerBytes.clear();
    block.frames.clear();
    if (ended_) {
        return false;
    }
    for (bool going = true; going;) {
        const std::size_t recordAt = in_->at();
        const auto kind = static_cast<char>(in_->byte());
        if (in_->ranOut()) {
            break;
        }
        switch (kind) {
        case frameRecord: going = readFrame(block, recordAt); break;
        case repeatRecord: going = readRepeat(block, recordAt); break;
        case blockRecord:
        case endRecord:
            if (readClose(block, kind, recordAt)) {
                return true;
            }
            going = false;
            break;
        default: going = fail("is corrupted (an unknown record at byte " + std::to_string(recordAt) + ")");
        }
    }
    ended_ = true;
    block.answerBytes.clear();
    block.frames.clear();
    if (!in_->trouble().empty()) {
        problem_ = name_ + ": " + in_->trouble();
    } else if (problem_.empty()) {
        // Cut off where it was being written: the block under way never closed, and
        // nothing in it was proved by its checksum.
        cutShort_ = true;
    }
    return false;
}

bool DemoReader::readFrame(Block& block, std::size_t recordAt)
{
    // Tested before the frame is read, so a block without its closing record cannot grow on and
    // on.
    if (block.frames.size() == static_cast<std::size_t>(framesPerBlock)) {
        return fail("is corrupted (more than " + std::to_string(framesPerBlock) + " frames in a block, at byte " +
                    std::to_string(recordAt) + ")");
    }
    // The bound also limits the loop below, which would otherwise push as many bytes as a
    // corrupted length asked for, even past the end of the file.
    const std::optional<std::uint64_t> length = in_->varint(longestAnswers);
    if (!length) {
        return fail("is corrupted (a number out of range at byte " + std::to_string(in_->at()) + ")");
    }
    const auto start = static_cast<std::uint32_t>(block.answerBytes.size());
    for (std::uint64_t i = 0; i < *length; ++i) {
        block.answerBytes.push_back(in_->byte());
    }
    // A frame holds an offset and a length into answerBytes, not a pointer, as the vector may move
    // when later frames are added.
    Block::Frame frame{start, static_cast<std::uint32_t>(*length), 0};
    if (!wellFormed(block.answers(frame))) {
        return fail("is corrupted (a frame's answers make no sense, at byte " + std::to_string(recordAt) + ")");
    }
    frame.check = in_->littleEndian<std::uint16_t>();
    block.frames.push_back(frame);
    // Stays set from block to block, since a block may open with a repeat of the last frame before
    // it.
    anyFrame_ = true;
    return !in_->ranOut();
}

// A repeat is a count and then one check for each frame. The frames it adds share the start and
// length of the one repeated, so the answers are stored once and only the checks differ.
bool DemoReader::readRepeat(Block& block, std::size_t recordAt)
{
    if (!anyFrame_) {
        return fail("is corrupted (a repeat before any frame, at byte " + std::to_string(recordAt) + ")");
    }
    const std::optional<std::uint64_t> count = in_->varint(framesPerBlock);
    if (!count || *count == 0) {
        return fail("is corrupted (a repeat of " + std::string(count ? "no" : "too many") + " frames at byte " +
                    std::to_string(recordAt) + ")");
    }
    if (block.frames.size() + *count > static_cast<std::size_t>(framesPerBlock)) {
        return fail("is corrupted (more than " + std::to_string(framesPerBlock) + " frames in a block, at byte " +
                    std::to_string(recordAt) + ")");
    }
    Block::Frame repeated{};
    if (block.frames.empty()) {
        // The frame repeated closed the block before.
        block.answerBytes = lastAnswers_;
        // The answers just copied are all the block holds, so they start at 0.
        repeated = {0, static_cast<std::uint32_t>(lastAnswers_.size()), 0};
    } else {
        repeated = block.frames.back();
    }
    for (std::uint64_t i = 0; i < *count; ++i) {
        repeated.check = in_->littleEndian<std::uint16_t>();
        block.frames.push_back(repeated);
    }
    return !in_->ranOut();
}

bool DemoReader::readClose(Block& block, char kind, std::size_t recordAt)
{
    constexpr auto mostFlips = std::numeric_limits<std::uint32_t>::max();
    block.close = kind == endRecord ? Block::Close::end : Block::Close::block;
    // A block record has no status; starting from 0 lets it through the test below and gives the
    // block status 0.
    std::optional<std::uint64_t> status = 0;
    if (kind == endRecord) {
        status = in_->varint(255);
    }
    const std::optional<std::uint64_t> flip = in_->varint(mostFlips);
    if (!status || !flip) {
        return fail("is corrupted (a number out of range at byte " + std::to_string(in_->at()) + ")");
    }
    block.status = static_cast<int>(*status);
    block.flip = static_cast<std::uint32_t>(*flip);
    block.check = in_->littleEndian<std::uint64_t>();
    // Must be taken before the recorded sum is read, because those four bytes go through byte()
    // too and would change it.
    const std::uint32_t sum = in_->sum();
    const std::uint32_t recorded = in_->littleEndian<std::uint32_t>();
    if (in_->ranOut()) {
        return false;
    }
    if (recorded != sum && checksumsChecked) {
        return fail(kind == endRecord
                        ? "is corrupted (its last block fails its checksum)"
                        : "is corrupted (the block before byte " + std::to_string(in_->at()) + " fails its checksum)");
    }
    // Added in 64 bits, so that a total beyond 32 bits fails the comparisons below instead of
    // wrapping round to a match.
    const std::uint64_t framesSoFar = std::uint64_t{frames_} + block.frames.size();
    if (kind == blockRecord &&
        (block.frames.size() != static_cast<std::size_t>(framesPerBlock) || *flip != framesSoFar)) {
        return fail("is corrupted (a block of the wrong length, at byte " + std::to_string(recordAt) + ")");
    }
    // The frames are every flip's, and the one the program ended in.
    if (kind == endRecord && (block.frames.empty() || framesSoFar != *flip + 1)) {
        return fail("is corrupted (its end does not match its frames)");
    }
    if (kind == endRecord) {
        ended_ = true;
        if (!in_->atEnd()) {
            return fail("is corrupted (more after its end, at byte " + std::to_string(in_->at()) + ")");
        }
    }
    // Only now is the recorded sum behind us, so the next block's sum begins with the first byte
    // of its first record.
    in_->startBlock();
    frames_ = static_cast<std::uint32_t>(framesSoFar);
    const std::span<const std::uint8_t> last = block.answers(block.frames.back());
    // Copied, because next() clears the caller's block before a repeat could ask for these
    // answers.
    lastAnswers_.assign(last.begin(), last.end());
    return true;
}

// Reads the whole demo and throws DemoError if it is corrupted. One that was only cut short still
// gets a summary, but its status, flips and last check keep their initial values, as those come
// from the end record.
DemoSummary checkDemo(std::istream& in, const std::string& name)
{
    DemoReader reader(in, name);
    DemoSummary summary;
    summary.seed = reader.seed();
    Block block;
    while (reader.next(block)) {
        ++summary.blocks;
        if (block.close == Block::Close::end) {
            summary.status = block.status;
            summary.flips = block.flip;
            summary.lastCheck = block.check;
        }
    }
    if (!reader.problem().empty()) {
        throw DemoError(reader.problem());
    }
    summary.frames = reader.frames();
    summary.cutShort = reader.cutShort();
    return summary;
}

std::ifstream openDemo(const std::string& path)
{
    // Linux opens a folder and fails at its first read, Windows refuses it as not allowed:
    // either way the player is told what it is.
    std::error_code ignored;
    if (std::filesystem::is_directory(pathFromUtf8(path), ignored)) {
        throw DemoError(path + ": is a folder, not a demo file");
    }
    errno = 0;
    std::ifstream file(pathFromUtf8(path), std::ios::binary);
    if (!file) {
        const int cause = errno;
        throw DemoError(path + ": cannot be opened" +
                        (cause != 0 ? std::string(" (") + std::strerror(cause) + ")" : std::string()));
    }
    return file;
}

}  // namespace rimeholt::demo

// Reading a demo: every record checked, every block's checksum proved, before it plays.
#include <fstream>
#include <iterator>
#include <limits>
#include <utility>

#include "demo/demo_file.h"
#include "demo/records.h"

namespace rimeholt::demo {

namespace {

// Demos are small (a few kilobytes a minute); a larger file is not one of ours.
constexpr std::size_t largestFile = 64u << 20;

#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
// The fuzzer's mutations would nearly all fail a checksum; without them they reach the rest.
constexpr bool checksumsChecked = false;
#else
constexpr bool checksumsChecked = true;
#endif

// Reads the records of a demo, keeping track of where it is for the error messages.
class Reader {
public:
    Reader(const std::uint8_t* bytes, std::size_t size, std::string name)
        : bytes_(bytes), size_(size), name_(std::move(name))
    {
    }

    [[noreturn]] void fail(const std::string& problem) const { throw DemoError(name_ + ": " + problem); }

    [[noreturn]] void truncated() const
    {
        fail("is cut off in the middle of a record (at byte " + std::to_string(size_) + ")");
    }

    bool atEnd() const { return at_ == size_; }
    std::size_t at() const { return at_; }

    std::uint8_t byte()
    {
        if (at_ >= size_) {
            truncated();
        }
        return bytes_[at_++];
    }

    template <typename Unsigned>
    Unsigned littleEndian()
    {
        Unsigned value = 0;
        for (std::size_t i = 0; i < sizeof(Unsigned); ++i) {
            value |= static_cast<Unsigned>(static_cast<Unsigned>(byte()) << (8 * i));
        }
        return value;
    }

    std::uint64_t varint(std::uint64_t largest)
    {
        std::uint64_t value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const std::uint8_t next = byte();
            value |= static_cast<std::uint64_t>(next & 0x7F) << shift;
            if ((next & 0x80) == 0) {
                if (value > largest) {
                    fail("is corrupted (a number out of range at byte " + std::to_string(at_) + ")");
                }
                return value;
            }
        }
        fail("is corrupted (a number too long at byte " + std::to_string(at_) + ")");
    }

    // The checksum of everything since the last block closed, up to here.
    std::uint32_t blockChecksum() const { return checksum(bytes_ + blockStart_, at_ - blockStart_); }
    void startBlock() { blockStart_ = at_; }

    const std::uint8_t* here() const { return bytes_ + at_; }
    void skip(std::size_t count)
    {
        if (size_ - at_ < count) {
            truncated();
        }
        at_ += count;
    }

private:
    const std::uint8_t* bytes_;
    std::size_t size_;
    std::string name_;
    std::size_t at_ = 0;
    std::size_t blockStart_ = 0;
};

// Checks that a frame's answers are a sequence of well-formed answers.
bool wellFormed(const std::vector<std::uint8_t>& answers)
{
    std::size_t at = 0;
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
        case 0x41:
            if (at++ >= answers.size() || !varint()) {
                return false;
            }
            break;
        default: return false;
        }
    }
    return true;
}

}  // namespace

Demo parseDemo(const std::uint8_t* bytes, std::size_t size, const std::string& name)
{
    Reader in(bytes, size, name);
    if (size == 0) {
        in.fail("is empty");
    }
    if (size < magic.size() || std::string_view(reinterpret_cast<const char*>(bytes), magic.size()) != magic) {
        in.fail("is not a Rimeholt demo");
    }
    in.skip(magic.size());
    if (in.atEnd()) {
        in.fail("is cut off before its version");
    }
    const std::uint8_t fileVersion = in.byte();
    if (fileVersion > version) {
        in.fail("is a demo of version " + std::to_string(fileVersion) +
                ", from a newer Rimeholt; this one plays version " + std::to_string(version));
    }
    if (fileVersion == 0) {
        in.fail("is corrupted (demo version 0)");
    }
    if (size - in.at() < 4) {
        in.fail("is cut off before its seed");
    }

    Demo demo;
    demo.seed = in.littleEndian<std::uint32_t>();
    std::uint32_t framesInBlock = 0;
    while (!in.atEnd()) {
        if (demo.end) {
            in.fail("is corrupted (more after its end, at byte " + std::to_string(in.at()) + ")");
        }
        const std::size_t recordAt = in.at();
        switch (static_cast<char>(in.byte())) {
        case frameRecord: {
            const std::size_t length = in.varint(longestAnswers);
            const std::uint8_t* start = in.here();
            in.skip(length);
            std::vector<std::uint8_t> answers(start, start + length);
            if (!wellFormed(answers)) {
                in.fail("is corrupted (a frame's answers make no sense, at byte " + std::to_string(recordAt) + ")");
            }
            demo.answers.push_back(std::move(answers));
            demo.frames.push_back(
                {static_cast<std::uint32_t>(demo.answers.size() - 1), in.littleEndian<std::uint16_t>()});
            ++framesInBlock;
            break;
        }
        case repeatRecord: {
            if (demo.frames.empty()) {
                in.fail("is corrupted (a repeat before any frame, at byte " + std::to_string(recordAt) + ")");
            }
            const std::uint64_t count = in.varint(framesPerBlock);
            if (count == 0) {
                in.fail("is corrupted (an empty repeat at byte " + std::to_string(recordAt) + ")");
            }
            for (std::uint64_t i = 0; i < count; ++i) {
                demo.frames.push_back({demo.frames.back().answers, in.littleEndian<std::uint16_t>()});
            }
            framesInBlock += static_cast<std::uint32_t>(count);
            break;
        }
        case blockRecord: {
            const std::uint64_t flip = in.varint(std::numeric_limits<std::uint32_t>::max());
            const auto check = in.littleEndian<std::uint64_t>();
            const std::uint32_t sum = in.blockChecksum();
            if (in.littleEndian<std::uint32_t>() != sum && checksumsChecked) {
                in.fail("is corrupted (the block before byte " + std::to_string(in.at()) + " fails its checksum)");
            }
            if (framesInBlock != framesPerBlock || flip != demo.frames.size()) {
                in.fail("is corrupted (a block of the wrong length, at byte " + std::to_string(recordAt) + ")");
            }
            demo.blockChecks.push_back({static_cast<std::uint32_t>(flip), check});
            framesInBlock = 0;
            in.startBlock();
            break;
        }
        case endRecord: {
            const auto status = static_cast<int>(in.varint(255));
            const auto flips = static_cast<std::uint32_t>(in.varint(std::numeric_limits<std::uint32_t>::max()));
            const auto check = in.littleEndian<std::uint64_t>();
            const std::uint32_t sum = in.blockChecksum();
            if (in.littleEndian<std::uint32_t>() != sum && checksumsChecked) {
                in.fail("is corrupted (its last block fails its checksum)");
            }
            // The frames are every flip's, and the one the program ended in.
            if (demo.frames.size() != static_cast<std::size_t>(flips) + 1 || framesInBlock > framesPerBlock) {
                in.fail("is corrupted (its end does not match its frames)");
            }
            demo.end = Demo::End{status, flips, check};
            break;
        }
        default: in.fail("is corrupted (an unknown record at byte " + std::to_string(recordAt) + ")");
        }
    }
    if (!demo.end && framesInBlock != 0) {
        in.fail("is cut off after frame " + std::to_string(demo.frames.size()) + ", in the middle of a block");
    }
    return demo;
}

Demo readDemo(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw DemoError(path + ": cannot be opened");
    }
    std::vector<std::uint8_t> bytes;
    char chunk[65536];
    while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
        bytes.insert(bytes.end(), chunk, chunk + file.gcount());
        if (bytes.size() > largestFile) {
            throw DemoError(path + ": is far too large to be a demo");
        }
    }
    if (file.bad()) {
        throw DemoError(path + ": cannot be read");
    }
    return parseDemo(bytes.data(), bytes.size(), path);
}

}  // namespace rimeholt::demo

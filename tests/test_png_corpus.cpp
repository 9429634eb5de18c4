// The PNG fuzzer's committed inputs through the loader, in every build: the seed corpus
// (tests/fuzz/corpus) and every input the fuzzer once broke the loader with
// (tests/fuzz/regressions). The name of each file says what the loader must do with it:
//   ok_*    decode to an image of sane size
//   bad_*   be refused with an ImageError naming the file and the reason
//   edge_*  either of the two
// and no file may cost the loader more than a few megabytes of memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "png/png.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;

const fs::path fuzzFolder = RIMEHOLT_FUZZ_FOLDER;

// What decoding one file may cost in peak memory, far above what any of these small
// files needs and far below the gigabyte a bad chunk length once made libpng zero.
constexpr long memoryBudgetKilobytes = 64 * 1024;

std::vector<fs::path> pngFilesIn(const fs::path& folder)
{
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == ".png") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::uint8_t> readBytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

struct Tally {
    int decoded = 0;
    int refused = 0;
};

// Decodes every file of `folder` as its name says and returns how many went which way.
Tally checkFolder(const fs::path& folder)
{
    Tally tally;
    for (const fs::path& path : pngFilesIn(folder)) {
        const std::string name = path.filename().string();
        SCOPED_TRACE(name);
        const bool mustDecode = name.starts_with("ok_");
        const bool mustFail = name.starts_with("bad_");
        if (!mustDecode && !mustFail && !name.starts_with("edge_")) {
            ADD_FAILURE() << "name does not start with ok_, bad_ or edge_";
            continue;
        }
        const std::vector<std::uint8_t> bytes = readBytes(path);
        const long peakBefore = rimeholt::testing::peakMemoryKilobytes();
        try {
            const rimeholt::Image image = rimeholt::decodePng(bytes.data(), bytes.size(), name);
            ++tally.decoded;
            EXPECT_FALSE(mustFail) << "decoded to " << image.width() << " x " << image.height();
            EXPECT_GE(image.width(), 1);
            EXPECT_GE(image.height(), 1);
            EXPECT_LE(image.width(), rimeholt::maxImageSide);
            EXPECT_LE(image.height(), rimeholt::maxImageSide);
        } catch (const rimeholt::ImageError& error) {
            ++tally.refused;
            const std::string message = error.what();
            EXPECT_FALSE(mustDecode) << message;
            EXPECT_TRUE(message.starts_with(name + ": ") && message.size() > name.size() + 2) << message;
        }
        EXPECT_LT(rimeholt::testing::peakMemoryKilobytes() - peakBefore, memoryBudgetKilobytes)
            << "kilobytes of peak memory";
    }
    return tally;
}

TEST(PngCorpus, SeedsDecodeOrAreRefusedAsTheirNamesSay)
{
    const Tally tally = checkFolder(fuzzFolder / "corpus");
    // Every colour type and depth on one side, every kind of damage on the other.
    EXPECT_GE(tally.decoded, 20);
    EXPECT_GE(tally.refused, 20);
}

TEST(PngCorpus, InputsThatOnceBrokeTheLoaderAreHandled)
{
    const Tally tally = checkFolder(fuzzFolder / "regressions");
    EXPECT_GE(tally.decoded + tally.refused, 1);
}

}  // namespace

// Files named in UTF-8, on Linux and on Windows alike: names in any language, names that
// are not UTF-8 at all, and folders opened as files.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "demo/demo_file.h"
#include "system/system.h"

namespace rimeholt {
namespace {

class SystemFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = std::filesystem::temp_directory_path() /
                  (std::string("rimeholt-system-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // The folder's name in UTF-8, as the game passes names around.
    std::string utf8Folder() const
    {
        const std::u8string text = folder_.u8string();
        return {text.begin(), text.end()};
    }

    std::filesystem::path folder_;
};

TEST_F(SystemFiles, ANameInAnyLanguageIsWrittenAndReadBackByTheSameName)
{
    // "é" is in Windows' Western code page, "雪" in none of its single-byte ones.
    for (const std::string leaf : {"Schnée.demo", "雪.demo", "ascii.demo"}) {
        const std::string name = utf8Folder() + "/" + leaf;
        std::FILE* file = openFile(name, "wb");
        ASSERT_NE(file, nullptr) << leaf << ": " << std::strerror(errno);
        std::fputs(leaf.c_str(), file);
        std::fclose(file);

        // The one file of that name, whichever way it is opened.
        {
            std::ifstream read(pathFromUtf8(name), std::ios::binary);
            std::string text;
            std::getline(read, text);
            EXPECT_EQ(text, leaf);
            std::ifstream demo = demo::openDemo(name);
            std::getline(demo, text);
            EXPECT_EQ(text, leaf);
        }
        EXPECT_TRUE(std::filesystem::exists(folder_ / pathFromUtf8(leaf))) << leaf;
        // Windows removes no file that is open.
        std::filesystem::remove(pathFromUtf8(name));
    }
}

TEST_F(SystemFiles, ANameThatIsNotUtf8IsRefusedLikeAMissingFileAndNothingThrows)
{
    // A Latin-1 "é" and a cut-off three-byte letter.
    for (const char* leaf : {"caf\xe9.demo", "snow\xe9\x9b.demo"}) {
        const std::string name = utf8Folder() + "/" + leaf;
        errno = 0;
        std::FILE* file = openFile(name, "rb");
        EXPECT_EQ(file, nullptr) << "a file that does not exist was opened";
        EXPECT_EQ(errno, ENOENT);
        if (file != nullptr) {
            std::fclose(file);
        }
        EXPECT_THROW(demo::openDemo(name), demo::DemoError);
    }
}

TEST_F(SystemFiles, AFolderOpenedAsAFileSaysItIsAFolder)
{
    errno = 0;
    std::FILE* file = openFile(utf8Folder(), "rb");
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(errno, EISDIR);
    if (file != nullptr) {
        std::fclose(file);
    }
}

}  // namespace
}  // namespace rimeholt

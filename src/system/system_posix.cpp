/*
 * Plain POSIX calls behind system.h, each function standing alone and keeping nothing between
 * calls; paths pass through as the bytes given, with no conversion.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "system/system.h"

namespace rimeholt {

std::vector<std::string> commandLineArguments(int argc, char** argv)
{
    // With argc 0 the range would start after its end, hence the test.
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

std::filesystem::path pathFromUtf8(std::string_view utf8)
{
    return std::filesystem::path(utf8);
}

std::FILE* openFile(const std::string& utf8Path, const char* mode)
{
    std::FILE* file = std::fopen(utf8Path.c_str(), mode);
    // Linux opens a folder for reading and fails only at the first read.
    struct stat status {};
    if (file != nullptr && fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode)) {
        std::fclose(file);
        // Set after fclose, which may change errno itself.
        errno = EISDIR;
        return nullptr;
    }
    return file;
}

bool emptyIfOnDisk(std::FILE* file)
{
    struct stat status {};
    const int descriptor = fileno(file);
    if (fstat(descriptor, &status) != 0) {
        return false;
    }
    // ftruncate leaves the stream's position where it was, so bytes written after earlier reading
    // or writing would follow a gap of zeros unless the caller rewinds.
    return !S_ISREG(status.st_mode) || ftruncate(descriptor, 0) == 0;
}

std::string executableFolder()
{
    std::error_code error;
    // Resolves links, so a program started through a symlink yields the real file's folder.
    const std::filesystem::path program = std::filesystem::canonical("/proc/self/exe", error);
    return error ? std::string(".") : program.parent_path().string();
}

std::string picturesAdvice()
{
    return "the game's five pictures lie beside the program: put them back there, or install the game again";
}

bool errorsShownInABox()
{
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    return desktop != nullptr && *desktop != '\0';
}

}  // namespace rimeholt

#include <io.h>
#include <sys/stat.h>
#include <windows.h>
// shellapi.h needs what windows.h defines.
#include <shellapi.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <system_error>

#include "system/system.h"
#include "system/text_windows.h"

namespace rimeholt {

std::string utf8FromWide(std::wstring_view wide)
{
    if (wide.empty()) {
        return {};
    }
    const int wideLength = static_cast<int>(wide.size());
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

std::wstring wideFromUtf8(std::string_view utf8)
{
    if (utf8.empty()) {
        return {};
    }
    const int utf8Length = static_cast<int>(utf8.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), utf8Length, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), utf8Length, wide.data(), length);
    return wide;
}

std::vector<std::string> commandLineArguments(int /*argc*/, char** /*argv*/)
{
    std::vector<std::string> arguments;
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) {
        return arguments;
    }
    for (int i = 1; i < count; ++i) {
        arguments.push_back(utf8FromWide(wide[i]));
    }
    LocalFree(static_cast<HLOCAL>(wide));
    return arguments;
}

std::filesystem::path pathFromUtf8(std::string_view utf8)
{
    return std::filesystem::path(wideFromUtf8(utf8));
}

std::FILE* openFile(const std::string& utf8Path, const char* mode)
{
    const std::filesystem::path path = pathFromUtf8(utf8Path);
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        errno = EISDIR;
        return nullptr;
    }
    const std::string narrowMode(mode);
    const std::wstring wideMode(narrowMode.begin(), narrowMode.end());
    return _wfopen(path.c_str(), wideMode.c_str());
}

bool emptyIfOnDisk(std::FILE* file)
{
    struct _stat64 status {};
    const int descriptor = _fileno(file);
    if (_fstat64(descriptor, &status) != 0) {
        return false;
    }
    if ((status.st_mode & _S_IFMT) != _S_IFREG) {
        return true;
    }
    const errno_t error = _chsize_s(descriptor, 0);
    if (error != 0) {
        errno = error;
        return false;
    }
    return true;
}

std::string executableFolder()
{
    // A path may be longer than MAX_PATH; the buffer grows until the whole name fits.
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) {
            return ".";
        }
        if (length < name.size()) {
            name.resize(length);
            break;
        }
        if (name.size() >= 32768) {
            return ".";
        }
        name.resize(name.size() * 2);
    }
    return utf8FromWide(std::filesystem::path(name).parent_path().native());
}

// The usual cause: rimeholt.exe started from inside the zip, which Explorer opens like a
// folder, or copied out of it alone.
std::string picturesAdvice()
{
    return "the game's five pictures lie beside rimeholt.exe: unpack the whole archive (Extract All) and start "
           "rimeholt.exe in the unpacked folder, not from inside the zip";
}

// From a console, or with its streams redirected, the line on standard error is read.
// rimeholt.exe started from Explorer writes its standard error to a file shown in a box of
// its own when it ends (streams_windows.cpp); only where that file could not be made is
// there no standard error, and a failure is shown in a box of the platform's.
bool errorsShownInABox()
{
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    const bool hasStandardError = error != nullptr && error != INVALID_HANDLE_VALUE;
    return GetConsoleWindow() == nullptr && !hasStandardError;
}

}  // namespace rimeholt

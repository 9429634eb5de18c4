#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "system/system.h"

namespace rimeholt {

namespace {

std::string utf8FromPath(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

}  // namespace

std::filesystem::path pathFromUtf8(std::string_view utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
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
    return utf8FromPath(std::filesystem::path(name).parent_path());
}

// Started from Explorer the program has neither a console nor a standard error to write
// to; from a console, or with its streams redirected, the line on standard error is read.
bool errorsShownInABox()
{
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    const bool hasStandardError = error != nullptr && error != INVALID_HANDLE_VALUE;
    return GetConsoleWindow() == nullptr && !hasStandardError;
}

}  // namespace rimeholt

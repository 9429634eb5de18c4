#include "system/streams_windows.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "system/text_windows.h"

namespace rimeholt {

namespace {

struct Stream {
    std::FILE* file;
    int descriptor;
    DWORD handle;  // as GetStdHandle names it
};

// Functions, not objects: setUpStandardStreams runs while the program's objects are made.
Stream output()
{
    return {stdout, 1, STD_OUTPUT_HANDLE};
}

Stream errors()
{
    return {stderr, 2, STD_ERROR_HANDLE};
}

// Set once, before main: which streams go to a file shown at the end, and the console's
// code page to put back.
bool outputInABox = false;
bool errorsInABox = false;
UINT consoleCodePage = 0;

bool hasHandle(const Stream& stream)
{
    const HANDLE handle = GetStdHandle(stream.handle);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

// Points the stream at `handle`, which it then owns. Wine's msvcrt numbers a stream that
// had no handle when the program started -2 and writes it nowhere, whatever its descriptor
// holds (freopen refuses it too); Windows' keeps the stream's own number, which is put back.
// SetStdHandle tells the rest of the program (errorsShownInABox) that the stream is there.
bool pointStream(const Stream& stream, HANDLE handle)
{
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    const int descriptor = _open_osfhandle(reinterpret_cast<std::intptr_t>(handle), 0);
    if (descriptor < 0) {
        CloseHandle(handle);
        return false;
    }
    const bool pointed = _dup2(descriptor, stream.descriptor) == 0;
    _close(descriptor);
    if (pointed) {
        stream.file->_file = stream.descriptor;
        SetStdHandle(stream.handle, reinterpret_cast<HANDLE>(_get_osfhandle(stream.descriptor)));
    }
    return pointed;
}

HANDLE console()
{
    return CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, 0, nullptr);
}

// A file in the user's temporary folder that Windows deletes when the program ends, by
// whatever way, and that nobody else sees meanwhile.
HANDLE temporaryFile()
{
    wchar_t folder[MAX_PATH + 1] = {};
    wchar_t name[MAX_PATH] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    if (length == 0 || length > MAX_PATH || GetTempFileNameW(folder, L"rim", 0, name) == 0) {
        return INVALID_HANDLE_VALUE;
    }
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
}

std::string writtenTo(const Stream& stream)
{
    std::fflush(stream.file);
    const auto file = reinterpret_cast<HANDLE>(_get_osfhandle(stream.descriptor));
    std::string text;
    if (SetFilePointerEx(file, LARGE_INTEGER{}, nullptr, FILE_BEGIN) == 0) {
        return text;
    }
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) != 0 && read > 0) {
        text.append(buffer, read);
    }
    return text;
}

// At the end of a program started from Explorer: all it printed, in one box. An error's
// box when it wrote to standard error (the lines of a failure), else an information's
// (the help, the version).
void showWhatWasPrinted()
{
    const std::string printed = outputInABox ? writtenTo(output()) : std::string();
    const std::string failed = errorsInABox ? writtenTo(errors()) : std::string();
    std::string text = printed + failed;
    while (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    if (text.empty()) {
        return;
    }
    const UINT icon = failed.empty() ? MB_ICONINFORMATION : MB_ICONERROR;
    MessageBoxW(nullptr, wideFromUtf8(text).c_str(), L"Rimeholt", MB_OK | MB_SETFOREGROUND | icon);
}

void putBackConsoleCodePage()
{
    std::fflush(stdout);
    std::fflush(stderr);
    SetConsoleOutputCP(consoleCodePage);
}

bool writesToAConsole(const Stream& stream)
{
    DWORD mode = 0;
    return GetConsoleMode(reinterpret_cast<HANDLE>(_get_osfhandle(stream.descriptor)), &mode) != 0;
}

}  // namespace

void setUpStandardStreams()
{
    if (!hasHandle(output()) || !hasHandle(errors())) {
        // From a command prompt: its console (Windows leaves a GUI program to attach to it;
        // Wine attaches it already, and then AttachConsole says "access denied"). From
        // Explorer, a shortcut or a drop: nowhere to write but a box.
        const bool fromAConsole = AttachConsole(ATTACH_PARENT_PROCESS) != 0 || GetLastError() == ERROR_ACCESS_DENIED;
        auto place = [&](const Stream& stream, bool& inABox) {
            if (hasHandle(stream)) {
                return;
            }
            if (fromAConsole) {
                pointStream(stream, console());
            } else {
                inABox = pointStream(stream, temporaryFile());
            }
        };
        place(output(), outputInABox);
        place(errors(), errorsInABox);
        if (outputInABox || errorsInABox) {
            std::atexit(showWhatWasPrinted);
        }
    }
    // The game's lines are UTF-8 (a file's name in any language): a console shows them
    // right only in its UTF-8 code page, not in the OEM one it starts in ("Público" would
    // read "P├║blico").
    // Wine's msvcrt writes an unbuffered stream a byte at a time, and a console reads each
    // byte of a UTF-8 letter alone, as a broken letter: buffered, the stream is written in
    // whole lines, as each failure flushes its line (and the end of the program flushes all).
    bool toAConsole = false;
    for (const Stream& stream : {output(), errors()}) {
        if (writesToAConsole(stream)) {
            std::setvbuf(stream.file, nullptr, _IOFBF, BUFSIZ);
            toAConsole = true;
        }
    }
    if (toAConsole) {
        consoleCodePage = GetConsoleOutputCP();
        if (consoleCodePage != CP_UTF8 && SetConsoleOutputCP(CP_UTF8) != 0) {
            std::atexit(putBackConsoleCodePage);
        }
    }
    _setmode(output().descriptor, _O_BINARY);
    _setmode(errors().descriptor, _O_BINARY);
}

}  // namespace rimeholt

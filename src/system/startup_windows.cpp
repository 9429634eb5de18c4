// Set-up of the Windows program before main runs, linked into the executable only.
//
// The program is built for the GUI subsystem, so Explorer opens no console window beside
// the game's. Such a program started from a console has no standard streams of its own: it
// writes to the console it was started from, if any; started with its streams redirected (a
// script, a test) it keeps those. msvcrt's streams are in text mode and would turn each
// "\n" into "\r\n"; the game's lines are the same bytes as on Linux.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

namespace {

bool hasStream(DWORD which)
{
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

struct WindowsStreams {
    WindowsStreams()
    {
        const bool out = hasStream(STD_OUTPUT_HANDLE);
        const bool error = hasStream(STD_ERROR_HANDLE);
        if ((!out || !error) && AttachConsole(ATTACH_PARENT_PROCESS) != 0) {
            if (!out) {
                std::freopen("CONOUT$", "w", stdout);
            }
            if (!error) {
                std::freopen("CONOUT$", "w", stderr);
            }
        }
        _setmode(_fileno(stdout), _O_BINARY);
        _setmode(_fileno(stderr), _O_BINARY);
    }
};

const WindowsStreams windowsStreams;

}  // namespace

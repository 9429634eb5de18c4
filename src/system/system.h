// What differs between the operating systems the desktop program runs on, behind a few
// small functions: system_posix.cpp for Linux (and the browser's file system),
// system_windows.cpp for Windows. CMake compiles one of them.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace rimeholt {

// The arguments the program was started with, after its own name, in UTF-8. On Windows
// `argv` is in the ANSI code page, which cannot hold every name ("雪.demo" comes as
// "?.demo"), so the command line is read as the system gave it, in UTF-16.
std::vector<std::string> commandLineArguments(int argc, char** argv);

// A path given in UTF-8, as SDL gives the game's folder and as executableFolder() does.
// On Windows a narrow string is read in the ANSI code page, where "Schnée" is not UTF-8.
std::filesystem::path pathFromUtf8(std::string_view utf8);

// std::fopen of a UTF-8 path. A folder opened for reading fails with EISDIR on every
// system (Windows itself would say EACCES, which reads as a permission problem).
std::FILE* openFile(const std::string& utf8Path, const char* mode);

// Empties `file` if it is a file on a disk; a device or a pipe has no earlier bytes to lose
// and is left as it is. False, with errno set, when that fails.
bool emptyIfOnDisk(std::FILE* file);

// The folder the running program lies in, in UTF-8; "." when it cannot be found.
std::string executableFolder();

// What to tell a player whose game cannot load one of its pictures (the failure names its
// path): where the five pictures must lie, and the usual cure on this system. One line, no
// full stop, to follow the failure's own words.
std::string picturesAdvice();

// Whether a failure should be shown in a message box as well as on standard error: on a
// Linux desktop session, where nobody may read standard error, and on Windows when the
// program has no standard error (started from Explorer, rimeholt.exe shows all it printed
// in one box of its own instead: streams_windows.h).
bool errorsShownInABox();

}  // namespace rimeholt

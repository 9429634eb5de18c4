// Starts a program as Explorer, a shortcut or a drop does, for the Wine tests: no console,
// no standard handles, a working folder of its own. Reports on its standard output, one
// line each, in UTF-8 given as hexadecimal so that any text survives:
//   box TITLE TEXT   a message box of the program's has appeared; it is closed (its OK
//                    pressed) once a line comes on standard input, or standard input ends
//   window TITLE     with --hold-windows: another window of the program's has appeared;
//                    the program is ended (status 1) once a line comes on standard input
//   console LINE     with --console: a line of the console the program wrote to
//   codepage N       with --console: the console's output code page once the program ended
//   status N         the program's exit status
// and ends with the program's status; with 125 when it could not start it, 124 when the
// program ran past the time given.
//
//   start_as_explorer.exe [--hold-windows] [--console CODEPAGE] [--seconds N] FOLDER PROGRAM [ARGUMENT...]
//
// With --console the program is started as from a command prompt in a console whose code
// page is CODEPAGE (850, say: the OEM code page of western Europe), still without
// standard handles: a program built for Windows' GUI subsystem gets none from cmd.exe.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <set>
#include <string>
#include <vector>

namespace {

std::string utf8(const std::wstring& wide)
{
    if (wide.empty()) {
        return {};
    }
    const int size = static_cast<int>(wide.size());
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), length, nullptr, nullptr);
    return text;
}

std::string hex(const std::wstring& wide)
{
    std::string out;
    for (const unsigned char byte : utf8(wide)) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", byte);
        out += digits;
    }
    // An empty text is one "-", so that every field is there.
    return out.empty() ? "-" : out;
}

void report(const std::string& line)
{
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// One argument quoted as CommandLineToArgvW reads it back.
std::wstring quoted(const std::wstring& argument)
{
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

std::wstring windowText(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::wstring className(HWND window)
{
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

struct Search {
    DWORD process;
    std::vector<HWND> windows;
};

// The program's top-level windows on the screen; a message box is a dialog (class #32770).
BOOL CALLBACK collectWindow(HWND window, LPARAM search)
{
    auto* found = reinterpret_cast<Search*>(search);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == found->process && IsWindowVisible(window)) {
        found->windows.push_back(window);
    }
    return TRUE;
}

// Its text is in a static control (Windows numbers it 0xFFFF, Wine 100): the longest one.
BOOL CALLBACK collectText(HWND window, LPARAM text)
{
    auto* longest = reinterpret_cast<std::wstring*>(text);
    if (className(window) == L"Static") {
        const std::wstring shown = windowText(window);
        if (shown.size() > longest->size()) {
            *longest = shown;
        }
    }
    return TRUE;
}

void waitForALineOrTheEnd()
{
    char line[64];
    std::fgets(line, sizeof line, stdin);
}

// Reports each window once; closes a box, or ends the program, when the test says so.
void watchWindows(const PROCESS_INFORMATION& started, bool holdWindows, std::set<HWND>& seen)
{
    Search search{started.dwProcessId, {}};
    EnumWindows(collectWindow, reinterpret_cast<LPARAM>(&search));
    for (const HWND window : search.windows) {
        if (!seen.insert(window).second) {
            continue;
        }
        if (className(window) != L"#32770") {
            if (holdWindows) {
                report("window " + hex(windowText(window)));
                waitForALineOrTheEnd();
                TerminateProcess(started.hProcess, 1);
            }
            continue;
        }
        std::wstring text;
        EnumChildWindows(window, collectText, reinterpret_cast<LPARAM>(&text));
        report("box " + hex(windowText(window)) + " " + hex(text));
        waitForALineOrTheEnd();
        PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }
}

// The console's lines, without their trailing blanks, up to the cursor's line.
void reportConsole()
{
    const HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (screen == INVALID_HANDLE_VALUE || GetConsoleScreenBufferInfo(screen, &info) == 0) {
        report("console-unreadable");
        return;
    }
    for (SHORT row = 0; row <= info.dwCursorPosition.Y; ++row) {
        std::wstring line(static_cast<std::size_t>(info.dwSize.X), L' ');
        DWORD read = 0;
        ReadConsoleOutputCharacterW(screen, line.data(), static_cast<DWORD>(line.size()), COORD{0, row}, &read);
        line.resize(read);
        line.erase(line.find_last_not_of(L' ') + 1);
        if (!line.empty()) {
            report("console " + hex(line));
        }
    }
    CloseHandle(screen);
}

struct Options {
    UINT codePage = 0;  // with --console
    DWORD seconds = 120;
    bool holdWindows = false;
    const wchar_t* folder = nullptr;
    std::wstring commandLine;  // the program and its arguments
};

bool parse(int argc, wchar_t** argv, Options& options)
{
    int first = 1;
    for (; first < argc && argv[first][0] == L'-'; ++first) {
        const std::wstring option = argv[first];
        if (option == L"--hold-windows") {
            options.holdWindows = true;
        } else if ((option == L"--console" || option == L"--seconds") && first + 1 < argc) {
            const unsigned long value = std::wcstoul(argv[++first], nullptr, 10);
            if (option == L"--console") {
                options.codePage = static_cast<UINT>(value);
            } else {
                options.seconds = static_cast<DWORD>(value);
            }
        } else {
            std::fprintf(stderr, "start_as_explorer: unknown option %ls\n", option.c_str());
            return false;
        }
    }
    if (argc - first < 2) {
        std::fputs(
            "usage: start_as_explorer.exe [--hold-windows] [--console CODEPAGE] [--seconds N] FOLDER "
            "PROGRAM [ARGUMENT...]\n",
            stderr);
        return false;
    }
    options.folder = argv[first];
    options.commandLine = quoted(argv[first + 1]);
    for (int i = first + 2; i < argc; ++i) {
        options.commandLine += L" " + quoted(argv[i]);
    }
    return true;
}

// Starts the program as Explorer does, or as cmd.exe does in a console of the code page.
bool start(Options& options, PROCESS_INFORMATION& started)
{
    DWORD flags = DETACHED_PROCESS;
    if (options.codePage != 0) {
        // A console of our own, as cmd.exe has, that the program may attach to.
        FreeConsole();  // Wine gives a program started from Linux a console of its own
        if (AllocConsole() == 0 || SetConsoleOutputCP(options.codePage) == 0 || SetConsoleCP(options.codePage) == 0) {
            std::fprintf(stderr, "start_as_explorer: no console with code page %u (error %lu)\n", options.codePage,
                         GetLastError());
            return false;
        }
        flags = 0;
    }
    // Explorer passes no standard handles: the program's GetStdHandle gives none.
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    if (CreateProcessW(nullptr, options.commandLine.data(), nullptr, nullptr, FALSE, flags, nullptr, options.folder,
                       &startup, &started) == 0) {
        std::fprintf(stderr, "start_as_explorer: cannot start %ls (error %lu)\n", options.commandLine.c_str(),
                     GetLastError());
        return false;
    }
    CloseHandle(started.hThread);
    return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    _setmode(_fileno(stdout), _O_BINARY);
    Options options;
    PROCESS_INFORMATION started{};
    if (!parse(argc, argv, options) || !start(options, started)) {
        return 125;
    }
    std::set<HWND> seen;
    const ULONGLONG end = GetTickCount64() + ULONGLONG{options.seconds} * 1000;
    while (WaitForSingleObject(started.hProcess, 20) == WAIT_TIMEOUT) {
        if (GetTickCount64() > end) {
            TerminateProcess(started.hProcess, 124);
            report("timeout");
            return 124;
        }
        watchWindows(started, options.holdWindows, seen);
    }
    DWORD status = 0;
    GetExitCodeProcess(started.hProcess, &status);
    CloseHandle(started.hProcess);
    if (options.codePage != 0) {
        reportConsole();
        report("codepage " + std::to_string(GetConsoleOutputCP()));
    }
    report("status " + std::to_string(status));
    return static_cast<int>(status);
}

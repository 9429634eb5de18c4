// The window manager's state of the window, watched on a real X server (a private Xvfb,
// started here): the pointer's moves reach the game as SDL's own events and leave no X
// event of theirs in the queue, while a change of the window's _NET_WM_STATE comes
// through as its full-screen state. A second connection plays the window manager.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "platform/sdl/x11_window.h"
#include "support/process.h"

namespace rimeholt {
namespace {

// Xvfb on a display number it picks itself and writes to a pipe, ended with the object.
class PrivateXServer {
public:
    PrivateXServer()
    {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) {
            return;
        }
        const std::string fd = std::to_string(pipeEnds[1]);
        pid_ = fork();
        if (pid_ == 0) {
            close(pipeEnds[0]);
            // Xvfb tells of every display number it finds taken on its way to a free one.
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipeEnds[1]);
        std::string number;
        pollfd ready{pipeEnds[0], POLLIN, 0};
        char c = 0;
        while (poll(&ready, 1, 20'000) == 1 && read(pipeEnds[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        close(pipeEnds[0]);
        if (!number.empty()) {
            name_ = ":" + number;
        }
    }
    ~PrivateXServer()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    // Empty when the server did not start.
    const std::string& name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

class X11WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(server_.name().empty()) << "Xvfb did not start";
        testing::setEnvironment("DISPLAY", server_.name().c_str());
        testing::setEnvironment("SDL_VIDEODRIVER", "x11");
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window_ = SDL_CreateWindow("Rimeholt", 0, 0, 800, 600, SDL_WINDOW_SHOWN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_EQ(SDL_GetWindowWMInfo(window_, &info), SDL_TRUE) << SDL_GetError();
        xWindow_ = info.info.x11.window;
        manager_ = XOpenDisplay(server_.name().c_str());
        ASSERT_NE(manager_, nullptr);
        x11::watchWindowStates(window_);
    }
    void TearDown() override
    {
        if (manager_ != nullptr) {
            XCloseDisplay(manager_);
        }
        SDL_Quit();
    }

    // Handles SDL's events until `done` says so or 10 s pass; false if they passed.
    bool pumpUntil(const std::function<bool(const SDL_Event&)>& done)
    {
        const Uint64 deadline = SDL_GetTicks64() + 10'000;
        while (SDL_GetTicks64() < deadline) {
            SDL_Event event;
            if (SDL_WaitEventTimeout(&event, 100) != 0 && done(event)) {
                return true;
            }
        }
        return false;
    }

    // The window manager sets the window's state to `fullscreen` or to nothing.
    void setState(bool fullscreen)
    {
        const Atom state = XInternAtom(manager_, "_NET_WM_STATE", False);
        const Atom full = XInternAtom(manager_, "_NET_WM_STATE_FULLSCREEN", False);
        XChangeProperty(manager_, xWindow_, state, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&full), fullscreen ? 1 : 0);
        XSync(manager_, False);
    }

    PrivateXServer server_;
    SDL_Window* window_ = nullptr;
    Window xWindow_ = 0;
    Display* manager_ = nullptr;
};

TEST_F(X11WindowTest, PointerMovesLeaveNoXEventsInTheQueue)
{
    // The window shows before the pointer moves over it.
    ASSERT_TRUE(pumpUntil(
        [](const SDL_Event& e) { return e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED; }));
    const Window root = DefaultRootWindow(manager_);
    for (int step = 1; step <= 20; ++step) {
        XWarpPointer(manager_, None, root, 0, 0, 0, 0, 100 + 10 * step, 200);
    }
    XSync(manager_, False);
    int xEvents = 0;
    const bool lastMoveSeen = pumpUntil([&](const SDL_Event& e) {
        xEvents += e.type == SDL_SYSWMEVENT ? 1 : 0;
        return e.type == SDL_MOUSEMOTION && e.motion.x == 300;
    });
    EXPECT_TRUE(lastMoveSeen) << "the pointer's moves reach the game";
    EXPECT_EQ(xEvents, 0);
}

TEST_F(X11WindowTest, WindowManagersStateComesThroughAsFullScreen)
{
    for (const bool fullscreen : {true, false, true}) {
        setState(fullscreen);
        std::optional<bool> seen;
        ASSERT_TRUE(pumpUntil([&](const SDL_Event& e) {
            seen = x11::fullScreenChange(e, window_);
            return seen.has_value();
        })) << "no change of state seen for full screen "
            << fullscreen;
        EXPECT_EQ(*seen, fullscreen);
    }
}

TEST_F(X11WindowTest, OtherPropertiesAreNoChangeOfState)
{
    // Another property changes first, then the state: the first change seen is the state's.
    const Atom other = XInternAtom(manager_, "RIMEHOLT_TEST", False);
    const long value = 1;
    XChangeProperty(manager_, xWindow_, other, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&value), 1);
    setState(true);
    int xEvents = 0;
    std::optional<bool> seen;
    ASSERT_TRUE(pumpUntil([&](const SDL_Event& e) {
        xEvents += e.type == SDL_SYSWMEVENT ? 1 : 0;
        seen = x11::fullScreenChange(e, window_);
        return seen.has_value();
    }));
    EXPECT_EQ(xEvents, 1);
    EXPECT_TRUE(*seen);
}

}  // namespace
}  // namespace rimeholt

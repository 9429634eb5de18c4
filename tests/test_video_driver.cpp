// SDL_VIDEODRIVER read the way SDL reads it: a driver SDL fell back to counts as asked for
// only if the player named it; and which drivers give windows surfaces of their own.
#include <gtest/gtest.h>

#include "platform/sdl/video_driver.h"

namespace rimeholt {
namespace {

TEST(VideoDriver, InvisibleDrivers)
{
    // The capitalised spellings expect the same answer as the lower-case ones, so the comparison
    // has to ignore case.
    for (const char* driver : {"offscreen", "dummy", "evdev", "OFFSCREEN", "Dummy"}) {
        EXPECT_TRUE(isInvisibleDriver(driver)) << driver;
    }
    // Only a whole name may match: "dummy2" begins with an invisible driver's name and "off" is
    // the beginning of one, yet both are visible here, as is an empty name.
    for (const char* driver : {"x11", "wayland", "kmsdrm", "", "dummy2", "off"}) {
        EXPECT_FALSE(isInvisibleDriver(driver)) << driver;
    }
}

TEST(VideoDriver, DriversWhoseWindowsHaveSurfacesOfTheirOwn)
{
    // "dummy", "offscreen" and "evdev" are invisible in the test above and still give surfaces, so
    // neither answer can be derived from the other.
    for (const char* driver : {"x11", "X11", "windows", "dummy", "offscreen", "evdev"}) {
        EXPECT_TRUE(givesWindowSurfaces(driver)) << driver;
    }
    // Their windows show only what a renderer draws.
    for (const char* driver : {"wayland", "kmsdrm", "cocoa", ""}) {
        EXPECT_FALSE(givesWindowSurfaces(driver)) << driver;
    }
}

TEST(VideoDriver, AskedForAsSdlReadsTheVariable)
{
    // The driver in use, then the variable's value, where null means unset.
    struct Case {
        const char* driver;
        const char* asked;
        bool expected;
    };
    // The value is a comma-separated list, matched entry by entry in any position and any case.
    // "x11,,dummy" still finds "dummy" past the empty entry, while "offscreen2" and "offscree"
    // fail because an entry must match whole. An empty driver name was not asked for, even by an
    // equally empty value.
    for (const Case& c : {
             Case{"offscreen", "offscreen", true},
             Case{"offscreen", "OFFSCREEN", true},
             Case{"offscreen", "OffScreen", true},
             Case{"offscreen", "x11,offscreen", true},
             Case{"offscreen", "x11,OFFSCREEN", true},
             Case{"offscreen", "offscreen,x11", true},
             Case{"dummy", "wayland,x11,dummy", true},
             Case{"offscreen", nullptr, false},
             Case{"offscreen", "", false},
             Case{"offscreen", "x11", false},
             Case{"offscreen", "x11,wayland", false},
             Case{"offscreen", "offscreen2", false},
             Case{"offscreen", "offscree", false},
             // SDL does not trim spaces around the names, so neither does the game.
             Case{"offscreen", "x11, offscreen", false},
             Case{"offscreen", ",", false},
             Case{"dummy", "x11,,dummy", true},
             Case{"", "", false},
         }) {
        EXPECT_EQ(driverWasAskedFor(c.driver, c.asked), c.expected)
            << c.driver << " asked as " << (c.asked != nullptr ? c.asked : "(unset)");
    }
}

TEST(VideoDriver, WaylandIsUnreachableWithoutASocketOrAFolderToFindOneIn)
{
    struct Case {
        const char* socket;
        const char* waylandDisplay;
        const char* runtimeDir;
        bool unreachable;
    };
    // A bare name such as "wayland-0" needs a folder to be looked up in, and the relative
    // "run/user/1000" counts as no folder. An absolute display path needs none, and a socket is
    // enough alone. With "/run/user/1000" set, a missing display name does not rule Wayland out.
    for (const Case& c : {
             Case{nullptr, nullptr, nullptr, true},
             Case{nullptr, nullptr, "", true},
             Case{nullptr, nullptr, "run/user/1000", true},
             Case{nullptr, "wayland-0", nullptr, true},
             Case{nullptr, nullptr, "/run/user/1000", false},
             Case{nullptr, "wayland-1", "/run/user/1000", false},
             Case{nullptr, "/run/user/1000/wayland-0", nullptr, false},
             Case{"5", nullptr, nullptr, false},
         }) {
        EXPECT_EQ(waylandUnreachable(c.socket, c.waylandDisplay, c.runtimeDir), c.unreachable)
            << (c.socket ? c.socket : "-") << " " << (c.waylandDisplay ? c.waylandDisplay : "-") << " "
            << (c.runtimeDir ? c.runtimeDir : "-");
    }
}

TEST(VideoDriver, NoDisplayNamesWhatWasSetAndDidNotAnswer)
{
    struct Case {
        const char* display;
        const char* waylandDisplay;
        const char* reason;
    };
    // An empty variable counts as unset: {":5", ""} gives the same text as {":5", nullptr}. With
    // both set, the X server comes first in one joined sentence.
    for (const Case& c : {
             Case{nullptr, nullptr, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
             Case{"", "", "neither DISPLAY nor WAYLAND_DISPLAY is set"},
             Case{":5", nullptr, "no X server answers at DISPLAY=:5"},
             Case{":5", "", "no X server answers at DISPLAY=:5"},
             Case{nullptr, "wayland-0", "no Wayland compositor answers at WAYLAND_DISPLAY=wayland-0"},
             Case{":0", "wayland-1",
                  "no X server answers at DISPLAY=:0, nor a Wayland compositor at WAYLAND_DISPLAY=wayland-1"},
         }) {
        // The wording is compared exactly, so a change to the message has to be made in the table
        // too.
        EXPECT_EQ(whyNoDisplay(c.display, c.waylandDisplay), c.reason)
            << (c.display ? c.display : "(unset)") << " " << (c.waylandDisplay ? c.waylandDisplay : "(unset)");
    }
}

}  // namespace
}  // namespace rimeholt

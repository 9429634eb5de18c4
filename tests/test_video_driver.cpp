// SDL_VIDEODRIVER read the way SDL reads it: a driver SDL fell back to counts as asked for
// only if the player named it.
#include <gtest/gtest.h>

#include "platform/sdl/video_driver.h"

namespace rimeholt {
namespace {

TEST(VideoDriver, InvisibleDrivers)
{
    for (const char* driver : {"offscreen", "dummy", "evdev", "OFFSCREEN", "Dummy"}) {
        EXPECT_TRUE(isInvisibleDriver(driver)) << driver;
    }
    for (const char* driver : {"x11", "wayland", "kmsdrm", "", "dummy2", "off"}) {
        EXPECT_FALSE(isInvisibleDriver(driver)) << driver;
    }
}

TEST(VideoDriver, AskedForAsSdlReadsTheVariable)
{
    struct Case {
        const char* driver;
        const char* asked;
        bool expected;
    };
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

}  // namespace
}  // namespace rimeholt

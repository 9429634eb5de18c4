// Which presenter a machine gets, and when presenting waits for the display's refresh.
#include <gtest/gtest.h>

#include "platform/sdl/presenter_choice.h"

namespace rimeholt {
namespace {

TEST(PresenterChoice, TheRendererWhereAGraphicsCardScalesOrNoSurfaceExists)
{
    using Kind = PresenterKind;
    struct Case {
        Kind asked;
        bool driverGivesSurfaces;
        bool hardwareGraphics;
        Kind chosen;
        bool graphicsAsked;  // whether finding out the graphics was needed
    };
    const Case cases[] = {
        // X or Windows: the graphics decide.
        {Kind::automatic, true, true, Kind::renderer, true},
        {Kind::automatic, true, false, Kind::surface, true},
        // Wayland: no surface, so the renderer, whatever draws its GL.
        {Kind::automatic, false, false, Kind::renderer, false},
        {Kind::automatic, false, true, Kind::renderer, false},
        // The player's word, without a look at the graphics.
        {Kind::surface, true, true, Kind::surface, false},
        {Kind::renderer, true, false, Kind::renderer, false},
        {Kind::surface, false, true, Kind::surface, false},
    };
    for (const Case& c : cases) {
        bool asked = false;
        const Kind chosen = choosePresenter(c.asked, c.driverGivesSurfaces, [&] {
            asked = true;
            return c.hardwareGraphics;
        });
        EXPECT_EQ(chosen, c.chosen) << static_cast<int>(c.asked) << " " << c.driverGivesSurfaces << " "
                                    << c.hardwareGraphics;
        EXPECT_EQ(asked, c.graphicsAsked) << static_cast<int>(c.asked) << " " << c.driverGivesSurfaces;
    }
}

TEST(PresenterChoice, SoftwareRenderersByTheNamesGlGives)
{
    for (const char* name :
         {"llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "Software Rasterizer", "swrast", "GDI Generic",
          "Google SwiftShader", "D3D12 (Microsoft Basic Render Driver)", "LLVMPIPE", ""}) {
        EXPECT_TRUE(isSoftwareRenderer(name)) << name;
    }
    for (const char* name : {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)",
                             "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2",
                             "virgl (ANGLE...)", "Apple M1"}) {
        EXPECT_FALSE(isSoftwareRenderer(name)) << name;
    }
}

TEST(PresenterChoice, PresentingWaitsForTheRefreshOnlyWhereThatKeepsTheBeat)
{
    struct Case {
        bool paced;
        int refreshRate;
        const char* driver;
        bool inStep;
    };
    const Case cases[] = {
        {true, 60, "x11", true},
        {true, 59, "x11", true},
        {true, 120, "windows", true},
        {true, 144, "x11", true},
        {true, 75, "x11", true},
        // Slower displays would hold the game below 60 frames; an unknown one might.
        {true, 50, "x11", false},
        {true, 58, "windows", false},
        {true, 0, "x11", false},
        // A timed demo shows each frame at once.
        {false, 60, "x11", false},
        // Wayland shows whole frames by itself.
        {true, 60, "wayland", false},
        {true, 60, "Wayland", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(presentsInStep(c.paced, c.refreshRate, c.driver), c.inStep)
            << (c.paced ? "paced" : "timed") << " at " << c.refreshRate << " Hz on " << c.driver;
    }
}

}  // namespace
}  // namespace rimeholt

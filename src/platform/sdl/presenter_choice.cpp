#include "platform/sdl/presenter_choice.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace rimeholt {

namespace {

std::string lowerCase(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

}  // namespace

PresenterKind choosePresenter(PresenterKind asked, bool driverGivesSurfaces,
                              const std::function<bool()>& hardwareGraphics)
{
    if (asked != PresenterKind::automatic) {
        return asked;
    }
    if (!driverGivesSurfaces) {
        return PresenterKind::renderer;
    }
    return hardwareGraphics() ? PresenterKind::renderer : PresenterKind::surface;
}

bool isSoftwareRenderer(std::string_view glRenderer)
{
    // Mesa's llvmpipe, softpipe and swrast; Windows' own GL 1.1 ("GDI Generic"); Google's
    // SwiftShader; and the drivers Microsoft ships for machines without a graphics driver.
    static constexpr std::array<std::string_view, 7> softwareNames = {
        "llvmpipe", "softpipe", "swrast", "software rasterizer", "gdi generic", "swiftshader", "basic render driver"};
    const std::string name = lowerCase(glRenderer);
    return name.empty() || std::any_of(softwareNames.begin(), softwareNames.end(), [&](std::string_view software) {
               return name.find(software) != std::string::npos;
           });
}

bool presentsInStep(bool paced, int refreshRate, std::string_view videoDriver)
{
    // 59 as well: SDL gives 59.94 Hz displays as 59 or 60.
    return paced && refreshRate >= 59 && lowerCase(videoDriver) != "wayland";
}

}  // namespace rimeholt

/*
 * Loads pictures, reads the clock and ends the process for runs without a window; a picture that
 * cannot be loaded or a wait for the player goes through fail(), which prints one line and exits
 * with status 1.
 */
#include "platform/headless/headless_platform.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include "png/png.h"
#include "system/system.h"

namespace rimeholt {

std::string HeadlessPlatform::executableFolder()
{
    // Without the qualifier this would call itself.
    return rimeholt::executableFolder();
}

Image HeadlessPlatform::loadImage(const std::string& path)
{
    try {
        // An empty folder keeps the path as given; joining it would turn bg.png into /bg.png.
        return loadPng(pictureFolder_.empty() ? path : pictureFolder_ + "/" + path);
    } catch (const ImageError& error) {
        fail(std::string("cannot load a picture: ") + error.what());
    }
}

std::uint32_t HeadlessPlatform::milliseconds()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // Keeps the low 32 bits, so the value wraps after about 49.7 days.
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void HeadlessPlatform::waitMouse()
{
    fail("without a window there is nobody to click");
}

int HeadlessPlatform::waitKey()
{
    fail("without a window there is nobody to press a key");
}

void HeadlessPlatform::fail(const std::string& message)
{
    std::fprintf(stderr, "rimeholt: %s\n", message.c_str());
    end(1);
}

void HeadlessPlatform::endProgram(int status)
{
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(status);
}

}  // namespace rimeholt

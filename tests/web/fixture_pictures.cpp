// Writes the scripted platform's fixture pictures as PNG files into a folder, so that a
// program that loads its pictures from files (the timedemo under node) can play the demos
// recorded on the scripted platform, such as tests/fuzz/demo_corpus.
//   rimeholt_fixture_pictures FOLDER
#include <cstdio>
#include <string>

#include "support/png_writer.h"
#include "support/scripted_platform.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: rimeholt_fixture_pictures FOLDER\n");
        return 2;
    }
    for (const auto& [name, image] : rimeholt::testing::fixtureImages()) {
        rimeholt::testing::PngFixture fixture;
        fixture.width = image.width();
        fixture.height = image.height();
        fixture.colourType = 6;  // PNG_COLOR_TYPE_RGB_ALPHA
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const std::uint32_t colour = image.opaque(x, y) ? image.colour(x, y) : 0;
                fixture.samples.push_back(static_cast<std::uint16_t>((colour >> 16) & 0xFF));
                fixture.samples.push_back(static_cast<std::uint16_t>((colour >> 8) & 0xFF));
                fixture.samples.push_back(static_cast<std::uint16_t>(colour & 0xFF));
                fixture.samples.push_back(image.opaque(x, y) ? 255 : 0);
            }
        }
        rimeholt::testing::writeFile(std::string(argv[1]) + "/" + name, rimeholt::testing::writePng(fixture));
    }
    return 0;
}

// Draws the pictures of Rimeholt and writes them as PNG files.
//
//   picture_generator OUTPUT_DIR        writes bg.png, snow.png, coal.png, carrot.png, spider.png
//   picture_generator --preview FILE    writes a mock game frame built from the pictures
//   picture_generator --sheet FILE      writes the sprites enlarged four times
//   picture_generator --icons OUTPUT_DIR writes the application icon as icon-16.png ... icon-512.png
//   and icon-maskable-512.png
//
// Same input, same bytes: every picture is drawn from fixed seeds.
#include <png.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "pictures.h"

namespace {

using picgen::Canvas;
using picgen::Rgb;

bool writePng(const std::string& path, const Canvas& canvas, bool withAlpha)
{
    std::vector<std::uint8_t> bytes;
    if (withAlpha) {
        bytes = canvas.rgba();
    } else {
        bytes.reserve(static_cast<std::size_t>(canvas.width()) * canvas.height() * 3);
        const std::vector<std::uint8_t>& rgba = canvas.rgba();
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            bytes.insert(bytes.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
        }
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(canvas.width());
    image.height = static_cast<png_uint_32>(canvas.height());
    image.format = withAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    if (png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), 0, nullptr) == 0) {
        std::fprintf(stderr, "picture_generator: cannot write %s: %s\n", path.c_str(), image.message);
        return false;
    }
    return true;
}

// A flat disc, as the game draws snowballs.
void disc(Canvas& canvas, double cx, double cy, double r, Rgb c)
{
    canvas.fillEllipse(cx, cy, r, r, c);
}

// A frame as the game would draw it: background, drifting snow, score, spiders,
// snowballs, then carrots and coal.
Canvas preview()
{
    Canvas frame(800, 600);
    Canvas snow = picgen::drawSnow();
    Canvas spider = picgen::drawSpider();
    Canvas coal = picgen::drawCoal();
    Canvas carrot = picgen::drawCarrot();

    frame.blit(picgen::drawBackground(), 0, 0);
    constexpr int offset = 137;
    for (int y = offset % snow.height() - snow.height(); y < frame.height(); y += snow.height()) {
        for (int x = offset % snow.width() - snow.width(); x < frame.width(); x += snow.width()) {
            frame.blit(snow, x, y);
        }
    }
    frame.fillRect(50, 50, 80, 16, Rgb{255, 0, 0});
    frame.blit(spider, 600, 150);
    frame.blit(spider, 650, 300);
    frame.blit(spider, 700, 420);

    const Rgb white{255, 255, 255};
    const Rgb grey{230, 230, 230};
    // A finished snowman: three stacked balls, coal eyes and buttons, carrot nose.
    disc(frame, 250, 470, 56, white);
    disc(frame, 250, 378, 40, grey);
    disc(frame, 250, 312, 28, white);
    disc(frame, 430, 250, 22, grey);
    disc(frame, 480, 480, 34, white);
    disc(frame, 140, 200, 20, white);
    frame.blit(carrot, 250, 312 - 50);
    frame.blit(coal, 240 - 25, 302 - 25);
    frame.blit(coal, 262 - 25, 302 - 25);
    frame.blit(coal, 250 - 25, 380 - 25);
    frame.blit(coal, 480 - 25, 480 - 25);
    return frame;
}

Canvas enlarged(const Canvas& src, int factor, Rgb backdrop)
{
    Canvas out(src.width() * factor, src.height() * factor);
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x) {
            bool opaque = src.opaque(x / factor, y / factor);
            out.set(x, y, opaque ? src.get(x / factor, y / factor) : backdrop);
        }
    }
    return out;
}

// The sprites four times their size, on the snowfield's blue and on snowball white.
Canvas sheet()
{
    const Rgb field{122, 140, 192};
    const Rgb white{255, 255, 255};
    Canvas out(1240, 830);
    out.fillRect(0, 0, out.width(), out.height(), Rgb{60, 60, 70});
    out.blit(enlarged(picgen::drawSpider(), 4, field), 10, 10);
    out.blit(enlarged(picgen::drawSpider(), 4, white), 420, 10);
    out.blit(enlarged(picgen::drawCoal(), 4, white), 830, 10);
    out.blit(enlarged(picgen::drawCoal(), 4, field), 830, 220);
    out.blit(enlarged(picgen::drawCarrot(), 4, white), 10, 420);
    out.blit(enlarged(picgen::drawCarrot(), 4, field), 220, 420);
    out.blit(enlarged(picgen::drawSnow(), 2, Rgb{40, 44, 90}), 430, 420);
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--preview") == 0) {
        return writePng(argv[2], preview(), false) ? 0 : 1;
    }
    if (argc == 3 && std::strcmp(argv[1], "--sheet") == 0) {
        return writePng(argv[2], sheet(), false) ? 0 : 1;
    }
    if (argc == 3 && std::strcmp(argv[1], "--icons") == 0) {
        bool ok = true;
        // The desktop's sizes, and those a phone's home screen takes (180: an iPhone's; 192
        // and 512: a web app's, 512 also for a phone that cuts it to its own shape).
        for (int size : {16, 32, 48, 64, 128, 180, 192, 256, 512}) {
            ok = writePng(std::string(argv[2]) + "/icon-" + std::to_string(size) + ".png", picgen::drawIcon(size),
                          true) &&
                 ok;
        }
        ok = writePng(std::string(argv[2]) + "/icon-maskable-512.png", picgen::drawMaskableIcon(512), false) && ok;
        return ok ? 0 : 1;
    }
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr,
                     "usage: picture_generator OUTPUT_DIR | --preview FILE | --sheet FILE | --icons OUTPUT_DIR\n");
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    bool ok = writePng(dir + "bg.png", picgen::drawBackground(), false);
    ok = writePng(dir + "snow.png", picgen::drawSnow(), true) && ok;
    ok = writePng(dir + "coal.png", picgen::drawCoal(), true) && ok;
    ok = writePng(dir + "carrot.png", picgen::drawCarrot(), true) && ok;
    ok = writePng(dir + "spider.png", picgen::drawSpider(), true) && ok;
    return ok ? 0 : 1;
}

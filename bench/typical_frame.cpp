/*
 * Builds a repeatable scene from a fixed seed, loads the pictures it needs, and paints both onto a
 * canvas from back to front. File reading stays in the picture constructor, so a loop that only
 * composes times drawing alone.
 */
#include "typical_frame.h"

#include <string>

#include "png/png.h"

namespace rimeholt::bench {

namespace {

Image loadPicture(const char* name)
{
    return loadPng(std::string(RIMEHOLT_ASSETS_DIR) + "/" + name);
}

}  // namespace

TypicalScene::TypicalScene()
{
    std::uint32_t state = 12345;
    auto next = [&](int lo, int hi) {
        state = state * 1103515245u + 12345u;
        // Both ends are included: next(10, 70) takes a remainder of 61, giving 10 to 70. The shift
        // drops the low bits, which repeat soonest in this kind of generator.
        return lo + static_cast<int>((state >> 8) % static_cast<std::uint32_t>(hi - lo + 1));
    };
    for (int i = 0; i < 20; ++i) {
        spiders.push_back({next(-40, 750), next(100, 450)});
    }
    for (int i = 0; i < 30; ++i) {
        // Braces fix the order of the draws: x, y, radius. Every third disc, from i = 0, is grey
        // 230.
        discs.push_back({next(0, 800), next(0, 600), next(10, 70), static_cast<std::uint8_t>(i % 3 ? 255 : 230)});
    }
    for (int i = 0; i < 10; ++i) {
        coal.push_back({next(0, 800), next(0, 600)});
        carrots.push_back({next(0, 800), next(0, 600)});
    }
}

GamePictures::GamePictures()
    : background(loadPicture("bg.png")),
      snow(loadPicture("snow.png")),
      coal(loadPicture("coal.png")),
      carrot(loadPicture("carrot.png")),
      spider(loadPicture("spider.png"))
{
    coal.setHandle(25, 25);
    carrot.setHandle(0, 50);
}

void composeTypicalFrame(Canvas& canvas, const GamePictures& pictures, const TypicalScene& scene)
{
    canvas.setClearColour({114, 170, 255});
    canvas.drawBackground(pictures.background);
    canvas.tileImage(pictures.snow, scene.snowOffset, scene.snowOffset);
    for (const Placed& p : scene.spiders) {
        canvas.drawImage(pictures.spider, p.x, p.y);
    }
    for (const Disc& d : scene.discs) {
        canvas.setColour({d.grey, d.grey, d.grey});
        // Turns centre and radius into corner and size: centre (400, 300), radius 50 becomes (350,
        // 250), 100 by 100.
        canvas.fillEllipse(d.x - d.radius, d.y - d.radius, 2.0 * d.radius, 2.0 * d.radius);
    }
    canvas.setColour({255, 255, 255});
    for (const Placed& p : scene.carrots) {
        canvas.drawImage(pictures.carrot, p.x, p.y);
    }
    for (const Placed& p : scene.coal) {
        canvas.drawImage(pictures.coal, p.x, p.y);
    }
}

}  // namespace rimeholt::bench

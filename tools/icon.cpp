// The application icon: a snowman's head with coal eyes and a carrot nose against the
// dusk sky of Rimeholt, on a square with rounded corners. Hard-edged like the sprites.
//
// From 32 pixels up it is drawn from shapes scaled to the size; at 16 pixels shapes
// scaled down smear into blobs, so that size is drawn pixel by pixel.
#include <array>
#include <cmath>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "pictures.h"

namespace picgen {
namespace {

const Rgb frame{14, 14, 38};
const std::array<Rgb, 4> skyBands = {Rgb{22, 24, 62}, Rgb{30, 31, 76}, Rgb{42, 38, 92}, Rgb{56, 46, 108}};
const std::array<Rgb, 2> fieldBands = {Rgb{112, 126, 182}, Rgb{128, 150, 200}};
const Rgb snowLit{255, 255, 255};
const Rgb snowShade{206, 222, 248};
const Rgb snowDeep{168, 190, 236};
const Rgb snowEdge{40, 44, 96};
const Rgb coal{20, 20, 24};
const Rgb coalGlint{170, 172, 188};
const Rgb carrotLight{255, 172, 72};
const Rgb carrotBody{242, 128, 32};
const Rgb carrotDark{206, 92, 22};
const Rgb carrotEdge{138, 54, 12};
const Rgb flake{214, 232, 255};

// The sixteen-pixel icon, one character a pixel.
constexpr std::array<std::string_view, 16> smallIcon = {
    ".##############.", "#nnnnnnnnnnnn+n#", "#nnnnoooonnnnnn#", "#nnnoWWWWonn+nn#",
    "#nnoWWWWWWonnnn#", "#mnoWkWWkWsommm#", "#moWWkWWkWsommm#", "#moWWWWWWLLLLmm#",
    "#moWWWWWCCCCCCC#", "#moWWWWWcccsomm#", "#mmosWWWWssommm#", "#ffoossssssooff#",
    "#fooWWWWWWWWsof#", "#oWWWWWWWWWWWso#", "#WWWWWWWWWWWWWs#", ".##############.",
};

Rgb smallColour(char c)
{
    switch (c) {
    case '#': return frame;
    case 'n': return skyBands[1];
    case 'm': return skyBands[3];
    case 'f': return fieldBands[0];
    case 'F': return fieldBands[1];
    case '+': return flake;
    case 'o': return snowEdge;
    case 'W': return snowLit;
    case 's': return snowShade;
    case 'k': return coal;
    case 'L': return carrotLight;
    case 'C': return carrotBody;
    case 'c': return carrotDark;
    case 'e': return carrotEdge;
    default: throw std::logic_error("unknown colour in the small icon");
    }
}

Canvas drawSmallIcon()
{
    Canvas icon(16, 16);
    for (int y = 0; y < 16; ++y) {
        if (smallIcon[y].size() != 16) {
            throw std::logic_error("the small icon's rows must be 16 pixels");
        }
        for (int x = 0; x < 16; ++x) {
            if (smallIcon[y][x] != '.') {
                icon.set(x, y, smallColour(smallIcon[y][x]));
            }
        }
    }
    return icon;
}

// Inside the square with rounded corners of radius r that fills a size x size icon.
bool insideRoundedSquare(int x, int y, int size, double r)
{
    double px = x + 0.5;
    double py = y + 0.5;
    double cx = std::clamp(px, r, size - r);
    double cy = std::clamp(py, r, size - r);
    return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r;
}

// A snowball lit from the upper left: white, then two flat shades towards the lower right.
void snowball(Canvas& icon, Canvas& snowMask, double cx, double cy, double r)
{
    icon.forEllipse(cx, cy, r, r, [&](int x, int y, double dx, double dy) {
        if (!snowMask.inside(x, y)) {
            return;
        }
        double away = 0.62 * dx + 0.78 * dy;  // towards the lower right, -1 .. 1
        double rim = dx * dx + dy * dy;
        Rgb c = snowLit;
        if (away > 0.2 && rim > 0.55) {
            c = away > 0.55 && rim > 0.8 ? snowDeep : snowShade;
        }
        icon.set(x, y, c);
        snowMask.set(x, y, snowLit);
    });
}

Canvas drawScaledIcon(int size)
{
    const double s = size;
    const double unit = s / 32.0;  // the 32-pixel icon's pixel
    Canvas icon(size, size);
    const double corner = 3.0 * unit;
    const int border = std::max(1, static_cast<int>(std::lround(unit)));

    // Sky in flat bands, the snowfield below the horizon.
    const double horizon = 0.66 * s;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            if (!insideRoundedSquare(x, y, size, corner)) {
                continue;
            }
            Rgb c;
            if (y + 0.5 < horizon) {
                int band = std::clamp(static_cast<int>((y + 0.5) / horizon * skyBands.size()), 0, 3);
                c = skyBands[band];
            } else {
                c = (y + 0.5 - horizon) < (s - horizon) * 0.45 ? fieldBands[0] : fieldBands[1];
            }
            icon.set(x, y, c);
        }
    }

    // Snowflakes in the sky: plus signs in the icon's own pixel size, with pale tips on
    // the larger icons.
    const std::array<Point, 4> flakes = {{{0.82, 0.12}, {0.89, 0.33}, {0.66, 0.10}, {0.12, 0.12}}};
    const int pixel = std::max(1, static_cast<int>(std::lround(unit / 2)));
    const int arm = size >= 64 ? 2 : 1;
    for (std::size_t i = 0; i < flakes.size(); ++i) {
        if (size < 48 && i >= 2) {
            break;
        }
        int fx = static_cast<int>(flakes[i].x * s);
        int fy = static_cast<int>(flakes[i].y * s);
        for (int k = -arm; k <= arm; ++k) {
            Rgb c = std::abs(k) == arm && arm > 1 ? flake : snowLit;
            icon.fillRect(fx + k * pixel, fy, pixel, pixel, c);
            icon.fillRect(fx, fy + k * pixel, pixel, pixel, c);
        }
    }

    // The snowman: the top of its body at the bottom edge, the head above it.
    Canvas snowMask(size, size);
    const Point head{0.42 * s, 0.43 * s};
    const double headRadius = 0.28 * s;
    const Point body{0.44 * s, 1.08 * s};
    const double bodyRadius = 0.42 * s;
    snowball(icon, snowMask, body.x, body.y, bodyRadius);
    // The head's own outline separates it from the body.
    Canvas headMask(size, size);
    headMask.fillEllipse(head.x, head.y, headRadius, headRadius, snowLit);
    for (int pass = 0; pass < border; ++pass) {
        headMask.outline(snowLit);
    }
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            if (headMask.opaque(x, y)) {
                icon.set(x, y, snowEdge);
            }
        }
    }
    snowball(icon, snowMask, head.x, head.y, headRadius);
    // The outline round the snow where it meets the sky and the field.
    Canvas edge = snowMask;
    for (int pass = 0; pass < border; ++pass) {
        edge.outline(snowEdge);
    }
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            if (edge.opaque(x, y) && !snowMask.opaque(x, y) && insideRoundedSquare(x, y, size, corner)) {
                icon.set(x, y, snowEdge);
            }
        }
    }

    // Coal eyes, each with a glint once it is big enough to hold one.
    const double eyeRadius = 0.05 * s;
    for (double ex : {0.32, 0.53}) {
        Point eye{ex * s, 0.335 * s};
        if (size < 48) {
            // Too small for a round eye: a short upright bar reads better.
            icon.fillRect(static_cast<int>(eye.x - unit), static_cast<int>(eye.y - 1.5 * unit),
                          static_cast<int>(2 * unit), static_cast<int>(3 * unit), coal);
            continue;
        }
        icon.fillEllipse(eye.x, eye.y, eyeRadius, eyeRadius * 1.1, coal);
        {
            int g = std::max(1, size / 64);
            icon.fillRect(static_cast<int>(eye.x - eyeRadius * 0.45), static_cast<int>(eye.y - eyeRadius * 0.6), g, g,
                          coalGlint);
        }
    }
    // A smile of coal from 48 pixels up.
    if (size >= 48) {
        for (int k = 0; k < 5; ++k) {
            double a = (0.25 + 0.125 * k) * 3.14159265358979323846;
            Point dot{head.x + std::cos(a) * 0.17 * s - 0.02 * s, head.y + 0.12 * s + std::sin(a) * 0.08 * s};
            icon.fillEllipse(dot.x, dot.y, 0.022 * s, 0.022 * s, coal);
        }
    }

    // The carrot nose, pointing right past the head: light on top, dark below, an edge round it.
    const double noseTop = 0.445 * s;
    const double noseBottom = 0.545 * s;
    const double noseBase = 0.44 * s;
    const Point tip{0.93 * s, 0.515 * s};
    Canvas nose(size, size);
    nose.fillPolygon({{noseBase, noseTop}, tip, {noseBase, noseBottom}}, carrotBody);
    nose.forPolygon({{noseBase, noseTop}, tip, {noseBase, noseBottom}}, [&](int x, int y) {
        double mid = noseTop + (tip.y - noseTop) * (x + 0.5 - noseBase) / (tip.x - noseBase);
        double low = noseBottom + (tip.y - noseBottom) * (x + 0.5 - noseBase) / (tip.x - noseBase);
        double u = (y + 0.5 - mid) / std::max(low - mid, 1e-6);
        nose.set(x, y, u < 0.3 ? carrotLight : (u > 0.7 ? carrotDark : carrotBody));
    });
    // Grooves across the carrot on the larger icons.
    if (size >= 64) {
        for (double t : {0.2, 0.4, 0.6}) {
            int gx = static_cast<int>(noseBase + (tip.x - noseBase) * t);
            for (int y = 0; y < size; ++y) {
                if (nose.opaque(gx, y) && nose.opaque(gx, y - 1) && nose.opaque(gx, y + 1)) {
                    nose.set(gx, y, carrotEdge);
                }
            }
        }
    }
    nose.outline(carrotEdge);
    // Keep the outline off the head where the carrot goes in.
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            if (nose.opaque(x, y) && !(x < noseBase && !nose.opaque(x + 1, y))) {
                icon.set(x, y, nose.get(x, y));
            }
        }
    }

    // The frame round the square.
    Canvas square(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            if (insideRoundedSquare(x, y, size, corner)) {
                square.set(x, y, frame);
            }
        }
    }
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            bool nearEdge = false;
            for (int d = 1; d <= border && !nearEdge; ++d) {
                nearEdge = !square.opaque(x - d, y) || !square.opaque(x + d, y) || !square.opaque(x, y - d) ||
                           !square.opaque(x, y + d);
            }
            if (square.opaque(x, y) && nearEdge) {
                icon.set(x, y, frame);
            }
        }
    }
    return icon;
}

}  // namespace

Canvas drawIcon(int size)
{
    if (size == 16) {
        return drawSmallIcon();
    }
    return drawScaledIcon(size);
}

Canvas drawMaskableIcon(int size)
{
    // A phone cuts the icon to its own shape (a circle, a squircle) from a square with no
    // transparency: the icon goes in its middle four fifths, inside every such shape, on the
    // colour of its frame.
    Canvas icon(size, size);
    icon.fillRect(0, 0, size, size, frame);
    const int inner = static_cast<int>(std::lround(0.8 * size));
    const int offset = (size - inner) / 2;
    const Canvas middle = drawScaledIcon(inner);
    for (int y = 0; y < inner; ++y) {
        for (int x = 0; x < inner; ++x) {
            if (middle.opaque(x, y)) {
                icon.set(offset + x, offset + y, middle.get(x, y));
            }
        }
    }
    return icon;
}

}  // namespace picgen

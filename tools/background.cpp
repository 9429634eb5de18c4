// The background of Rimeholt: a dusk scene with the ice wall along the left edge.
// Opaque RGB, hard-edged pixel art, and never pure black (the game would see a hole).
#include "pictures.h"

#include <array>
#include <cmath>
#include <vector>

namespace picgen {
namespace {

constexpr double pi = 3.14159265358979323846;

// Picks a colour from a ramp for a fractional index. Between two steps the colours are
// ordered-dithered, but only in a narrow seam (`sharpness` > 1 narrows it), so the ramp
// reads as flat pixel-art bands rather than a smooth gradient.
Rgb ramp(const std::vector<Rgb>& colours, double v, int x, int y, double sharpness = 3.0)
{
    int last = static_cast<int>(colours.size()) - 1;
    v = std::clamp(v, 0.0, static_cast<double>(last));
    int i = static_cast<int>(std::floor(v));
    if (i >= last) {
        return colours.back();
    }
    double f = std::clamp((v - i - 0.5) * sharpness + 0.5, 0.0, 1.0);
    return f > bayer(x, y) ? colours[i + 1] : colours[i];
}

// ---------------------------------------------------------------------------------------
// Background

constexpr int bgWidth = 800;
constexpr int bgHeight = 600;
constexpr int horizon = 178;
constexpr int wallTop = 92;
constexpr int towerRight = 44;
constexpr Point moon{664, 58};

const std::vector<Rgb> skyRamp = {
    {22, 24, 62},  {30, 31, 76},   {42, 38, 92},   {56, 46, 108},
    {76, 58, 124}, {100, 72, 140}, {128, 90, 154}, {154, 108, 164},
};
const std::vector<Rgb> fieldRamp = {
    {120, 112, 168}, {112, 118, 174}, {112, 126, 182}, {116, 134, 188}, {122, 142, 194}, {128, 150, 200},
};

const Rgb iceHighlight{214, 240, 252};
const std::array<Rgb, 3> iceFaces = {Rgb{166, 212, 238}, Rgb{152, 200, 232}, Rgb{140, 190, 226}};
const std::array<Rgb, 3> rimFaces = {Rgb{200, 234, 250}, Rgb{190, 228, 248}, Rgb{182, 222, 246}};
const Rgb iceShadow{112, 160, 210};
const Rgb iceMortar{74, 104, 166};
const Rgb wallOutline{36, 46, 100};
const Rgb snowCap{232, 242, 252};

// The wall's right edge: straight beside the tower, then widening towards the viewer.
double wallRight(int y)
{
    if (y < horizon) {
        return 58.0;
    }
    return 58.0 + 26.0 * (y - horizon) / (bgHeight - horizon);
}

// Brick row height grows towards the bottom of the screen, a hint of perspective.
double rowHeight(double y)
{
    return y < horizon ? 11.0 : 11.0 + 9.0 * (y - horizon) / (bgHeight - horizon);
}

struct Row {
    int top;
    int bottom;  // exclusive
};

std::vector<Row> brickRows()
{
    std::vector<Row> rows;
    double y = wallTop;
    while (y < bgHeight) {
        double h = std::round(rowHeight(y));
        rows.push_back({static_cast<int>(y), static_cast<int>(y + h)});
        y += h;
    }
    return rows;
}

std::uint32_t hash(std::uint32_t a, std::uint32_t b)
{
    std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0xC2B2AE3Du;
    return h ^ (h >> 13);
}

// One ice block: bevelled, with a bright top-left rim, a shaded bottom-right and mortar.
// `faces` are the block's fill colours, one picked by `seed`.
Rgb iceBlock(int lx, int ly, int w, int h, std::uint32_t seed, const std::array<Rgb, 3>& faces = iceFaces)
{
    if (lx == w - 1 || ly == h - 1) {
        return iceMortar;
    }
    if (lx == 0 || ly == 0) {
        return iceHighlight;
    }
    if (lx == w - 2 || ly == h - 2) {
        return iceShadow;
    }
    // An occasional glint: a short diagonal streak near the block's top-left corner.
    if (seed % 3 == 0 && lx - ly == 1 && lx >= 2 && lx <= 4) {
        return iceHighlight;
    }
    return faces[seed % faces.size()];
}

// The ice wall, its tower and banners, on a transparent layer the size of the screen.
Canvas drawWall()
{
    Canvas wall(bgWidth, bgHeight);
    std::vector<Row> rows = brickRows();

    // Wall body: staggered ice blocks; the outermost column is a parapet of tall, lighter
    // blocks, the wall's top catching the last light.
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const Row& row = rows[r];
        int h = row.bottom - row.top;
        int bw = static_cast<int>(std::lround(h * 2.0));
        int offset = (r % 2 == 1) ? bw / 2 : 0;
        for (int y = row.top; y < row.bottom && y < bgHeight; ++y) {
            int right = static_cast<int>(std::lround(wallRight(y)));
            int parapet = static_cast<int>(std::lround(h * 0.9));
            for (int x = 0; x < right; ++x) {
                if (x >= right - parapet) {
                    // Parapet blocks span two rows so the edge reads as a separate rim.
                    std::size_t pair = r / 2;
                    int top = rows[pair * 2].top;
                    int bottom = rows[std::min(pair * 2 + 1, rows.size() - 1)].bottom;
                    int lx = x - (right - parapet);
                    Rgb c = lx == 0 ? iceMortar
                                    : iceBlock(lx, y - top, parapet, bottom - top,
                                               hash(static_cast<std::uint32_t>(pair), 99), rimFaces);
                    wall.set(x, y, c);
                    continue;
                }
                int column = (x + offset) / bw;
                int lx = (x + offset) % bw;
                wall.set(x, y,
                         iceBlock(lx, y - row.top, bw, h,
                                  hash(static_cast<std::uint32_t>(r), static_cast<std::uint32_t>(column))));
            }
        }
    }

    // Merlons jutting towards the field, with snow on top and icicles underneath.
    for (std::size_t r = 1; r + 1 < rows.size(); r += 4) {
        const Row& row = rows[r];
        int h = row.bottom - row.top;
        int depth = static_cast<int>(std::lround(h * 0.7));
        for (int y = row.top; y < row.bottom; ++y) {
            int right = static_cast<int>(std::lround(wallRight(y)));
            for (int x = right; x < right + depth; ++x) {
                int ly = y - row.top;
                wall.set(x, y, ly < 2 ? snowCap : iceBlock(x - right + 1, ly, depth + 1, h, 7));
            }
        }
        int right = static_cast<int>(std::lround(wallRight(row.bottom)));
        Rng rng(1000 + r);
        for (int x = right + 1; x < right + depth - 1; x += 2 + rng.below(2)) {
            int length = 3 + rng.below(static_cast<int>(h * 0.6));
            for (int k = 0; k < length; ++k) {
                wall.set(x, row.bottom + k, k < length / 2 ? Rgb{196, 232, 250} : Rgb{170, 214, 242});
                if (k < length / 3) {
                    wall.set(x + 1, row.bottom + k, Rgb{150, 198, 236});
                }
            }
        }
    }

    // Crenellations along the top of the wall, right of the tower.
    for (int x = towerRight + 2; x < 58; ++x) {
        for (int y = wallTop - 9; y < wallTop; ++y) {
            wall.set(
                x, y,
                y < wallTop - 7 ? snowCap : iceBlock(x - towerRight - 2, y - wallTop + 9, 58 - towerRight - 2, 10, 4));
        }
    }

    // The watch tower: a column of ice, lit from the left, with a glowing window.
    constexpr int towerTop = 34;
    for (int y = towerTop; y < wallTop + 22; ++y) {
        int rowIndex = (y - towerTop) / 10;
        int offset = (rowIndex % 2) ? 7 : 0;
        for (int x = 0; x < towerRight; ++x) {
            int lx = (x + offset) % 14;
            int ly = (y - towerTop) % 10;
            Rgb c = iceBlock(
                lx, ly, 14, 10,
                hash(static_cast<std::uint32_t>(rowIndex), static_cast<std::uint32_t>((x + offset) / 14) + 50));
            if (x > towerRight - 10 && c.r != iceMortar.r) {
                c = iceShadow;  // the shaded side of the round tower
            }
            wall.set(x, y, c);
        }
    }
    for (int i = 0; i < 3; ++i) {
        int x0 = i * 16;
        for (int y = towerTop - 8; y < towerTop; ++y) {
            for (int x = x0; x < std::min(x0 + 10, towerRight); ++x) {
                wall.set(x, y, y < towerTop - 6 ? snowCap : (x >= towerRight - 10 ? iceShadow : iceFaces[1]));
            }
        }
    }
    // Crystal spire: a left facet catching the glow, a right facet in shade.
    wall.fillPolygon({{13, towerTop - 8}, {22, 4}, {22, towerTop - 8}}, Rgb{190, 228, 248});
    wall.fillPolygon({{22, 4}, {31, towerTop - 8}, {22, towerTop - 8}}, Rgb{124, 172, 218});
    wall.line(22, 5, 22, towerTop - 9, iceHighlight);
    // Window with a warm light inside.
    wall.fillRect(16, 50, 12, 18, wallOutline);
    wall.fillEllipse(22, 51, 6, 5, wallOutline);
    wall.fillRect(18, 52, 8, 15, Rgb{255, 204, 120});
    wall.fillEllipse(22, 52.5, 4, 3.5, Rgb{255, 204, 120});
    wall.fillRect(18, 60, 8, 7, Rgb{236, 150, 84});
    wall.fillRect(21, 49, 2, 18, wallOutline);
    wall.fillRect(18, 58, 8, 1, wallOutline);

    // Banners of Rimeholt: deep blue cloth with a pale snow crystal, swallow-tailed.
    for (int centreY : {236, 420}) {
        double s = rowHeight(centreY) / 11.0;
        int right = static_cast<int>(std::lround(wallRight(centreY)));
        int bw = static_cast<int>(std::lround(18 * s));
        int bh = static_cast<int>(std::lround(44 * s));
        int left = right - static_cast<int>(std::lround(14 * s)) - bw;
        int top = centreY - bh / 2;
        wall.fillRect(left - 2, top - 2, bw + 4, 3, Rgb{120, 86, 60});  // the pole
        wall.fillPolygon({{static_cast<double>(left), static_cast<double>(top)},
                          {static_cast<double>(left + bw), static_cast<double>(top)},
                          {static_cast<double>(left + bw), static_cast<double>(top + bh)},
                          {left + bw / 2.0, top + bh - 7 * s},
                          {static_cast<double>(left), static_cast<double>(top + bh)}},
                         Rgb{40, 58, 138});
        wall.fillRect(left, top + 1, 1, bh - 2, Rgb{70, 94, 176});
        wall.fillRect(left + bw - 1, top + 1, 1, bh - 2, Rgb{28, 40, 104});
        double cx = left + bw / 2.0;
        double cy = top + bh * 0.42;
        for (int k = 0; k < 3; ++k) {
            double a = k * pi / 3;
            double len = 6.5 * s;
            wall.line(static_cast<int>(std::lround(cx - std::cos(a) * len)),
                      static_cast<int>(std::lround(cy - std::sin(a) * len)),
                      static_cast<int>(std::lround(cx + std::cos(a) * len)),
                      static_cast<int>(std::lround(cy + std::sin(a) * len)), Rgb{214, 236, 252});
        }
        wall.fillRect(static_cast<int>(cx) - 1, static_cast<int>(cy) - 1, 2, 2, Rgb{255, 255, 255});
    }

    wall.outline(wallOutline);
    return wall;
}

// Distant mountains: overlapping triangular peaks.
struct Peak {
    double x;
    double height;
    double slope;
};

double ridge(const std::vector<Peak>& peaks, double x)
{
    double h = 0;
    for (const Peak& p : peaks) {
        h = std::max(h, p.height - std::abs(x - p.x) * p.slope);
    }
    return h;
}

double hills(double x)
{
    return 7 + 4 * std::sin(x * 0.017 + 0.5) + 3 * std::sin(x * 0.043 + 1.7);
}

// Drift crests across the snowfield: wavy lines, closer together near the horizon.
struct Drift {
    double base;
    double amplitude;
    double frequency;
    double phase;
    double depth;
};

// A frosted sign hung on the tower, under the score the game writes in red at (50, 50):
// red on the night sky reads poorly, red on pale ice reads at a glance. Wide enough for
// "SCORE: " and six digits.
void drawScorePlaque(Canvas& bg)
{
    constexpr int left = 44;
    constexpr int top = 45;
    constexpr int width = 124;
    constexpr int height = 24;
    const Rgb rim{34, 52, 96};
    const Rgb face{206, 226, 246};
    const Rgb light{240, 248, 255};
    const Rgb shadow{170, 196, 226};
    // Two iron brackets into the tower's wall.
    bg.fillRect(left - 4, top + 4, 6, 3, rim);
    bg.fillRect(left - 4, top + height - 7, 6, 3, rim);
    bg.fillRect(left, top, width, height, rim);
    bg.fillRect(left + 1, top + 1, width - 2, height - 2, face);
    bg.fillRect(left + 1, top + 1, width - 2, 1, light);
    bg.fillRect(left + 1, top + 1, 1, height - 2, light);
    bg.fillRect(left + 1, top + height - 2, width - 2, 1, shadow);
    bg.fillRect(left + width - 2, top + 1, 1, height - 2, shadow);
    // Clipped corners, so it reads as a slab of ice rather than a box.
    for (const auto& [x, y] : {std::pair{left, top}, std::pair{left + width - 1, top},
                               std::pair{left, top + height - 1}, std::pair{left + width - 1, top + height - 1}}) {
        bg.set(x, y, bg.get(x + (x == left ? -1 : 1), y));
    }
    // Frost hanging from its lower edge.
    for (const int x : {left + 9, left + 31, left + 58, left + 87, left + 112}) {
        bg.fillRect(x, top + height, 2, 2, face);
        bg.fillRect(x, top + height + 2, 1, 2, light);
    }
}

}  // namespace

Canvas drawBackground()
{
    Canvas bg(bgWidth, bgHeight);
    Canvas wall = drawWall();

    // Sky, with a stepped halo round the moon.
    for (int y = 0; y < horizon; ++y) {
        for (int x = 0; x < bgWidth; ++x) {
            double v = std::pow(static_cast<double>(y) / horizon, 1.3) * (skyRamp.size() - 1);
            double d = std::hypot(x + 0.5 - moon.x, y + 0.5 - moon.y);
            v += std::max(0.0, 1.6 * (1.0 - d / 52.0));
            bg.set(x, y, ramp(skyRamp, v, x, y));
        }
    }

    // Stars in the upper, darker sky only.
    Rng starRng(0x57A125);
    for (int i = 0; i < 70; ++i) {
        int x = starRng.below(bgWidth);
        int y = static_cast<int>(std::pow(starRng.unit(), 1.6) * 110);
        if (std::hypot(x - moon.x, y - moon.y) < 48) {
            continue;
        }
        bool bright = starRng.below(6) == 0;
        Rgb dim{150, 156, 214};
        Rgb lit{228, 232, 255};
        bg.set(x, y, bright ? lit : dim);
        if (bright) {
            bg.set(x - 1, y, dim);
            bg.set(x + 1, y, dim);
            bg.set(x, y - 1, dim);
            bg.set(x, y + 1, dim);
        }
    }

    // A crescent moon.
    bg.forEllipse(moon.x, moon.y, 20, 20, [&](int x, int y, double dx, double dy) {
        double ex = (x + 0.5 - (moon.x + 9)) / 18.0;
        double ey = (y + 0.5 - (moon.y - 6)) / 18.0;
        if (ex * ex + ey * ey > 1.0) {
            bg.set(x, y, dx < -0.55 && dy < 0.3 ? Rgb{255, 248, 222} : Rgb{242, 230, 196});
        }
    });

    // Far mountains, then near hills with pines.
    Rng mountainRng(0x40C7);
    std::vector<Peak> peaks;
    for (double x = -40; x < bgWidth + 60; x += mountainRng.range(70, 130)) {
        peaks.push_back({x, mountainRng.range(22, 50), mountainRng.range(0.35, 0.7)});
    }
    for (int x = 0; x < bgWidth; ++x) {
        double h = ridge(peaks, x + 0.5);
        bool litSlope = ridge(peaks, x + 1.5) > ridge(peaks, x - 0.5);
        int top = static_cast<int>(std::lround(horizon - h));
        for (int y = top; y < horizon; ++y) {
            Rgb c = litSlope ? Rgb{106, 86, 150} : Rgb{90, 72, 136};
            if (h > 34 && y < top + 4 + static_cast<int>((h - 34) / 3)) {
                c = litSlope ? Rgb{156, 132, 184} : Rgb{128, 108, 168};
            }
            bg.set(x, y, c);
        }
        int hillTop = static_cast<int>(std::lround(horizon - hills(x)));
        for (int y = hillTop; y < horizon; ++y) {
            bg.set(x, y, Rgb{70, 64, 120});
        }
    }
    Rng pineRng(0x9177E);
    for (double x = 70; x < bgWidth; x += pineRng.range(5, 17)) {
        if (std::sin(x * 0.013) + std::sin(x * 0.031 + 1.0) < -0.4) {
            continue;
        }
        double h = pineRng.range(9, 22);
        double base = horizon - hills(x) + 3;
        Rgb c = pineRng.below(3) == 0 ? Rgb{58, 54, 108} : Rgb{50, 48, 100};
        for (int tier = 0; tier < 3; ++tier) {
            double tierBottom = base - tier * h * 0.28;
            double tierTop = tierBottom - h * 0.5;
            double halfWidth = h * (0.34 - tier * 0.07);
            bg.fillPolygon({{x - halfWidth, tierBottom}, {x, tierTop}, {x + halfWidth, tierBottom}}, c);
        }
    }

    // Snowfield: soft bands getting lighter towards the viewer, gentle drift crests,
    // and the shadow the wall casts along its foot.
    Rng driftRng(0xD21F7);
    std::vector<Drift> drifts;
    for (double t : {0.07, 0.17, 0.3, 0.46, 0.65, 0.86}) {
        double base = horizon + t * (bgHeight - horizon);
        drifts.push_back({base, 1.5 + 7 * t, driftRng.range(0.006, 0.012), driftRng.range(0, 2 * pi), 5 + 26 * t});
    }
    for (int y = horizon; y < bgHeight; ++y) {
        double t = static_cast<double>(y - horizon) / (bgHeight - horizon);
        for (int x = 0; x < bgWidth; ++x) {
            double v = std::pow(t, 0.75) * (fieldRamp.size() - 1);
            bool crest = false;
            for (const Drift& d : drifts) {
                double crestY = d.base + d.amplitude * std::sin(x * d.frequency + d.phase) +
                                0.4 * d.amplitude * std::sin(x * d.frequency * 2.7 + d.phase * 1.3);
                double below = y + 0.5 - crestY;
                if (below >= 0 && below < d.depth) {
                    v -= 0.9 * (1.0 - below / d.depth);
                }
                if (below >= -1 && below < 0) {
                    crest = true;
                }
            }
            Rgb c = ramp(fieldRamp, v, x, y);
            if (crest) {
                c = shade(c, 10);
            }
            int gap = 0;
            while (gap < 9 && !wall.opaque(x - gap - 1, y)) {
                ++gap;
            }
            if (gap < 9 && x > gap) {
                c = gap < 4 ? shade(c, -22) : (bayer(x, y) < 0.5 ? shade(c, -22) : c);
            }
            bg.set(x, y, c);
        }
    }

    // A scatter of faint glints on the snow.
    Rng glintRng(0x611E7);
    for (int i = 0; i < 60; ++i) {
        int x = 100 + glintRng.below(bgWidth - 100);
        int y = horizon + 6 + glintRng.below(bgHeight - horizon - 6);
        bg.set(x, y, shade(bg.get(x, y), 28));
    }

    bg.blit(wall, 0, 0);
    drawScorePlaque(bg);

    // The game treats exactly-black pixels of an image without alpha as holes.
    for (int y = 0; y < bgHeight; ++y) {
        for (int x = 0; x < bgWidth; ++x) {
            Rgb c = bg.get(x, y);
            if (c.r == 0 && c.g == 0 && c.b == 0) {
                bg.set(x, y, Rgb{8, 10, 20});
            }
        }
    }
    return bg;
}

}  // namespace picgen

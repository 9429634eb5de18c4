// The sprites of Rimeholt: snowflakes, coal, carrot and the Frostweaver spider.
// Alpha is always 0 or 255: the game draws pictures through a 1-bit mask.
#include <array>
#include <cmath>
#include <vector>

#include "pictures.h"

namespace picgen {
namespace {

constexpr double pi = 3.14159265358979323846;

Point operator+(Point a, Point b)
{
    return {a.x + b.x, a.y + b.y};
}
Point operator-(Point a, Point b)
{
    return {a.x - b.x, a.y - b.y};
}
Point operator*(Point a, double s)
{
    return {a.x * s, a.y * s};
}

struct Vec3 {
    double x;
    double y;
    double z;
};

Vec3 operator-(Vec3 a, Vec3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Vec3 cross(Vec3 a, Vec3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vec3 normalised(Vec3 v)
{
    double len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / len, v.y / len, v.z / len};
}

double dot(Vec3 a, Vec3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Light comes from the upper left and from the viewer, for every sprite.
const Vec3 light = normalised({-0.55, -0.65, 0.6});

}  // namespace

Canvas drawSnow()
{
    constexpr int width = 200;
    constexpr int height = 150;
    Canvas snow(width, height);
    Rng rng(0x5A0F1A);
    const Rgb white{255, 255, 255};
    const Rgb pale{214, 232, 255};

    std::vector<Point> placed;
    for (int attempt = 0; attempt < 5000 && placed.size() < 44; ++attempt) {
        int x = rng.below(width);
        int y = rng.below(height);
        // Keep flakes apart, measuring across the tile's wrapped edges.
        bool crowded = false;
        for (const Point& p : placed) {
            double dx = std::abs(p.x - x);
            double dy = std::abs(p.y - y);
            dx = std::min(dx, width - dx);
            dy = std::min(dy, height - dy);
            crowded = crowded || dx * dx + dy * dy < 16.0 * 16.0;
        }
        if (crowded) {
            continue;
        }
        placed.push_back({static_cast<double>(x), static_cast<double>(y)});

        int kind = rng.below(12);
        Rgb c = rng.below(3) == 0 ? pale : white;
        if (kind < 6) {
            snow.setWrapped(x, y, c);  // a single speck
        } else if (kind < 9) {
            for (int k = 0; k < 4; ++k) {
                snow.setWrapped(x + k % 2, y + k / 2, c);  // a 2 x 2 flake
            }
        } else if (kind < 11) {
            snow.setWrapped(x, y, white);  // a small plus
            snow.setWrapped(x - 1, y, c);
            snow.setWrapped(x + 1, y, c);
            snow.setWrapped(x, y - 1, c);
            snow.setWrapped(x, y + 1, c);
        } else {
            for (int k = -2; k <= 2; ++k) {  // a large plus with pale tips
                Rgb arm = std::abs(k) == 2 ? pale : white;
                snow.setWrapped(x + k, y, arm);
                snow.setWrapped(x, y + k, arm);
            }
        }
    }
    return snow;
}

Canvas drawCoal()
{
    Canvas coal(50, 50);
    Rng rng(0xC0A1);
    const std::array<Rgb, 6> tones = {Rgb{20, 20, 24}, Rgb{32, 32, 38},  Rgb{46, 46, 54},
                                      Rgb{64, 64, 74}, Rgb{88, 88, 100}, Rgb{118, 118, 134}};

    // A faceted dome: a peak, an inner ring of ridges and an irregular outer rim.
    constexpr int n = 9;
    const Vec3 peak{24.5, 23.5, 12};
    std::array<Vec3, n> inner{};
    std::array<Vec3, n> outer{};
    for (int i = 0; i < n; ++i) {
        double a = i * 2 * pi / n + rng.range(-0.2, 0.2);
        double ro = rng.range(12, 15);
        outer[i] = {26 + std::cos(a) * ro * 1.08, 26 + std::sin(a) * ro * 0.94, 0};
        double ri = ro * rng.range(0.45, 0.6);
        inner[i] = {peak.x + std::cos(a + 0.3) * ri, peak.y + std::sin(a + 0.3) * ri, rng.range(6, 9)};
    }

    auto facet = [&](Vec3 a, Vec3 b, Vec3 c) {
        Vec3 normal = normalised(cross(b - a, c - a));
        if (normal.z < 0) {
            normal = {-normal.x, -normal.y, -normal.z};
        }
        double lit = dot(normal, light);
        int tone = std::clamp(static_cast<int>(std::lround((lit + 0.1) * 5.2 + rng.range(-0.4, 0.4))), 0, 5);
        coal.fillPolygon({{a.x, a.y}, {b.x, b.y}, {c.x, c.y}}, tones[tone]);
    };
    for (int i = 0; i < n; ++i) {
        int j = (i + 1) % n;
        facet(peak, inner[i], inner[j]);
        facet(inner[i], outer[i], outer[j]);
        facet(inner[i], outer[j], inner[j]);
    }

    // Bright edges on the ridges that face the light, and a few glints.
    for (int i = 0; i < n; ++i) {
        double side = (inner[i].x - peak.x) * -0.6 + (inner[i].y - peak.y) * -0.8;
        if (side > 0) {
            coal.line(static_cast<int>(peak.x), static_cast<int>(peak.y), static_cast<int>(inner[i].x),
                      static_cast<int>(inner[i].y), Rgb{126, 128, 144});
        }
    }
    coal.set(static_cast<int>(peak.x), static_cast<int>(peak.y), Rgb{188, 190, 204});
    for (int k = 0; k < 5; ++k) {
        int x = 12 + rng.below(26);
        int y = 12 + rng.below(26);
        if (coal.opaque(x, y) && coal.get(x, y).r >= 64) {
            coal.set(x, y, Rgb{170, 172, 188});
        }
    }
    coal.outline(Rgb{12, 12, 16});
    return coal;
}

Canvas drawCarrot()
{
    Canvas carrot(50, 100);
    const Rgb light{255, 172, 72};
    const Rgb body{242, 128, 32};
    const Rgb dark{206, 92, 22};
    const Rgb ridge{176, 70, 16};
    constexpr double length = 46;
    constexpr double baseHalf = 7.5;

    auto centre = [](double x) { return 50.0 + 1.8 * (x / length) * (x / length); };
    auto halfWidth = [](double x) { return baseHalf * std::pow(std::max(0.0, 1.0 - x / length), 0.8); };

    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 50; ++x) {
            double cx = x + 0.5;
            double hw = halfWidth(cx);
            double u = (y + 0.5 - centre(cx)) / std::max(hw, 1e-6);
            if (std::abs(u) > 1.0) {
                continue;
            }
            carrot.set(x, y, u < -0.5 ? light : (u > 0.45 ? dark : body));
        }
    }
    // Ridges: short curved grooves, alternately from the top and the bottom.
    const std::array<double, 6> ridges = {5, 11, 17, 23, 29, 35};
    for (std::size_t i = 0; i < ridges.size(); ++i) {
        double from = i % 2 == 0 ? -0.95 : -0.1;
        double to = i % 2 == 0 ? 0.15 : 0.95;
        for (int y = 0; y < 100; ++y) {
            double hw = halfWidth(ridges[i]);
            double u = (y + 0.5 - centre(ridges[i])) / hw;
            if (u < from || u > to) {
                continue;
            }
            int x = static_cast<int>(std::lround(ridges[i] + 1.6 * u * u));
            if (carrot.opaque(x, y) && carrot.opaque(x + 1, y)) {
                carrot.set(x, y, ridge);
                carrot.set(x - 1, y, shade(carrot.get(x - 1, y), 14));
            }
        }
    }
    // The cut end that goes into the snowball.
    for (int y = 0; y < 100; ++y) {
        if (carrot.opaque(0, y)) {
            carrot.set(0, y, dark);
        }
    }
    carrot.outline(Rgb{138, 54, 12});
    return carrot;
}

namespace {

struct Leg {
    Point root;
    Point knee;
    Point ankle;
    Point tip;
};

// One leg, lit from the upper left: the light rim shows where the dark pass, shifted
// down-right by a pixel, does not cover it. Icy claws at the end.
void drawLeg(Canvas& spider, const Leg& leg)
{
    const Rgb rim{112, 162, 214};
    const Rgb dark{32, 30, 76};
    const Rgb claw{196, 238, 252};
    const std::array<Point, 4> p = {leg.root, leg.knee, leg.ankle, leg.tip};
    const std::array<double, 4> radius = {3.1, 2.6, 1.8, 0.9};
    const Point shift{0.9, 0.9};
    for (int pass = 0; pass < 2; ++pass) {
        for (int s = 0; s < 3; ++s) {
            Point a = pass == 0 ? p[s] : p[s] + shift;
            Point b = pass == 0 ? p[s + 1] : p[s + 1] + shift;
            if (s == 2) {
                b = pass == 0 ? p[2] + (p[3] - p[2]) * 0.55 : p[2] + (p[3] - p[2]) * 0.55 + shift;
            }
            spider.fillCapsule(a, b, radius[s], radius[s + 1] + 0.4, pass == 0 ? rim : dark);
        }
    }
    spider.fillCapsule(p[2] + (p[3] - p[2]) * 0.55, p[3], 1.3, 0.7, claw);
    // Frost on the knee and ankle joints.
    for (int s = 1; s <= 2; ++s) {
        spider.set(static_cast<int>(p[s].x), static_cast<int>(p[s].y), Rgb{186, 234, 252});
        spider.set(static_cast<int>(p[s].x) - 1, static_cast<int>(p[s].y), Rgb{140, 200, 238});
    }
}

// A shaded body part: dark indigo, lighter towards the upper left, a rim of frost.
void drawBodyPart(Canvas& spider, Point c, double rx, double ry)
{
    const std::array<Rgb, 4> tones = {Rgb{18, 16, 46}, Rgb{30, 28, 72}, Rgb{44, 42, 100}, Rgb{62, 66, 134}};
    spider.forEllipse(c.x, c.y, rx, ry, [&](int x, int y, double dx, double dy) {
        double r2 = dx * dx + dy * dy;
        double lit = -0.55 * dx - 0.75 * dy;
        Rgb colour = tones[std::clamp(static_cast<int>(std::floor(lit * 2.2 + 1.6)), 0, 3)];
        if (r2 > 0.74 && lit > 0.3) {
            colour = Rgb{150, 214, 244};
        }
        spider.set(x, y, colour);
    });
}

}  // namespace

Canvas drawSpider()
{
    Canvas spider(100, 100);

    // Four legs a side, from the front pair reaching ahead to the back pair trailing.
    // The two sides are offset a little, as if caught mid-stride.
    const std::array<Leg, 4> upper = {{
        {{31, 44}, {19, 24}, {9, 16}, {2, 19}},
        {{35, 42}, {30, 14}, {20, 5}, {12, 2}},
        {{40, 42}, {54, 13}, {62, 6}, {70, 2}},
        {{44, 44}, {74, 22}, {88, 14}, {97, 16}},
    }};
    const std::array<double, 4> stride = {3, -3, 3, -3};
    for (std::size_t i = 0; i < upper.size(); ++i) {
        const Leg& leg = upper[i];
        drawLeg(spider, leg);
        auto mirror = [&](Point p, double dx) { return Point{p.x + dx, 100.0 - p.y}; };
        drawLeg(spider, {mirror(leg.root, 0), mirror(leg.knee, stride[i]), mirror(leg.ankle, stride[i]),
                         mirror(leg.tip, stride[i])});
    }

    // Feelers beside the fangs.
    for (double side : {-1.0, 1.0}) {
        spider.fillCapsule({27, 50 + side * 6}, {19, 50 + side * 11}, 1.9, 1.4, Rgb{40, 38, 92});
        spider.fillCapsule({19, 50 + side * 11}, {14, 50 + side * 8}, 1.4, 1.0, Rgb{112, 162, 214});
    }

    // Abdomen with ice shards along its back, then the waist and the head.
    for (double deg : {-55.0, -22.0, 12.0, 44.0}) {
        double a = deg * pi / 180;
        Point base{64 + std::cos(a) * 20, 50 + std::sin(a) * 16};
        Point out{std::cos(a), std::sin(a)};
        Point across{-out.y, out.x};
        Point apex = base + out * 11;
        spider.fillPolygon({base + across * 3.5, apex, base}, Rgb{196, 238, 252});
        spider.fillPolygon({base, apex, base - across * 3.5}, Rgb{116, 176, 224});
    }
    drawBodyPart(spider, {64, 50}, 23, 19);
    // A snow crystal marking on the abdomen.
    const Point mark{66, 50};
    for (int k = 0; k < 3; ++k) {
        double a = k * pi / 3 + pi / 6;
        Point d{std::cos(a) * 8, std::sin(a) * 8};
        spider.line(static_cast<int>(std::lround(mark.x - d.x)), static_cast<int>(std::lround(mark.y - d.y)),
                    static_cast<int>(std::lround(mark.x + d.x)), static_cast<int>(std::lround(mark.y + d.y)),
                    Rgb{132, 206, 240});
        for (double end : {-1.0, 1.0}) {
            Point tip = mark + d * (0.7 * end);
            spider.set(static_cast<int>(std::lround(tip.x + d.y * 0.2)),
                       static_cast<int>(std::lround(tip.y - d.x * 0.2)), Rgb{132, 206, 240});
            spider.set(static_cast<int>(std::lround(tip.x - d.y * 0.2)),
                       static_cast<int>(std::lround(tip.y + d.x * 0.2)), Rgb{132, 206, 240});
        }
    }
    spider.fillRect(65, 49, 2, 2, Rgb{226, 250, 255});
    drawBodyPart(spider, {47, 50}, 5, 5);
    drawBodyPart(spider, {35, 50}, 13, 11.5);

    // Fangs of ice.
    for (double side : {-1.0, 1.0}) {
        spider.fillCapsule({25, 50 + side * 4}, {19, 50 + side * 2}, 2.0, 1.0, Rgb{200, 240, 252});
    }

    // Glowing red eyes: a big pair in front, smaller ones behind.
    const Rgb eye{240, 36, 64};
    const Rgb glow{255, 120, 130};
    for (double side : {-1.0, 1.0}) {
        spider.fillEllipse(28, 50 + side * 3.6, 2.4, 2.4, eye);
        spider.set(27, static_cast<int>(50 + side * 3.6 - 1), glow);
        spider.fillEllipse(32.5, 50 + side * 7.5, 1.5, 1.5, eye);
        spider.set(36, static_cast<int>(50 + side * 5), eye);
    }

    spider.outline(Rgb{10, 10, 30});
    return spider;
}

}  // namespace picgen

// The 800 x 600 drawing area, kept in memory, and the one drawing state that every
// drawing operation reads. The platform presents it; tests read its pixels.
//
// Rules the game relies on:
// - clear fills everything with the clear colour;
// - images land with their handle on the given point, pixels with alpha 128 or more are
//   drawn opaque and the rest not at all, each channel multiplied by colour / 255;
// - text uses the built-in font, its cells and advance multiplied by the scale;
// - ellipses are filled convex polygons in the flat drawing colour;
// - whatever falls outside the area is cut off.
// The scale is applied to text only: the game draws images and ellipses at scale 1.
#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "draw/image.h"

namespace rimeholt {

struct Colour {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;

    std::uint32_t packed() const { return (std::uint32_t{red} << 16) | (std::uint32_t{green} << 8) | blue; }
    bool operator==(const Colour&) const = default;
};

class Canvas {
public:
    static constexpr int width = 800;
    static constexpr int height = 600;

    Canvas();

    void setColour(Colour colour) { colour_ = colour; }
    void setClearColour(Colour colour) { clearColour_ = colour; }
    void setScale(int scaleX, int scaleY)
    {
        scaleX_ = scaleX;
        scaleY_ = scaleY;
    }
    Colour colour() const { return colour_; }

    void clear();

    // Clears the area and draws `image` with its handle on (0, 0), the start of a frame. A
    // solid picture that covers the whole area hides every pixel of the clear, which is
    // then left out: it would write the area's 1.9 MB only to have them overwritten.
    void drawBackground(const Image& image);

    // Draws `image` with its handle on (x, y); positions are rounded down to whole pixels.
    void drawImage(const Image& image, double x, double y);

    // Covers the whole area with copies of `image` on the grid through
    // (offsetX - handleX, offsetY - handleY), stepping by the image's size.
    void tileImage(const Image& image, int offsetX, int offsetY);

    // Draws `text` with the top-left corner of its first cell at (x, y).
    void drawText(std::string_view text, double x, double y);

    // Fills the ellipse inscribed in the box with top-left corner (x, y) and the given size:
    // a convex polygon of max(12, (w/2 + h/2) rounded down to a multiple of 4) vertices,
    // the first on the rightmost point. A pixel is filled when its centre lies inside.
    void fillEllipse(double x, double y, double w, double h);

    // 0x00RRGGBB of one pixel of the area.
    std::uint32_t pixel(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width + x]; }
    const std::uint32_t* pixels() const { return pixels_.data(); }

    // The number of vertices fillEllipse uses for a box of this size.
    static int ellipseVertexCount(double w, double h);

private:
    struct UnitPoint {
        double x;
        double y;
    };

    // Copies the opaque pixels of `image` with its top-left corner at (left, top).
    void blit(const Image& image, int left, int top);
    void fillRect(long long x, long long y, long long w, long long h);
    // The vertices of a polygon on the unit circle, the first at angle 0; kept per size.
    const std::vector<UnitPoint>& unitCircle(int vertexCount);

    std::vector<std::uint32_t> pixels_;
    std::unordered_map<int, std::vector<UnitPoint>> unitCircles_;
    std::vector<int> spanLeft_;
    std::vector<int> spanRight_;
    Colour colour_{255, 255, 255};
    Colour clearColour_{0, 0, 0};
    int scaleX_ = 1;
    int scaleY_ = 1;
};

}  // namespace rimeholt

// A picture ready for the canvas: its pixels, its handle, and the opaque spans of
// every row, worked out once at load time so that drawing is a run of copies.
#pragma once

#include <cstdint>
#include <vector>

namespace rimeholt {

// One row's run of opaque pixels: columns [begin, end).
struct Span {
    int begin;
    int end;
};

class Image {
public:
    Image() = default;

    // `rgba` holds width * height pixels of 8-bit red, green, blue and alpha, row by row.
    // Mask blending is decided here: alpha 128 or more is opaque, anything less is a hole.
    Image(int width, int height, const std::vector<std::uint8_t>& rgba);

    int width() const { return width_; }
    int height() const { return height_; }

    // The handle is the image pixel that lands on the position the image is drawn at.
    void setHandle(int x, int y)
    {
        handleX_ = x;
        handleY_ = y;
    }
    int handleX() const { return handleX_; }
    int handleY() const { return handleY_; }

    // The colour of a pixel as 0x00RRGGBB; meaningful only where opaque(x, y).
    std::uint32_t colour(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
    bool opaque(int x, int y) const;
    // Whether every pixel is opaque (and there is at least one): such a picture hides
    // whatever it is drawn over.
    bool solid() const { return solid_; }

    const std::uint32_t* row(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
    const std::vector<Span>& spans(int y) const { return spans_[y]; }

private:
    int width_ = 0;
    int height_ = 0;
    int handleX_ = 0;
    int handleY_ = 0;
    bool solid_ = false;
    std::vector<std::uint32_t> pixels_;
    std::vector<std::vector<Span>> spans_;
};

}  // namespace rimeholt

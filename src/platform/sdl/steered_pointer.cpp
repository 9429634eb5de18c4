#include "platform/sdl/steered_pointer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace rimeholt {

namespace {

constexpr std::uint32_t edge = 0x000000;
constexpr std::uint32_t inside = 0xFFFFFF;

}  // namespace

Overlay SteeredPointer::at(const Viewport& viewport, int x, int y)
{
    if (viewport.empty()) {
        return {};
    }
    // A pixel of the area covers `size` pixels of the window each way; a window too small
    // for the area still shows the arrow at its own size.
    const int size = std::max(1, viewport.width / viewport.areaWidth);
    const int tipX = viewport.left + x * viewport.width / viewport.areaWidth;
    const int tipY = viewport.top + y * viewport.height / viewport.areaHeight;
    const int right = viewport.left + viewport.width;
    const int bottom = viewport.top + viewport.height;
    std::size_t widest = 0;
    for (const std::string_view cells : steeredPointerRows) {
        widest = std::max(widest, cells.size());
    }
    const int width = static_cast<int>(widest) * size;
    const int height = static_cast<int>(std::size(steeredPointerRows)) * size;
    pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    int row = 0;
    for (const std::string_view cells : steeredPointerRows) {
        for (int column = 0; column < static_cast<int>(cells.size()); ++column) {
            if (cells[column] == ' ') {
                continue;
            }
            const std::uint32_t colour = 0xFF000000U | (cells[column] == 'X' ? edge : inside);
            for (int dy = 0; dy < size; ++dy) {
                const int windowY = tipY + row * size + dy;
                for (int dx = 0; dx < size; ++dx) {
                    const int windowX = tipX + column * size + dx;
                    // Cut off at the area's edges: nothing of it over the black around.
                    if (windowX >= viewport.left && windowX < right && windowY >= viewport.top && windowY < bottom) {
                        pixels_[static_cast<std::size_t>(row * size + dy) * static_cast<std::size_t>(width) +
                                static_cast<std::size_t>(column * size + dx)] = colour;
                    }
                }
            }
        }
        ++row;
    }
    return {pixels_.data(), width, height, tipX, tipY};
}

}  // namespace rimeholt

#include "platform/sdl/steered_pointer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace rimeholt {

namespace {

constexpr std::uint32_t edge = 0x000000;
constexpr std::uint32_t inside = 0xFFFFFF;

}  // namespace

void drawSteeredPointer(const Viewport& viewport, int x, int y, void* window, int pitch)
{
    if (viewport.empty()) {
        return;
    }
    // A pixel of the area covers `size` pixels of the window each way; a window too small
    // for the area still shows the arrow at its own size.
    const int size = std::max(1, viewport.width / viewport.areaWidth);
    const int tipX = viewport.left + x * viewport.width / viewport.areaWidth;
    const int tipY = viewport.top + y * viewport.height / viewport.areaHeight;
    const int right = viewport.left + viewport.width;
    const int bottom = viewport.top + viewport.height;
    auto* rows = static_cast<std::uint8_t*>(window);
    int row = 0;
    for (const std::string_view cells : steeredPointerRows) {
        for (int column = 0; column < static_cast<int>(cells.size()); ++column) {
            if (cells[column] == ' ') {
                continue;
            }
            const std::uint32_t colour = cells[column] == 'X' ? edge : inside;
            for (int dy = 0; dy < size; ++dy) {
                const int windowY = tipY + row * size + dy;
                if (windowY < viewport.top || windowY >= bottom) {
                    continue;
                }
                auto* line = reinterpret_cast<std::uint32_t*>(rows + static_cast<std::ptrdiff_t>(windowY) * pitch);
                for (int dx = 0; dx < size; ++dx) {
                    const int windowX = tipX + column * size + dx;
                    if (windowX >= viewport.left && windowX < right) {
                        line[windowX] = colour;
                    }
                }
            }
        }
        ++row;
    }
}

}  // namespace rimeholt

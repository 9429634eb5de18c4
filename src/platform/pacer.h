// When each flip may show. Targets lie 1000 / rate ms apart, counted from an anchor so
// that at 60 per second they come 16, 17, 17 ms apart; a flip that comes after its
// target (by the whole-millisecond clock) shows at once and becomes the new anchor,
// so late frames are never made up.
#pragma once

#include <cstdint>

namespace rimeholt {

class FramePacer {
public:
    explicit FramePacer(int refreshRate = 60) : refreshRate_(refreshRate) {}

    void setRefreshRate(int refreshRate) { refreshRate_ = refreshRate; }

    // The millisecond at which a flip asked for at `now` shows.
    std::int64_t showTime(std::int64_t now)
    {
        if (!started_) {
            started_ = true;
            anchor_ = now;
            return now;
        }
        ++framesSinceAnchor_;
        const std::int64_t target = anchor_ + framesSinceAnchor_ * 1000 / refreshRate_;
        if (now > target) {
            anchor_ = now;
            framesSinceAnchor_ = 0;
            return now;
        }
        return target;
    }

private:
    int refreshRate_;
    bool started_ = false;
    std::int64_t anchor_ = 0;
    std::int64_t framesSinceAnchor_ = 0;
};

}  // namespace rimeholt

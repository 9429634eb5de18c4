// Storage for the objects of the play field. Objects are never freed while the game
// runs: a killed snowball may still be moved and tested from another snowball's
// children, so every reference between objects stays a plain pointer that never dangles.
#pragma once

#include <deque>

namespace rimeholt {

template <typename T>
class Arena {
public:
    // A new object at an address that never changes.
    T* make() { return &objects_.emplace_back(); }

    std::size_t made() const { return objects_.size(); }

private:
    std::deque<T> objects_;
};

}  // namespace rimeholt

// The list that the registries and every snowball's children and items are made of.
//
// Entries are references in insertion order; one object may stand in a list many times.
// remove() takes out the first entry that is the very same object. A pass visits the
// entries front to back and stays well defined while its own body removes entries:
// removing the entry being visited, or one already visited, disturbs nothing, and an
// entry removed before the pass reaches it is not visited. Nobody appends to a list
// while passing over that same list.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace rimeholt {

template <typename T>
class OrderedList {
public:
    void append(T* object)
    {
        entries_.push_back(object);
        if (indexed_) {
            positions_[object].push_back(entries_.size() - 1);
        }
        ++live_;
    }

    void remove(const T* object)
    {
        buildIndexOnce();
        const auto found = positions_.find(object);
        if (found == positions_.end()) {
            return;
        }
        std::vector<std::size_t>& positions = found->second;
        entries_[positions.front()] = nullptr;
        positions.erase(positions.begin());
        if (positions.empty()) {
            positions_.erase(found);
        }
        --live_;
        compactIfWorthIt();
    }

    template <typename Visit>
    void pass(Visit&& visit)
    {
        passUntil([&](T* entry) {
            visit(entry);
            return false;
        });
    }

    // A pass that stops after the first entry for which `visit` returns true.
    template <typename Visit>
    void passUntil(Visit&& visit)
    {
        ++passesRunning_;
        // The position is an index, so entries removed by the body leave holes that the
        // pass steps over; it never holds a reference into the storage.
        for (std::size_t position = 0; position < entries_.size(); ++position) {
            T* entry = entries_[position];
            if (entry != nullptr && visit(entry)) {
                break;
            }
        }
        --passesRunning_;
        compactIfWorthIt();
    }

    // Visits the entries front to back without changing anything: for the check values,
    // which look at every list on every frame.
    template <typename Visit>
    void look(Visit&& visit) const
    {
        for (const T* entry : entries_) {
            if (entry != nullptr) {
                visit(entry);
            }
        }
    }

    // The entries front to back; for tests and tools that look at a list from outside.
    std::vector<T*> snapshot() const
    {
        std::vector<T*> live;
        for (T* entry : entries_) {
            if (entry != nullptr) {
                live.push_back(entry);
            }
        }
        return live;
    }

private:
    // Only lists that ever remove need to find entries fast; the rest never pay for it.
    void buildIndexOnce()
    {
        if (indexed_) {
            return;
        }
        indexed_ = true;
        reindex();
    }

    void reindex()
    {
        positions_.clear();
        for (std::size_t position = 0; position < entries_.size(); ++position) {
            if (entries_[position] != nullptr) {
                positions_[entries_[position]].push_back(position);
            }
        }
    }

    // Holes are squeezed out once they outnumber the entries, never under a running pass.
    void compactIfWorthIt()
    {
        const std::size_t holes = entries_.size() - live_;
        if (passesRunning_ > 0 || holes < 64 || holes < live_) {
            return;
        }
        std::erase(entries_, nullptr);
        if (indexed_) {
            reindex();
        }
    }

    std::vector<T*> entries_;
    std::size_t live_ = 0;
    int passesRunning_ = 0;
    bool indexed_ = false;
    std::unordered_map<const T*, std::vector<std::size_t>> positions_;
};

}  // namespace rimeholt

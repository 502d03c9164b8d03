// The book of off-screen targets that a render device keeps: each target's size and texture by
// id, and the one that draws go to now. The device makes and frees what stands behind an entry.
#pragma once

#include <cstdint>
#include <map>

#include "platform/render_device.h"

namespace pf {

class TargetTable {
public:
    struct Entry {
        int width = 0, height = 0;  // pixels
        TextureId texture = 0;
        uint32_t framebuffer = 0;  // the device's own handle, 0 where it has none
    };

    void add(TargetId id, const Entry& entry) { entries_[id] = entry; }
    // Null for an unknown id.
    const Entry* find(TargetId id) const {
        auto it = entries_.find(id);
        return it == entries_.end() ? nullptr : &it->second;
    }
    TextureId texture(TargetId id) const {
        const Entry* e = find(id);
        return e ? e->texture : 0;
    }
    // The target that owns `texture`, 0 for none.
    TargetId owner(TextureId texture) const {
        for (const auto& entry : entries_)
            if (entry.second.texture == texture) return entry.first;
        return 0;
    }
    void remove(TargetId id) { entries_.erase(id); }
    const std::map<TargetId, Entry>& entries() const { return entries_; }

    // 0 while draws go to the screen.
    TargetId current() const { return current_; }
    void begin(TargetId id) { current_ = id; }
    void end() { current_ = 0; }

private:
    std::map<TargetId, Entry> entries_;
    TargetId current_ = 0;
};

}  // namespace pf

/*
 * Numbers the part types from 0, atomically, so none share a slot.
 */
#include "session/parts.h"

#include <atomic>

std::size_t Parts::next_id() {
    static std::atomic<std::size_t> count{0};
    return count++;
}

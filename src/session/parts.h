// The Session's slots for the subsystems' own state ("parts"): one typed slot
// per part type, made on first use.  The Session holds them without knowing
// a single subsystem; each subsystem reaches its part through an accessor in
// its own header (`tables_part(s)`, `records_part(s)`, ...).
#pragma once
#include <cstddef>
#include <memory>
#include <vector>

class Parts {
public:
    Parts() = default;
    Parts(const Parts& other) { copy_from(other); }
    Parts& operator=(const Parts& other) {
        if (this != &other) {
            Parts copy(other);
            slots_.swap(copy.slots_);
        }
        return *this;
    }
    Parts(Parts&&) noexcept = default;
    Parts& operator=(Parts&&) noexcept = default;
    ~Parts() = default;

    // The part of type T, default-made the first time it is asked for (a
    // part not yet made and a part as made are the same state, so a const
    // Session may make it too).
    template <class T>
    T& get() const {
        const std::size_t i = id_of<T>();
        if (i >= slots_.size()) slots_.resize(i + 1);
        Slot& slot = slots_[i];
        if (!slot.value) slot = make_slot<T>(nullptr);
        return *static_cast<T*>(slot.value.get());
    }

private:
    struct Slot {
        std::unique_ptr<void, void (*)(void*)> value{nullptr, [](void*) {}};
        Slot (*copy)(const void*) = nullptr;
    };

    template <class T>
    static Slot make_slot(const void* from) {
        Slot slot;
        T* made = from ? new T(*static_cast<const T*>(from)) : new T();
        slot.value = std::unique_ptr<void, void (*)(void*)>(made, [](void* p) { delete static_cast<T*>(p); });
        slot.copy = [](const void* p) { return make_slot<T>(p); };
        return slot;
    }

    static std::size_t next_id();
    template <class T>
    static std::size_t id_of() {
        static const std::size_t id = next_id();
        return id;
    }

    void copy_from(const Parts& other) {
        slots_.resize(other.slots_.size());
        for (std::size_t i = 0; i < other.slots_.size(); ++i)
            if (other.slots_[i].value) slots_[i] = other.slots_[i].copy(other.slots_[i].value.get());
    }

    mutable std::vector<Slot> slots_;
};

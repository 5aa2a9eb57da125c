#pragma once

#include <cassert>
#include <memory>
#include <utility>
#include <vector>

#include "platform/Instance.h"

namespace deepdeck {

/// The objects of one scene, owned in one list: made in the order of add(), destroyed in the
/// reverse order. While it lives, an object of a type with a `static T* instance` is that
/// instance (platform::Instance), set once it is built and cleared before it is destroyed; so a
/// controller's constructor and destructor may use the controllers made before it, never those
/// made after it.
class Controllers {
public:
    Controllers() = default;
    ~Controllers() { clear(); }
    Controllers(const Controllers&) = delete;
    Controllers& operator=(const Controllers&) = delete;

    /// Makes a T from the arguments and appends it; the reference lives until clear().
    template <typename T, typename... Args>
    T& add(Args&&... args) {
        auto entry = std::make_unique<Entry<T>>(std::forward<Args>(args)...);
        T& object = entry->object;
        entries_.push_back(std::move(entry));
        return object;
    }

    /// Takes the objects off their types' `instance` (suspend) and puts them back (resume), so that
    /// another scene can live meanwhile (a replay watched over the game). A scene is destroyed only
    /// while it holds its instances; resume() asserts that no other scene holds them.
    void setRegistered(bool registered) {
        for (auto& entry : entries_) {
            entry->setRegistered(registered);
        }
    }

    /// Destroys every object, the last made first.
    void clear() {
        while (!entries_.empty()) {
            entries_.pop_back();
        }
    }

private:
    struct Slot {
        virtual ~Slot() = default;
        virtual void setRegistered(bool registered) = 0;
    };
    // What an object of a type without `instance` is held with: nothing.
    struct Unregistered {
        template <typename T>
        explicit Unregistered(T&) {}
    };
    template <typename T>
    struct RegistrationOf {
        using type = Unregistered;
    };
    template <platform::HasInstance T>
    struct RegistrationOf<T> {
        using type = platform::Instance<T>;
    };
    // The registration comes after the object, so it is made after it and destroyed before it.
    template <typename T>
    struct Entry final : Slot {
        template <typename... Args>
        explicit Entry(Args&&... args) : object(std::forward<Args>(args)...) {}
        void setRegistered(bool registered) override {
            if constexpr (platform::HasInstance<T>) {
                assert(T::instance == (registered ? nullptr : &object));
                T::instance = registered ? &object : nullptr;
            }
        }
        T object;
        typename RegistrationOf<T>::type registration{object};
    };

    std::vector<std::unique_ptr<Slot>> entries_;
};

}  // namespace deepdeck

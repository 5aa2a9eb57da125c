#pragma once

#include <cassert>
#include <concepts>

namespace deepdeck::platform {

/// A type of which a scene holds at most one object at a time, reachable by the others through its
/// `static T* instance`.
template <typename T>
concept HasInstance = requires {
    { T::instance } -> std::same_as<T*&>;
};

/// Makes one object its type's `instance` for as long as this lives, and clears it after. Whoever
/// owns the object holds this beside it (the scene for its controllers, a test for the few it
/// builds alone), declared after it, so the instance is set once the object is built and cleared
/// before it is destroyed. A second live one of the same type is a bug (two scenes at once, an
/// object registered twice) and asserts.
template <HasInstance T>
class Instance {
public:
    explicit Instance(T& object) : object_(object) {
        assert(T::instance == nullptr && "a second live object of a type that has one instance");
        T::instance = &object;
    }
    ~Instance() {
        assert(T::instance == &object_);
        if (T::instance == &object_) {
            T::instance = nullptr;
        }
    }
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

private:
    T& object_;
};

/// The live instance of T, for code that runs only inside a scene, which creates every controller
/// before any of them runs: there is always one, and its absence asserts. Code that also runs in
/// the partial scenes of tests (a hero on its own) tests `T::instance` instead.
template <HasInstance T>
T& instanceOf() {
    assert(T::instance != nullptr && "no live instance: the scene creates every controller first");
    return *T::instance;
}

}  // namespace deepdeck::platform

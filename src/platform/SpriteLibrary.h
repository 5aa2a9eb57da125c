#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Log.h"
#include "platform/Math.h"

namespace deepdeck::platform {

/// What the manifest says about one resource path: which icon of the art set draws it, and its tint.
struct SpriteArt {
    std::string path;
    std::string icon;
    Color tint;
};

/// A packaged sprite, known by its resource path. Cheap to copy; an empty sprite draws nothing.
class Sprite {
public:
    Sprite() = default;
    explicit Sprite(const SpriteArt* art) : art_(art) {}

    bool empty() const { return art_ == nullptr; }
    /// The resource path, or the empty text for an empty sprite.
    const std::string& path() const;
    /// The manifest entry, or null for an empty sprite. Lives as long as the library.
    const SpriteArt* art() const { return art_; }

    friend bool operator==(const Sprite& a, const Sprite& b) { return a.art_ == b.art_; }

private:
    const SpriteArt* art_ = nullptr;
};

/// The sprite library: every resource path the game asks for, backed by the manifest in assets/.
class SpriteLibrary {
public:
    explicit SpriteLibrary(Log& log) : log_(log) {}

    /// Reads a manifest file ({"sprites": {"path": {"icon": "...", "tint": [r,g,b,a]}}}).
    /// On failure returns false, fills error with one line naming the file and the fault, and keeps
    /// what was loaded before.
    bool loadManifest(const std::string& file, std::string& error);
    /// Adds or replaces one entry (tests, and the manifest loader).
    void add(std::string path, std::string icon, Color tint = Color::white());

    /// The sprite at a resource path. An unknown path is logged once and gives an empty sprite.
    Sprite sprite(std::string_view path) const;
    bool contains(std::string_view path) const { return entries_.find(path) != entries_.end(); }
    /// Every path of the manifest, sorted.
    std::vector<std::string> paths() const;

private:
    Log& log_;
    // A node-based map keeps SpriteArt addresses stable for the Sprite handles that point at them.
    std::map<std::string, SpriteArt, std::less<>> entries_;
};

}  // namespace deepdeck::platform

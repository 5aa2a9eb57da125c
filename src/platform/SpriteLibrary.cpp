/*
 * Turns a JSON manifest into a table of sprite art and hands out light handles that point into it.
 * Loading checks the whole document into a temporary map first, then passes each entry to the same
 * insertion routine that direct callers use. Lookups return a handle to the stored entry, or an
 * empty handle after a warning logged once per path.
 */
#include "platform/SpriteLibrary.h"

#include <nlohmann/json.hpp>

#include "platform/FileContents.h"

namespace deepdeck::platform {

const std::string& Sprite::path() const {
    // Static, because the function returns a reference that must outlive the call.
    static const std::string none;
    return art_ ? art_->path : none;
}

bool SpriteLibrary::loadManifest(const std::string& file, std::string& error) {
    std::string why;
    const std::optional<std::string> text = readFile(file, why);
    if (!text) {
        error = "cannot read the sprite manifest " + file + ": " + why;
        return false;
    }
    // With exceptions off, a syntax error yields a discarded value, which the next check turns
    // into a message.
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        error = "the sprite manifest " + file + " is not valid JSON";
        return false;
    }
    if (!doc.is_object() || !doc.contains("sprites") || !doc["sprites"].is_object()) {
        error = "the sprite manifest " + file + " has no \"sprites\" object";
        return false;
    }
    // Filled completely before entries_ is touched, so a fault in a late entry leaves the library
    // as it was.
    std::map<std::string, SpriteArt, std::less<>> loaded;
    for (const auto& [path, entry] : doc["sprites"].items()) {
        if (!entry.is_object() || !entry.contains("icon") || !entry["icon"].is_string()) {
            error = "the sprite manifest " + file + ": \"" + path + "\" needs an \"icon\" text";
            return false;
        }
        Color tint = Color::white();
        if (entry.contains("tint")) {
            const auto& t = entry["tint"];
            bool ok = t.is_array() && t.size() == 4;
            // A wrong shape leaves ok false, so the loop never indexes t; the first bad component
            // also ends it.
            for (std::size_t i = 0; ok && i < 4; ++i) {
                ok = t[i].is_number_integer() && t[i].get<int>() >= 0 && t[i].get<int>() <= 255;
            }
            if (!ok) {
                error = "the sprite manifest " + file + ": \"" + path +
                        "\" has a tint that is not four bytes [r, g, b, a]";
                return false;
            }
            tint = {static_cast<std::uint8_t>(t[0].get<int>()), static_cast<std::uint8_t>(t[1].get<int>()),
                    static_cast<std::uint8_t>(t[2].get<int>()), static_cast<std::uint8_t>(t[3].get<int>())};
        }
        loaded[path] = SpriteArt{path, entry["icon"].get<std::string>(), tint};
    }
    // Merges instead of replacing the map: paths absent from this manifest stay, and handles
    // already given out remain valid.
    for (auto& [path, art] : loaded) {
        add(path, std::move(art.icon), art.tint);
    }
    return true;
}

void SpriteLibrary::add(std::string path, std::string icon, Color tint) {
    auto it = entries_.find(path);
    if (it != entries_.end()) {
        // Overwritten in place, so existing Sprite handles keep their address and show the new
        // art.
        it->second.icon = std::move(icon);
        it->second.tint = tint;
        return;
    }
    // A separate copy for the key, since path itself is moved into the SpriteArt.
    std::string key = path;
    entries_.emplace(std::move(key), SpriteArt{std::move(path), std::move(icon), tint});
}

Sprite SpriteLibrary::sprite(std::string_view path) const {
    auto it = entries_.find(path);
    if (it == entries_.end()) {
        log_.once(std::string("sprite:") + std::string(path), Log::Level::warning,
                  "no sprite \"" + std::string(path) + "\" in the sprite manifest; drawing nothing there");
        return Sprite();
    }
    return Sprite(&it->second);
}

std::vector<std::string> SpriteLibrary::paths() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& [path, art] : entries_) {
        out.push_back(path);
    }
    return out;
}

}  // namespace deepdeck::platform

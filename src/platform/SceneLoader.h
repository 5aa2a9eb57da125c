#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Animation.h"
#include "platform/Node.h"

namespace deepdeck::platform {

class SpriteLibrary;

/// A loaded scene file: the tree and the layout size it was drawn for.
struct LoadedScene {
    std::unique_ptr<Node> root;
    Vec2 layout = kReferenceLayout;
    AnimationSet animations;
};

/// Reads scene files. The format, by example:
///
///     {"layout": [720, 1280],
///      "root": {"kind": "panel", "name": "Canvas", "size": [720, 1280], "children": [
///        {"kind": "button", "name": "NewGameBtn", "pos": [0, -200], "size": [400, 100], "children": [
///          {"kind": "text", "name": "Text", "text": "New Game", "color": "#202020", "fontSize": 40}]},
///        {"kind": "slider", "name": "BgmSlider", "min": 0, "max": 1, "value": 1, "shown": false}]}}
///
/// The top level holds "layout" [w, h] (default [720, 1280]; the root sits at its centre), "root"
/// and "animation", what animators look like:
///
///     "animation": {
///       "clips": {"FlipCard": {"seconds": 0.45,
///                              "scaleX": {"keys": [[0, 1, "sineIn"], [0.5, 0, "sineOut"], [1, 1]],
///                                         "min": 0.02},
///                              "cover": {"until": 0.5, "node": {...a node...}}}},
///       "bools": {"showBanner": {"alpha": [0, 1]}}}
///
/// A clip runs for "seconds"; its "scaleX" keys are [fraction of the clip, value, ease] (ease
/// "linear" by default, "sineIn" or "sineOut"), in ascending fractions; its "cover" is a node
/// tree drawn in the playing node's place until the fraction "until". A bool names the alpha its
/// node takes while the parameter is [false, true].
/// Every node: "name" (required, unique among its siblings, no "/"), "kind" (default "panel"),
/// "pos" [x, y] or [x, y, z], "size" [w, h], "rot" (degrees), "shown" (default true), "template",
/// "anchor" ("top", "bottom" or "fill": the edge it follows on a taller screen, Scene::setStretch()),
/// "animator" {"enabled", "bools": {name: bool}} and "children". Per kind: text "text", "color",
/// "fontSize", "align" ("left", "center", "right"), "wrap"; image "sprite" (a resource path or null),
/// "color"; button "interactable"; slider "min", "max", "value"; grid "cell" [w, h], "spacing"
/// [x, y] or one number, "columns". A colour is [r, g, b], [r, g, b, a] (bytes) or "#rrggbb" /
/// "#rrggbbaa". A field the node's kind does not have is an error, so a misspelt one never passes
/// silently.
class SceneLoader {
public:
    /// A loader that resolves "sprite" paths through this library.
    explicit SceneLoader(const SpriteLibrary& sprites) : sprites_(sprites) {}

    /// Reads and parses a scene file; nullopt and one line naming the file (and the node, when the
    /// fault is in one) on any fault. Unknown sprite paths are not faults: the sprite library logs
    /// them once and the image gets an empty sprite.
    std::optional<LoadedScene> loadFile(const std::string& file, std::string& error) const;
    /// As loadFile(), from text; source names it in messages.
    std::optional<LoadedScene> parse(std::string_view text, const std::string& source,
                                     std::string& error) const;

private:
    const SpriteLibrary& sprites_;
};

}  // namespace deepdeck::platform

#include "platform/SceneLoader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <set>
#include <span>

#include <nlohmann/json.hpp>

#include "platform/Animator.h"
#include "platform/ButtonNode.h"
#include "platform/FileContents.h"
#include "platform/GridNode.h"
#include "platform/ImageNode.h"
#include "platform/SliderNode.h"
#include "platform/SpriteLibrary.h"
#include "platform/TextNode.h"

namespace deepdeck::platform {

namespace {

using nlohmann::json;

// A fault in the file: where it is ("node \"A/B\"", "the root node") and what is wrong. Thrown
// inside the loader only; parse() turns it into the error line.
struct Fault {
    std::string where;
    std::string what;
};

// The limit holds for the absolute value and includes both ends. The message in real() spells the
// number out, so the two must change together.
constexpr double kLargestNumber = 1e6;
// Far beyond any layout; it keeps a malformed file from exhausting the stack.
constexpr int kDeepestNesting = 64;

using FieldList = std::span<const std::string_view>;

constexpr std::array<std::string_view, 11> kCommonFields = {"kind",     "name",     "pos",   "size",
                                                            "rot",      "shown",    "style", "template",
                                                            "animator", "anchor",   "children"};
constexpr std::array<std::string_view, 6> kTextFields = {"text", "color", "fontSize", "align", "wrap", "outline"};
constexpr std::array<std::string_view, 2> kImageFields = {"sprite", "color"};
constexpr std::array<std::string_view, 1> kButtonFields = {"interactable"};
constexpr std::array<std::string_view, 3> kSliderFields = {"value", "min", "max"};
constexpr std::array<std::string_view, 5> kGridFields = {"cell", "spacing", "columns", "followEnd", "scroll"};

// The fields a kind has beyond the common ones. The spans point at the constant arrays above and
// so stay valid; the return after the switch serves only a value outside the enumeration.
FieldList kindFields(NodeKind kind) {
    switch (kind) {
        case NodeKind::panel:
            return {};
        case NodeKind::text:
            return kTextFields;
        case NodeKind::image:
            return kImageFields;
        case NodeKind::button:
            return kButtonFields;
        case NodeKind::slider:
            return kSliderFields;
        case NodeKind::grid:
            return kGridFields;
    }
    return {};
}

// The kinds are listed by hand, so a new one must be added here to show up in the messages.
std::string kindList() {
    std::string out;
    for (NodeKind k : {NodeKind::panel, NodeKind::text, NodeKind::image, NodeKind::button, NodeKind::slider,
                       NodeKind::grid}) {
        out += out.empty() ? "" : ", ";
        out += kindName(k);
    }
    return out;
}

bool contains(FieldList list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// Parse errors quote the text read so far, line breaks included; the message must stay one line.
std::string oneLine(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, ' ');
    return text;
}

class Builder {
public:
    explicit Builder(const SpriteLibrary& sprites) : sprites_(sprites) {}

    std::unique_ptr<Node> node(const json& j, const std::string& parentPath, std::size_t index, bool isRoot,
                               int depth = 0) {
        const std::string unnamed = isRoot ? "the root node"
                                           : "child " + std::to_string(index + 1) + " of " +
                                                 (parentPath.empty() ? "the root" : "\"" + parentPath + "\"");
        if (depth > kDeepestNesting) {
            throw Fault{unnamed, "nodes nest deeper than " + std::to_string(kDeepestNesting) + " levels"};
        }
        if (!j.is_object()) {
            throw Fault{unnamed, "a node must be an object {\"kind\": ..., \"name\": ...}"};
        }
        auto nameIt = j.find("name");
        if (nameIt == j.end()) {
            throw Fault{unnamed, "a node needs a \"name\""};
        }
        if (!nameIt->is_string() || nameIt->get_ref<const std::string&>().empty()) {
            throw Fault{unnamed, "\"name\" must be a non-empty text"};
        }
        const std::string& name = nameIt->get_ref<const std::string&>();
        if (name.find('/') != std::string::npos) {
            throw Fault{unnamed, "the name \"" + name + "\" has a \"/\", which separates names in paths"};
        }
        // The root's own name is not part of paths.
        const std::string path = isRoot ? "" : (parentPath.empty() ? name : parentPath + "/" + name);
        const std::string self = isRoot ? "the root node \"" + name + "\"" : "node \"" + path + "\"";
        where_ = self;

        NodeKind kind = NodeKind::panel;
        if (auto it = j.find("kind"); it != j.end()) {
            if (!it->is_string()) {
                fail("\"kind\" must be a text, one of " + kindList());
            }
            auto parsed = parseKind(it->get_ref<const std::string&>());
            if (!parsed) {
                fail("unknown kind \"" + it->get<std::string>() + "\"; the kinds are " + kindList());
            }
            kind = *parsed;
        }
        for (const auto& [key, value] : j.items()) {
            if (!contains(kCommonFields, key) && !contains(kindFields(kind), key)) {
                std::string known;
                for (FieldList list : {FieldList(kCommonFields), kindFields(kind)}) {
                    for (auto f : list) {
                        known += (known.empty() ? "\"" : ", \"") + std::string(f) + "\"";
                    }
                }
                fail((kind == NodeKind::image ? "an " : "a ") + std::string(kindName(kind)) +
                     " has no field \"" + key + "\"; its fields are " + known);
            }
        }

        std::unique_ptr<Node> node = make(kind, name);
        if (auto it = j.find("pos"); it != j.end()) {
            node->setPosition(position(*it));
        }
        if (auto it = j.find("size"); it != j.end()) {
            node->setSize(pair(*it, "size", 0, false));
        }
        if (auto it = j.find("rot"); it != j.end()) {
            node->setRotation(real(*it, "rot"));
        }
        if (auto it = j.find("shown"); it != j.end()) {
            node->setShown(boolean(*it, "shown"));
        }
        if (auto it = j.find("template"); it != j.end()) {
            node->setTemplate(boolean(*it, "template"));
        }
        if (auto it = j.find("anchor"); it != j.end()) {
            const std::string_view anchor = it->is_string() ? std::string_view(it->get_ref<const std::string&>()) : "";
            if (anchor == "top") {
                node->setAnchor(Anchor::top);
            } else if (anchor == "bottom") {
                node->setAnchor(Anchor::bottom);
            } else if (anchor == "fill") {
                node->setAnchor(Anchor::fill);
            } else {
                fail("\"anchor\" must be \"top\", \"bottom\" or \"fill\"");
            }
        }
        if (auto it = j.find("animator"); it != j.end()) {
            animator(*it, node->addAnimator());
        }
        if (auto it = j.find("style"); it != j.end()) {
            node->setStyle(style(*it));
        }
        fill(j, *node);

        if (auto it = j.find("children"); it != j.end()) {
            if (!it->is_array()) {
                fail("\"children\" must be an array of nodes");
            }
            std::set<std::string, std::less<>> names;
            for (std::size_t i = 0; i < it->size(); ++i) {
                std::unique_ptr<Node> child = this->node((*it)[i], path, i, false, depth + 1);
                if (!names.insert(child->name()).second) {
                    where_ = "node \"" + (path.empty() ? child->name() : path + "/" + child->name()) + "\"";
                    fail("an earlier sibling has the same name; paths need sibling names to differ");
                }
                node->addChild(std::move(child));
            }
            where_ = self;
        }
        return node;
    }

    // Reads two numbers that must both pass the same lower bound. With a minimum of 0, [0, 5]
    // passes when strictlyAbove is false and fails when it is true. It is public because parse()
    // reads the layout through it.
    Vec2 pair(const json& j, const char* field, float minimum, bool strictlyAbove) {
        if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) {
            fail(std::string("\"") + field + "\" must be two numbers [x, y]");
        }
        const Vec2 v{real(j[0], field), real(j[1], field)};
        const bool ok = strictlyAbove ? (v.x > minimum && v.y > minimum) : (v.x >= minimum && v.y >= minimum);
        if (!ok) {
            // The cast drops any fraction, so the message is exact only for a whole minimum; the
            // callers here all pass 0.
            fail(std::string("\"") + field + "\" must be " + (strictlyAbove ? "above " : "at least ") +
                 std::to_string(static_cast<int>(minimum)) + " in both directions");
        }
        return v;
    }

private:
    // Being marked as never returning, it lets callers go on to use a value they have just
    // checked, with no else branch.
    [[noreturn]] void fail(std::string what) const { throw Fault{where_, std::move(what)}; }

    // Only the name is set here; node() and fill() apply the rest. The last return serves a value
    // outside the enumeration.
    static std::unique_ptr<Node> make(NodeKind kind, const std::string& name) {
        switch (kind) {
            case NodeKind::panel:
                return std::make_unique<Node>(name);
            case NodeKind::text:
                return std::make_unique<TextNode>(name);
            case NodeKind::image:
                return std::make_unique<ImageNode>(name);
            case NodeKind::button:
                return std::make_unique<ButtonNode>(name);
            case NodeKind::slider:
                return std::make_unique<SliderNode>(name);
            case NodeKind::grid:
                return std::make_unique<GridNode>(name);
        }
        return std::make_unique<Node>(name);
    }

    void fill(const json& j, Node& node) {
        if (auto* text = dynamic_cast<TextNode*>(&node)) {
            if (auto it = j.find("text"); it != j.end()) {
                if (!it->is_string()) {
                    fail("\"text\" must be a text");
                }
                text->setText(it->get<std::string>());
            }
            if (auto it = j.find("color"); it != j.end()) {
                text->setColor(color(*it));
            }
            if (auto it = j.find("fontSize"); it != j.end()) {
                const float size = real(*it, "fontSize");
                if (size <= 0) {
                    fail("\"fontSize\" must be above 0");
                }
                text->setFontSize(size);
            }
            if (auto it = j.find("align"); it != j.end()) {
                auto align = it->is_string() ? parseAlign(it->get_ref<const std::string&>()) : std::nullopt;
                if (!align) {
                    fail("\"align\" must be \"left\", \"center\" or \"right\"");
                }
                text->setAlign(*align);
            }
            if (auto it = j.find("wrap"); it != j.end()) {
                text->setWrap(boolean(*it, "wrap"));
            }
            if (auto it = j.find("outline"); it != j.end()) {
                text->setOutline(color(*it));
            }
        } else if (auto* image = dynamic_cast<ImageNode*>(&node)) {
            if (auto it = j.find("sprite"); it != j.end()) {
                if (it->is_string()) {
                    image->setSprite(sprites_.sprite(it->get_ref<const std::string&>()));
                } else if (!it->is_null()) {
                    fail("\"sprite\" must be a resource path or null");
                }
            }
            if (auto it = j.find("color"); it != j.end()) {
                image->setColor(color(*it));
            }
        } else if (auto* button = dynamic_cast<ButtonNode*>(&node)) {
            if (auto it = j.find("interactable"); it != j.end()) {
                button->setInteractable(boolean(*it, "interactable"));
            }
        } else if (auto* slider = dynamic_cast<SliderNode*>(&node)) {
            const float min = j.contains("min") ? real(j["min"], "min") : 0.0f;
            const float max = j.contains("max") ? real(j["max"], "max") : 1.0f;
            if (min > max) {
                fail("\"min\" is above \"max\"");
            }
            const float value = j.contains("value") ? real(j["value"], "value") : min;
            if (value < min || value > max) {
                fail("\"value\" lies outside min..max");
            }
            slider->setRange(min, max);
            slider->setValueWithoutNotify(value);
        } else if (auto* grid = dynamic_cast<GridNode*>(&node)) {
            if (auto it = j.find("cell"); it != j.end()) {
                grid->setCellSize(pair(*it, "cell", 0, true));
            }
            if (auto it = j.find("spacing"); it != j.end()) {
                if (it->is_number()) {
                    const float s = real(*it, "spacing");
                    if (s < 0) {
                        fail("\"spacing\" must be at least 0");
                    }
                    grid->setSpacing({s, s});
                } else {
                    grid->setSpacing(pair(*it, "spacing", 0, false));
                }
            }
            if (auto it = j.find("columns"); it != j.end()) {
                if (!it->is_number_integer() || it->get<long long>() < 1 || it->get<long long>() > 1000) {
                    fail("\"columns\" must be a whole number from 1");
                }
                grid->setColumns(it->get<int>());
            }
            if (auto it = j.find("followEnd"); it != j.end()) {
                grid->setFollowEnd(boolean(*it, "followEnd"));
            }
            if (auto it = j.find("scroll"); it != j.end()) {
                grid->setScrollable(boolean(*it, "scroll"));
            }
        }
    }

    // The third number is optional, so [40, 25] gives (40, 25, 0).
    Vec3 position(const json& j) {
        const bool ok = j.is_array() && (j.size() == 2 || j.size() == 3) &&
                        std::all_of(j.begin(), j.end(), [](const json& v) { return v.is_number(); });
        if (!ok) {
            fail("\"pos\" must be [x, y] or [x, y, z] numbers");
        }
        return {real(j[0], "pos"), real(j[1], "pos"), j.size() == 3 ? real(j[2], "pos") : 0.0f};
    }

    // Every number goes through here: a float cannot hold what JSON can, and the layout needs nothing
    // near that big.
    float real(const json& j, const char* field) {
        if (!j.is_number()) {
            fail(std::string("\"") + field + "\" must be a number");
        }
        const double v = j.get<double>();
        // Written as a negated comparison so that a value that is not a number would fail it too.
        if (!(std::fabs(v) <= kLargestNumber)) {
            fail(std::string("\"") + field + "\" is out of range: at most 1000000 either way");
        }
        // Narrowing rounds to the nearest float. Near the limit floats lie 1/16 apart, while whole
        // numbers in the range stay exact.
        return static_cast<float>(v);
    }

    // Only true and false pass; 0, 1 and quoted words are refused.
    bool boolean(const json& j, const char* field) {
        if (!j.is_boolean()) {
            fail(std::string("\"") + field + "\" must be true or false");
        }
        return j.get<bool>();
    }

    // Reads either form of colour into four bytes. They start at 255, so a colour given without
    // alpha is opaque.
    Color color(const json& j) {
        const std::string bad =
            "\"color\" must be [r, g, b], [r, g, b, a] (0..255) or \"#rrggbb\" / \"#rrggbbaa\"";
        std::uint8_t bytes[4] = {255, 255, 255, 255};
        if (j.is_array()) {
            if (j.size() != 3 && j.size() != 4) {
                fail(bad);
            }
            for (std::size_t i = 0; i < j.size(); ++i) {
                // The range is tested on the wide integer before the cast to a byte, which would
                // otherwise wrap 256 round to 0.
                if (!j[i].is_number_integer() || j[i].get<long long>() < 0 || j[i].get<long long>() > 255) {
                    fail(bad);
                }
                bytes[i] = static_cast<std::uint8_t>(j[i].get<int>());
            }
        } else if (j.is_string()) {
            const std::string& s = j.get_ref<const std::string&>();
            // The length is tested first, so s[0] exists. The cast matters because isxdigit() is
            // undefined for the negative values that a plain char can hold.
            const bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                            std::all_of(s.begin() + 1, s.end(),
                                        [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
            if (!ok) {
                fail(bad);
            }
            // Takes two digits at a time after the "#". For "#ff8000" the pairs start at 1, 3 and
            // 5 and give 255, 128 and 0; then 7 is not below the size of 7, and alpha keeps its
            // 255. With nine characters the fourth pair replaces it. The digits are already
            // checked, so stoi() does not throw.
            for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
                bytes[i] = static_cast<std::uint8_t>(std::stoi(s.substr(1 + i * 2, 2), nullptr, 16));
            }
        } else {
            fail(bad);
        }
        return {bytes[0], bytes[1], bytes[2], bytes[3]};
    }

    // Starts from the defaults of NodeStyle and overwrites what the file names. The final else
    // refuses unknown keys, so a new style field needs a branch of its own here.
    NodeStyle style(const json& j) {
        if (!j.is_object()) {
            fail("\"style\" must be an object {\"fill\", \"border\", \"borderWidth\", \"radius\", \"shadow\"}");
        }
        NodeStyle out;
        for (const auto& [key, value] : j.items()) {
            if (key == "fill") {
                out.fill = color(value);
            } else if (key == "border") {
                out.border = color(value);
            } else if (key == "borderWidth" || key == "radius") {
                const float v = real(value, key == "radius" ? "style.radius" : "style.borderWidth");
                if (v < 0) {
                    fail("\"style." + key + "\" must be at least 0");
                }
                (key == "radius" ? out.radius : out.borderWidth) = v;
            } else if (key == "shadow") {
                out.shadow = boolean(value, "style.shadow");
            } else if (key == "clip") {
                out.clip = boolean(value, "style.clip");
            } else {
                fail("a style has no field \"" + key + "\" (its fields: \"fill\", \"border\", \"borderWidth\", " +
                     "\"radius\", \"shadow\", \"clip\")");
            }
        }
        return out;
    }

    // Sets up an animator its node already owns. The JSON library keeps object keys sorted, so
    // "bools" is applied before "enabled" whatever their order in the file.
    void animator(const json& j, Animator& animator) {
        if (!j.is_object()) {
            fail("\"animator\" must be an object {\"enabled\": ..., \"bools\": {...}}");
        }
        for (const auto& [key, value] : j.items()) {
            if (key == "enabled") {
                animator.setEnabled(boolean(value, "animator.enabled"));
            } else if (key == "bools") {
                if (!value.is_object()) {
                    fail("\"animator.bools\" must be an object of parameter names to true or false");
                }
                for (const auto& [param, flag] : value.items()) {
                    animator.setBool(param, boolean(flag, "animator.bools"));
                }
            } else {
                fail("an animator has no field \"" + key + "\" (its fields: \"enabled\", \"bools\")");
            }
        }
    }

public:
    // Reads the optional animation section into a set that parse() hands over with the tree. Both
    // parts may be left out, and an empty object gives an empty set.
    AnimationSet animations(const json& j) {
        where_ = "the animations";
        if (!j.is_object()) {
            fail("\"animation\" must be an object {\"clips\": {...}, \"bools\": {...}}");
        }
        AnimationSet out;
        for (const auto& [key, value] : j.items()) {
            if (key == "clips") {
                if (!value.is_object()) {
                    fail("\"animation.clips\" must be an object of clip names to clips");
                }
                for (const auto& [name, clip] : value.items()) {
                    out.addClip(name, this->clip(clip, name));
                    // clip() leaves where_ at the clip it read, so the place is set back before
                    // the next key.
                    where_ = "the animations";
                }
            } else if (key == "bools") {
                if (!value.is_object()) {
                    fail("\"animation.bools\" must be an object of parameter names to {\"alpha\": [off, on]}");
                }
                for (const auto& [name, binding] : value.items()) {
                    where_ = "the animation parameter \"" + name + "\"";
                    // A size of one together with the key's presence rules out every other field.
                    const bool ok = binding.is_object() && binding.size() == 1 && binding.contains("alpha");
                    if (!ok) {
                        fail("a parameter must be {\"alpha\": [while false, while true]}");
                    }
                    const Vec2 alpha = pair(binding["alpha"], "alpha", 0, false);
                    // pair() has already refused negative numbers, so this completes the range
                    // 0..1. The first number applies while the parameter is false and the second
                    // while it is true: [0.5, 1] means half alpha when it is off.
                    if (alpha.x > 1 || alpha.y > 1) {
                        fail("\"alpha\" must lie within 0..1");
                    }
                    out.addBinding(name, BoolBinding{alpha.x, alpha.y});
                }
            } else {
                fail("has no field \"" + key + "\" (its fields: \"clips\", \"bools\")");
            }
        }
        return out;
    }

private:
    // Reads one clip. "seconds" is required, while "scaleX" and "cover" may be left out.
    AnimationClip clip(const json& j, const std::string& name) {
        where_ = "the animation \"" + name + "\"";
        if (!j.is_object()) {
            fail("a clip must be an object {\"seconds\", \"scaleX\", \"cover\"}");
        }
        AnimationClip out;
        for (const auto& [key, value] : j.items()) {
            if (key == "seconds") {
                out.seconds = real(value, "seconds");
                if (out.seconds <= 0) {
                    fail("\"seconds\" must be above 0");
                }
            } else if (key == "scaleX") {
                out.scaleX = track(value, "scaleX");
            } else if (key == "cover") {
                // Both keys present and a size of two means exactly these two fields.
                if (!value.is_object() || !value.contains("until") || !value.contains("node") || value.size() != 2) {
                    fail("\"cover\" must be {\"until\": fraction, \"node\": {...}}");
                }
                out.coverUntil = real(value["until"], "cover.until");
                // The cover is read as a root of its own, so its paths and its depth count start
                // afresh at the cover. node() moves where_ to the nodes it reads, hence the saved
                // copy, which lets a later fault name the clip again.
                const std::string self = where_;
                out.cover = node(value["node"], "", 0, true);
                where_ = self;
            } else {
                fail("a clip has no field \"" + key + "\" (its fields: \"seconds\", \"scaleX\", \"cover\")");
            }
        }
        // A "seconds" in the file was checked as it was read, so only the value a clip starts with
        // can fail here.
        if (out.seconds <= 0) {
            fail("a clip needs \"seconds\"");
        }
        return out;
    }

    // Reads a curve of keys with optional limits. The keys are checked for presence up front and
    // read last, after the loop has refused any field other than "keys", "min" and "max".
    AnimationTrack track(const json& j, const char* field) {
        const std::string bad = std::string("\"") + field +
                                "\" must be {\"keys\": [[at, value, ease], ...], \"min\", \"max\"} with at least one key";
        if (!j.is_object() || !j.contains("keys") || !j["keys"].is_array() || j["keys"].empty()) {
            fail(bad);
        }
        AnimationTrack out;
        for (const auto& [key, value] : j.items()) {
            if (key == "min") {
                out.min = real(value, "min");
            } else if (key == "max") {
                out.max = real(value, "max");
            } else if (key != "keys") {
                fail(bad);
            }
        }
        for (const json& k : j["keys"]) {
            // The size test comes before the elements are touched, and k[2] is looked at only when
            // there are three.
            const bool ok = k.is_array() && (k.size() == 2 || k.size() == 3) && k[0].is_number() && k[1].is_number() &&
                            (k.size() == 2 || k[2].is_string());
            if (!ok) {
                fail(bad);
            }
            // The ease is linear unless a third element says otherwise, so [0.5, 1] is the value 1
            // at time 0.5 with a linear ease.
            AnimationKey key{real(k[0], "at"), real(k[1], "value"), Ease::linear};
            if (k.size() == 3) {
                const std::string& ease = k[2].get_ref<const std::string&>();
                if (ease == "sineIn") {
                    key.ease = Ease::sineIn;
                } else if (ease == "sineOut") {
                    key.ease = Ease::sineOut;
                } else if (ease != "linear") {
                    fail("unknown ease \"" + ease + "\"; the eases are linear, sineIn, sineOut");
                }
            }
            // Times must rise strictly: 0, 0.5, 0.5 fails at the third key. They are compared as
            // floats, so two times too close for a float to tell apart count as equal and are
            // refused.
            if (!out.keys.empty() && key.at <= out.keys.back().at) {
                fail(std::string("the keys of \"") + field + "\" must go up in time");
            }
            out.keys.push_back(key);
        }
        return out;
    }

    const SpriteLibrary& sprites_;
    // The place fail() reports. node(), animations() and clip() set it as they move through the
    // document; it is empty until the first of them does.
    std::string where_;
};

}  // namespace

std::optional<LoadedScene> SceneLoader::loadFile(const std::string& file, std::string& error) const {
    // Read whole, not through a stream buffer: copying it a character at a time was a fifth of the
    // scene's load in the browser.
    std::string why;
    const std::optional<std::string> text = readFile(file, why);
    if (!text) {
        error = "cannot read the scene file " + file + ": " + why;
        return std::nullopt;
    }
    return parse(*text, file, error);
}

// Works in two stages, syntax first and content second, each with its own kind of error. The error
// string is written only on failure, and the result is complete or absent, never partial.
std::optional<LoadedScene> SceneLoader::parse(std::string_view text, const std::string& source,
                                              std::string& error) const {
    // Declared outside the try blocks because the second stage reads it, and the Builder holds
    // references into it while it works.
    json doc;
    try {
        doc = json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        std::string what = e.what();
        // Drop the library's "[json.exception.parse_error.101] " tag; keep the line and column.
        if (auto close = what.find("] "); close != std::string::npos) {
            what = what.substr(close + 2);
        }
        error = source + ": not valid JSON: " + oneLine(what);
        return std::nullopt;
    }
    try {
        if (!doc.is_object()) {
            throw Fault{"the top level", "must be an object {\"layout\": [w, h], \"root\": {...}}"};
        }
        // Unknown keys are refused before anything is built, so a misspelt "animation" cannot
        // silently drop the clips.
        for (const auto& [key, value] : doc.items()) {
            if (key != "layout" && key != "root" && key != "animation") {
                throw Fault{"the top level",
                            "has no field \"" + key + "\" (its fields: \"layout\", \"root\", \"animation\")"};
            }
        }
        Builder builder(sprites_);
        LoadedScene out;
        // Without a "layout" the scene keeps the one LoadedScene starts with.
        if (auto it = doc.find("layout"); it != doc.end()) {
            try {
                out.layout = builder.pair(*it, "layout", 0, true);
            } catch (Fault& f) {
                // The Builder has not read a node yet, so the fault arrives with an empty place.
                // It is caught by reference, so the rethrown object carries the place filled in
                // here.
                f.where = "the top level";
                throw;
            }
        }
        auto root = doc.find("root");
        if (root == doc.end()) {
            throw Fault{"the top level", "has no \"root\" node"};
        }
        // Read as a root, with an empty parent path, so the paths below it begin with the names of
        // its children.
        out.root = builder.node(*root, "", 0, true);
        if (auto it = doc.find("animation"); it != doc.end()) {
            out.animations = builder.animations(*it);
        }
        return out;
    } catch (const Fault& f) {
        error = source + ": " + f.where + ": " + f.what;
    } catch (const json::exception& e) {
        // Every access above checks the type first; this keeps a missed case from crossing the loop.
        error = source + ": " + oneLine(e.what());
    }
    // Both handlers end here with the error filled in; the partly filled scene went out of scope
    // with the try block.
    return std::nullopt;
}

}  // namespace deepdeck::platform

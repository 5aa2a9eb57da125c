#include "app/replay/RulesFingerprint.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>

#include <nlohmann/json.hpp>

#include "app/replay/Replay.h"
#include "app/sim/TableJson.h"
#include "platform/AssetFolder.h"
#include "platform/FileContents.h"
#include "platform/Scene.h"

namespace deepdeck {

namespace {

// What a node's looks are made of: none of it moves a press to another node.
constexpr std::array<std::string_view, 7> kLooks = {"text", "color", "fontSize", "align", "wrap", "sprite", "style"};
// Nor do the edges nodes follow on a screen taller than the layout at the layout's own shape: a
// replay recorded on a taller one says so in its stretch items, with stretchAnchors() of its scene.
constexpr std::array<std::string_view, 1> kStretchOnly = {"anchor"};

void dropLooks(nlohmann::json& node) {
    if (node.is_array()) {
        for (auto& child : node) {
            dropLooks(child);
        }
        return;
    }
    if (!node.is_object()) {
        return;
    }
    for (std::string_view field : kLooks) {
        node.erase(std::string(field));
    }
    for (std::string_view field : kStretchOnly) {
        node.erase(std::string(field));
    }
    for (auto& [key, value] : node.items()) {
        dropLooks(value);
    }
}

std::uint64_t fnv1a(std::string_view text, std::uint64_t h = 14695981039346656037ull) {
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace

std::optional<std::string> sceneLayout(std::string_view sceneJson, std::string& error) {
    // The scene loader bounds its nesting; the same file is read here, so the parser's own depth
    // limit is reached only by a file the loader refuses anyway.
    nlohmann::json scene = nlohmann::json::parse(sceneJson, nullptr, false);
    if (scene.is_discarded()) {
        error = "the scene file is not JSON";
        return std::nullopt;
    }
    dropLooks(scene);
    return scene.dump();
}

std::string rulesContentHash(const rules::BalanceTable& table, std::string_view layout) {
    std::string text = sim::tableToJson(table).dump(2);
    text += '\n';  // as deepdeck-sim --dump-table ends it
    text += layout;
    return hexHash(fnv1a(text));
}

std::string rulesFingerprint(int version, std::string_view contentHash) {
    // Readable as it is, and made the same way by the build for --version (tools/rules-fingerprint.cmake).
    // Appended rather than added: GCC 12 warns, falsely, on "r" + std::string (-Wrestrict).
    std::string fingerprint = "r";
    fingerprint += std::to_string(version);
    fingerprint += '-';
    fingerprint += contentHash;
    return fingerprint;
}

std::string rulesFingerprintOf(const std::string& assetsDir, std::string& error) {
    // Every runtime asks (a replay's check and its shown copy each make one): worked out once.
    static std::mutex mutex;
    static std::map<std::string, std::string> known;
    const std::lock_guard lock(mutex);
    if (const auto it = known.find(assetsDir); it != known.end()) {
        return it->second;
    }
    const std::string path = (std::filesystem::path(assetsDir) / platform::assetfile::scene).string();
    std::string why;
    const std::optional<std::string> text = platform::readFile(path, why);
    if (!text) {
        error = "replay: cannot read the scene file " + path + " (" + why + ")";
        return {};
    }
    const std::optional<std::string> layout = sceneLayout(*text, why);
    if (!layout) {
        error = "replay: " + why + " (" + path + ")";
        return {};
    }
    std::string fingerprint = rulesFingerprint(kRulesVersion, rulesContentHash(rules::builtInTable(), *layout));
    known.emplace(assetsDir, fingerprint);
    return fingerprint;
}

std::string stretchAnchors(const platform::Scene& scene) {
    std::string anchors;
    scene.walk([&](const std::string& path, const platform::Node& node) {
        if (node.anchor() != platform::Anchor::none) {
            anchors += path;
            anchors += '=';
            anchors += std::to_string(static_cast<int>(node.anchor()));
            anchors += ';';
        }
    });
    return hexHash(fnv1a(anchors));
}

std::string_view replayFingerprint(std::string_view text) {
    const std::string_view line = text.substr(0, text.find('\n'));
    const std::size_t first = line.find(' ');
    if (line.substr(0, first) != Replay::kMagic || first == std::string_view::npos) {
        return {};
    }
    const std::size_t second = line.find(' ', first + 1);
    if (second == std::string_view::npos) {
        return {};
    }
    // A designer's balance table may follow it.
    const std::size_t end = line.find(' ', second + 1);
    return line.substr(second + 1, end == std::string_view::npos ? std::string_view::npos : end - second - 1);
}

}  // namespace deepdeck

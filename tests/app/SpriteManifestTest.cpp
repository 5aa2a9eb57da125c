#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/GameScene.h"
#include "platform/FileContents.h"
#include "support/TestServices.h"

namespace deepdeck {
namespace {

// An unreadable file gives a null value and malformed text a discarded one. Neither is an object,
// so the caller's assertion fails instead of an exception being thrown.
nlohmann::json readJson(const std::string& path) {
    std::string why;
    const std::optional<std::string> text = platform::readFile(path, why);
    return text ? nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false) : nlohmann::json();
}

TEST(SpriteManifest, EverySpriteTheScenesAskForIsInTheManifest) {
    test::TestServices ts;
    ASSERT_TRUE(ts.manifestError.empty()) << ts.manifestError;
    for (platform::Language language : {platform::Language::english, platform::Language::korean}) {
        GameScene scene(ts.servicesIn(language), test::sceneFile());
        scene.start();
    }
    EXPECT_EQ(ts.logLinesWith("no sprite"), std::vector<std::string>{});
}

// The shipped icon file is the build's pick from the art package: every icon the manifest names,
// and nothing else (the package holds thousands).
TEST(SpriteManifest, TheShippedIconsAreExactlyTheOnesTheManifestNames) {
    const std::string iconsFile = test::assetFile(platform::assetfile::icons);
    if (!std::filesystem::exists(iconsFile)) {
        DEEPDECK_MISSING_BUILT_ASSET(iconsFile << " is missing; the build makes it (tools/pick-icons.py)");
    }
    const nlohmann::json icons = readJson(iconsFile);
    ASSERT_TRUE(icons.is_object() && icons.contains("icons") && icons["icons"].is_object()) << iconsFile;
    const nlohmann::json manifest = readJson(test::assetFile(platform::assetfile::sprites));
    ASSERT_TRUE(manifest.is_object() && manifest.contains("sprites"));
    ASSERT_FALSE(manifest["sprites"].empty());
    std::set<std::string> named;
    for (const auto& [path, entry] : manifest["sprites"].items()) {
        const std::string icon = entry.value("icon", "");
        named.insert(icon);
        EXPECT_TRUE(icons["icons"].contains(icon)) << path << " uses the unknown icon \"" << icon << "\"";
    }
    for (const auto& [name, body] : icons["icons"].items()) {
        EXPECT_TRUE(named.contains(name)) << iconsFile << " holds \"" << name << "\", which no sprite uses";
        EXPECT_TRUE(body.contains("body") && body["body"].is_string()) << name;
    }
}

}  // namespace
}  // namespace deepdeck

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/GameScene.h"
#include "support/TestServices.h"

namespace deepdeck {
namespace {

nlohmann::json readJson(const std::string& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
}

TEST(SpriteManifest, EverySpriteTheScenesAskForIsInTheManifest) {
    test::TestServices ts;
    ASSERT_TRUE(ts.manifestError.empty()) << ts.manifestError;
    for (platform::Language language : {platform::Language::english, platform::Language::korean}) {
        GameScene scene(ts.servicesIn(language));
        scene.start();
    }
    EXPECT_EQ(ts.logLinesWith("no sprite"), std::vector<std::string>{});
}

TEST(SpriteManifest, EveryIconExistsInTheArtSet) {
    const std::string iconsFile = std::string(DEEPDECK_ICONS_DIR) + "/icons.json";
    if (!std::filesystem::exists(iconsFile)) {
        GTEST_SKIP() << iconsFile << " is missing; tools/setup.sh unpacks the art set";
    }
    const nlohmann::json icons = readJson(iconsFile);
    ASSERT_TRUE(icons.is_object() && icons.contains("icons")) << iconsFile;
    const nlohmann::json manifest = readJson(std::string(DEEPDECK_ASSETS_DIR) + "/sprites.json");
    ASSERT_TRUE(manifest.is_object() && manifest.contains("sprites"));
    ASSERT_FALSE(manifest["sprites"].empty());
    for (const auto& [path, entry] : manifest["sprites"].items()) {
        const std::string icon = entry.value("icon", "");
        EXPECT_TRUE(icons["icons"].contains(icon)) << path << " uses the unknown icon \"" << icon << "\"";
    }
}

}  // namespace
}  // namespace deepdeck

#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace deepdeck::platform {

/// The game's data files, by their names inside the asset folder.
namespace assetfile {
inline constexpr std::string_view scene = "scene.json";
inline constexpr std::string_view sprites = "sprites.json";
inline constexpr std::string_view icons = "icons.json";
inline constexpr std::string_view font = "font.ttf";
inline constexpr std::array<std::string_view, 4> all{scene, sprites, icons, font};
/// Read beside the scene file, and not required to find the folder: without it the game still
/// starts (each text shows its name, and the log says why).
inline constexpr std::string_view texts = "texts.json";
/// Read beside the scene file: the scene's set-up (its node paths and the rest, app/SceneSetup.h).
/// Not required to find the folder either: the scene that lacks it names it when it starts.
inline constexpr std::string_view sceneSetup = "scene-setup.json";
}  // namespace assetfile

/// One place the asset folder is looked for, and why it is looked at there (for messages).
struct AssetCandidate {
    std::string folder;
    std::string origin;     ///< "--assets", "DEEPDECK_ASSETS", "beside the program", ...
    bool override = false;  ///< chosen by the player: used or refused, never passed over
};

/// The folder that holds every data file the game reads (the scene, the sprite manifest, the icons
/// and the font), found once at start so that every reader takes its files from the same place.
class AssetFolder {
public:
    /// Where to look, in order: the --assets flag, the DEEPDECK_ASSETS variable, `assets` beside
    /// the program, then the installed data folder, given relative to the program's folder
    /// ("../share/deepdeck"). Empty overrides are ignored; with no program folder only they are left.
    static std::vector<AssetCandidate> candidates(const std::optional<std::string>& flag, const char* variable,
                                                  const std::optional<std::string>& programFolder,
                                                  std::string_view installedRelative);

    /// The first candidate holding every file of assetfile::all. An override that lacks one is an
    /// error, not passed over, so a wrong path never starts the game on other files. On failure:
    /// nullopt and one line naming every folder searched, what it lacks, and the remedy.
    static std::optional<AssetFolder> find(const std::vector<AssetCandidate>& candidates, std::string& error);

    explicit AssetFolder(std::string folder) : folder_(std::move(folder)) {}

    const std::string& folder() const { return folder_; }
    /// The path of one file of the folder.
    std::string file(std::string_view name) const;

private:
    std::string folder_;
};

}  // namespace deepdeck::platform

/*
 * Picks the folder the game's data files are read from. candidates() lists the places in order of
 * preference, and find() takes the first that holds every name in assetfile::all, or else explains
 * the failure in a single message. A folder named by the flag or the variable is binding: if it
 * fails, the search ends there instead of falling back to the defaults.
 */
#include "platform/AssetFolder.h"

#include <filesystem>

namespace deepdeck::platform {

namespace fs = std::filesystem;

namespace {

// "/opt/dd/bin/../share/deepdeck/" reads as "/opt/dd/share/deepdeck" in messages and log lines.
std::string tidy(const std::string& folder) {
    std::error_code ignored;
    fs::path p = fs::absolute(fs::path(folder), ignored).lexically_normal();
    // A trailing slash survives normalization as an empty file name, and parent_path() drops it;
    // "/" stays "/".
    if (p.has_parent_path() && p.filename().empty()) {
        p = p.parent_path();
    }
    return p.string();
}

std::string fileList() {
    std::string out;
    for (std::size_t i = 0; i < assetfile::all.size(); ++i) {
        // Three names join as "a, b and c".
        out += i == 0 ? "" : i + 1 == assetfile::all.size() ? " and " : ", ";
        out += assetfile::all[i];
    }
    return out;
}

// Empty when the folder holds every file; otherwise what is wrong with it, for the message.
std::string fault(const std::string& folder) {
    // With an error code these checks don't throw; a path that can't be examined counts as absent.
    std::error_code ignored;
    if (!fs::is_directory(folder, ignored)) {
        return "no such folder";
    }
    std::string missing;
    for (std::string_view name : assetfile::all) {
        if (!fs::is_regular_file(fs::path(folder) / name, ignored)) {
            missing += missing.empty() ? "" : ", ";
            missing += name;
        }
    }
    return missing.empty() ? "" : "lacks " + missing;
}

}  // namespace

std::vector<AssetCandidate> AssetFolder::candidates(const std::optional<std::string>& flag, const char* variable,
                                                    const std::optional<std::string>& programFolder,
                                                    std::string_view installedRelative) {
    std::vector<AssetCandidate> out;
    // An empty flag or variable counts as not given, so the search goes on to the next source.
    if (flag && !flag->empty()) {
        out.push_back({tidy(*flag), "--assets", true});
    }
    if (variable && *variable) {
        out.push_back({tidy(variable), "DEEPDECK_ASSETS", true});
    }
    if (!programFolder) {
        return out;
    }
    const fs::path program(*programFolder);
    out.push_back({tidy((program / "assets").string()), "beside the program", false});
    out.push_back({tidy((program / installedRelative).string()), "the installed data folder", false});
    return out;
}

std::optional<AssetFolder> AssetFolder::find(const std::vector<AssetCandidate>& candidates, std::string& error) {
    std::string searched;
    for (const AssetCandidate& c : candidates) {
        const std::string why = fault(c.folder);
        if (why.empty()) {
            return AssetFolder(c.folder);
        }
        if (c.override) {
            // The comparison relies on the exact text fault() returns, so the two must change
            // together.
            error = "assets: " + c.origin + " names " + c.folder + ", which " +
                    (why == "no such folder" ? "does not exist" : why) + "; give a folder that holds " +
                    fileList() + " (the build makes one beside the program), or leave " + c.origin + " out";
            return std::nullopt;
        }
        searched += searched.empty() ? "" : "; ";
        searched += c.origin + ": " + c.folder + " (" + why + ")";
    }
    // Only an empty candidate list gets here with nothing searched, since a failed override has
    // already returned.
    if (searched.empty()) {
        searched = "nowhere: the program's own folder is unknown";
    }
    error = "assets: the game's data files are not found (searched " + searched +
            "). Reinstall the game or build it again (make play), or point --assets DIR or DEEPDECK_ASSETS "
            "at a folder that holds " + fileList();
    return std::nullopt;
}

// Only joins the path; it doesn't check that the file exists.
std::string AssetFolder::file(std::string_view name) const { return (fs::path(folder_) / name).string(); }

}  // namespace deepdeck::platform

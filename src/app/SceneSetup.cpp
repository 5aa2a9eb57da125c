#include "app/SceneSetup.h"

#include <nlohmann/json.hpp>

#include "platform/FileContents.h"

namespace deepdeck {

namespace {

using json = nlohmann::json;
using Level = platform::Log::Level;

// The set-up nests four levels deep; a file nesting far deeper is refused as it is read.
constexpr int kDeepestNesting = 16;

constexpr std::string_view kRemedy =
    "reinstall the game or build it again (make play), or restore the file from the source tree's assets/";

// A list of texts, or nullopt when the value is anything else.
std::optional<std::vector<std::string>> texts(const json& value) {
    if (!value.is_array()) {
        return std::nullopt;
    }
    std::vector<std::string> out;
    for (const json& item : value) {
        if (!item.is_string()) {
            return std::nullopt;
        }
        out.push_back(item.get<std::string>());
    }
    return out;
}

bool readFields(const json& doc, SceneSetup& setup, std::string& error) {
    const auto it = doc.find("fields");
    if (it == doc.end() || !it->is_object()) {
        error = "has no \"fields\" object {\"<table>\": {\"<field>\": \"<node path>\"}}";
        return false;
    }
    for (const auto& [owner, table] : it->items()) {
        if (!table.is_object()) {
            error = "has \"fields\": \"" + owner + "\", which is not an object {\"<field>\": \"<node path>\"}";
            return false;
        }
        auto& paths = setup.fields[owner];
        for (const auto& [name, path] : table.items()) {
            if (!path.is_string()) {
                error = "has \"fields\": \"" + owner + "\": \"" + name + "\", which is not a node path in double quotes";
                return false;
            }
            paths.emplace(name, path.get<std::string>());
        }
    }
    return true;
}

bool readSwipeCards(const json& doc, SceneSetup& setup, std::string& error) {
    const auto it = doc.find("swipeCards");
    const std::string shape = "[{\"card\": \"<node path>\", \"name\": \"<name>\", \"face\": \"<node path>\"}, ...]";
    if (it == doc.end() || !it->is_array()) {
        error = "has no \"swipeCards\" list " + shape;
        return false;
    }
    for (const json& card : *it) {
        const bool ok = card.is_object() && card.size() == 3 && card.contains("card") && card["card"].is_string() &&
                        card.contains("name") && card["name"].is_string() && card.contains("face") &&
                        card["face"].is_string();
        if (!ok) {
            error = "has \"swipeCards\" holding " + card.dump().substr(0, 80) +
                    ", which is not {\"card\": \"<node path>\", \"name\": \"<name>\", \"face\": \"<node path>\"}";
            return false;
        }
        setup.swipeCards.push_back(
            {card["card"].get<std::string>(), card["name"].get<std::string>(), card["face"].get<std::string>()});
    }
    return true;
}

bool readOptionButtons(const json& doc, SceneSetup& setup, std::string& error) {
    const auto it = doc.find("optionButtons");
    const std::string shape = "{\"speed\": [...], \"textSize\": [...], \"motion\": [...]} of button paths";
    if (it == doc.end() || !it->is_object()) {
        error = "has no \"optionButtons\" object " + shape;
        return false;
    }
    for (auto [name, list] : {std::pair{"speed", &setup.speedButtons}, std::pair{"textSize", &setup.textSizeButtons},
                              std::pair{"motion", &setup.motionButtons}}) {
        const auto found = it->find(name);
        std::optional<std::vector<std::string>> paths =
            found == it->end() ? std::nullopt : texts(*found);
        if (!paths) {
            error = "has no list of button paths \"optionButtons\": \"" + std::string(name) + "\"";
            return false;
        }
        *list = std::move(*paths);
    }
    return true;
}

// The optional parts: a fault leaves the part empty, with a line saying so.
void readLooks(const json& doc, SceneSetup& setup, platform::Log& log) {
    const auto warn = [&](std::string_view part, const std::string& message) {
        log.once("scene-setup:" + setup.source + ":" + std::string(part), Level::warning,
                 "scene: " + setup.source + ": " + message);
    };
    if (const auto it = doc.find("labels"); it == doc.end() || !it->is_object()) {
        warn("labels", "has no \"labels\" object {\"<node path>\": \"<text name>\"}; the scene's labels keep the "
                       "scene file's own words");
    } else {
        for (const auto& [path, name] : it->items()) {
            if (name.is_string()) {
                setup.labels.emplace_back(path, name.get<std::string>());
            } else {
                warn("labels/" + path, "the label \"" + path + "\" names no text (give the name of a text of "
                                       "texts.json in double quotes); it keeps the scene file's own words");
            }
        }
    }
    const auto banner = doc.find("banner");
    const bool bannerOk = banner != doc.end() && banner->is_object();
    if (const auto heart = bannerOk ? banner->find("heartSprite") : doc.end();
        bannerOk && heart != banner->end() && heart->is_string()) {
        setup.bannerHeartSprite = heart->get<std::string>();
    } else {
        warn("banner/heartSprite", "has no \"banner\": {\"heartSprite\": \"<sprite path>\"}; an accepted swipe's "
                                   "banner shows no icon");
    }
    std::optional<platform::Color> colour;
    if (const auto yes = bannerOk ? banner->find("yesColor") : doc.end(); bannerOk && yes != banner->end()) {
        bool ok = yes->is_array() && yes->size() == 4;
        for (std::size_t i = 0; ok && i < 4; ++i) {
            ok = (*yes)[i].is_number_integer() && (*yes)[i].get<long long>() >= 0 && (*yes)[i].get<long long>() <= 255;
        }
        if (ok) {
            colour = platform::Color{static_cast<std::uint8_t>((*yes)[0].get<int>()),
                                     static_cast<std::uint8_t>((*yes)[1].get<int>()),
                                     static_cast<std::uint8_t>((*yes)[2].get<int>()),
                                     static_cast<std::uint8_t>((*yes)[3].get<int>())};
        }
    }
    if (colour) {
        setup.bannerYesColor = *colour;
    } else {
        warn("banner/yesColor", "has no \"banner\": {\"yesColor\": [r, g, b, a]} of four bytes; an accepted "
                                "swipe's banner shows white");
    }
    const auto deck = doc.find("deck");
    if (std::optional<std::vector<std::string>> cards = deck == doc.end() ? std::nullopt : texts(*deck)) {
        setup.deck = std::move(*cards);
    } else {
        warn("deck", "has no \"deck\" list of sprite paths; the opened card shows no picture before its first draw");
    }
}

}  // namespace

std::optional<SceneSetup> SceneSetup::readFile(const std::string& file, platform::Log& log, std::string& error) {
    std::string why;
    const std::optional<std::string> text = platform::readFile(file, why, kMaxFileBytes);
    if (!text) {
        error = "scene: the scene's set-up " + file + " cannot be read (" + why + "); " + std::string(kRemedy);
        return std::nullopt;
    }
    return parse(*text, file, log, error);
}

std::optional<SceneSetup> SceneSetup::parse(std::string_view text, const std::string& source, platform::Log& log,
                                            std::string& error) {
    bool tooDeep = false;
    const json::parser_callback_t bound = [&tooDeep](int depth, json::parse_event_t event, json&) {
        if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
            depth > kDeepestNesting) {
            tooDeep = true;
        }
        return !tooDeep;
    };
    const json doc = json::parse(text, bound, /*allow_exceptions=*/false);
    SceneSetup setup;
    setup.source = source;
    std::string why;
    if (tooDeep) {
        why = "nests deeper than the scene's set-up does";
    } else if (doc.is_discarded()) {
        why = "is not valid JSON";
    } else if (!doc.is_object()) {
        why = "is not a JSON object";
    } else if (readFields(doc, setup, why) && readSwipeCards(doc, setup, why) && readOptionButtons(doc, setup, why)) {
        readLooks(doc, setup, log);
        return setup;
    }
    error = "scene: the scene's set-up " + source + " " + why + "; " + std::string(kRemedy);
    return std::nullopt;
}

}  // namespace deepdeck

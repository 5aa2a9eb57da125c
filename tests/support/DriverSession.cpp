#include "support/DriverSession.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/TestAssets.h"

namespace deepdeck::test {

DriverSession::DriverSession(std::optional<std::string> storePath, std::uint64_t seed, platform::Language language,
                             bool record) {
    Runtime::Config config;
    config.headless = true;
    config.seed = seed;
    config.language = language;
    config.storePath = std::move(storePath);
    if (record) {
        config.recording = Runtime::Config::Recording::on;
    }
    config.assetsDir = test::assets().folder();
    std::string error;
    runtime_ = Runtime::create(config, log_, error);
    // ADD_FAILURE does not end the test, so the session lives on without a driver and answer()
    // returns an error text.
    if (!runtime_) {
        ADD_FAILURE() << "the runtime could not be made: " << error;
        return;
    }
    // The driver is given the runtime and out_, which are declared before it in the class and so
    // outlive it.
    driver_ = std::make_unique<HeadlessDriver>(*runtime_, out_);
    if (!driver_->open(error)) {
        ADD_FAILURE() << "the scene could not be set up: " << error;
    }
}

void DriverSession::play(std::string_view script) {
    std::size_t start = 0;
    // For "a\nb" the lines start at 0 and 2; the last one ends at size 3, and start becomes 4,
    // which ends the loop. A trailing newline gives one more, empty line.
    while (start <= script.size()) {
        const std::size_t end = std::min(script.find('\n', start), script.size());
        const std::string_view line = script.substr(start, end - start);
        const std::string reply = answer(line);
        EXPECT_FALSE(reply.starts_with("error:")) << "\"" << line << "\" answered " << reply;
        start = end + 1;
    }
}

void DriverSession::playDrivingLines(const std::filesystem::path& script) {
    std::ifstream in(script);
    EXPECT_TRUE(in) << "cannot read " << script;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.starts_with("=>") && !line.starts_with("exit ") && line != "dump") {
            answer(line);
        }
    }
}

std::string DriverSession::answer(std::string_view line) {
    return driver_ ? driver_->execute(line) : "error: no driver";
}

nlohmann::json DriverSession::json(std::string_view line) {
    const std::string reply = answer(line);
    auto parsed = nlohmann::json::parse(reply, nullptr, false);
    EXPECT_FALSE(parsed.is_discarded()) << "\"" << line << "\" answered " << reply;
    return parsed;
}

nlohmann::json DriverSession::visibleState() {
    nlohmann::json state = driver_->dump();
    nlohmann::json shown = nlohmann::json::object();
    // A color without exactly four parts counts as opaque.
    for (const auto& [path, node] : state["nodes"].items()) {
        // A fully transparent picture (a banner at rest) shows nothing either.
        const bool transparent = node.contains("color") && node["color"].size() == 4 && node["color"][3] == 0;
        if (node.value("visible", false) && !transparent) {
            shown[path] = node;
        }
    }
    return {{"nodes", shown}, {"store", state["store"]}};
}

}  // namespace deepdeck::test

#include "app/HeadlessDriver.h"

#include "app/HeadlessDriverWords.h"
#include "app/KeyboardControl.h"
#include "app/replay/Replay.h"

namespace deepdeck {

using nlohmann::json;
using driver::escapeTexts;
using driver::storedJson;
using driver::tidy;

json HeadlessDriver::dump() {
    json nodes = json::object();
    scene_->scene().walk([&nodes](const std::string& path, const platform::Node& n) { nodes[path] = n.toJson(); });
    json store = json::object();
    for (const auto& entry : runtime_.store().entries()) {
        // The recording of the run is not the game's state (`store get` reads it).
        if (!isReplayKey(entry.key)) {
            store[entry.key] = storedJson(entry.value);
        }
    }
    const headless::HeadlessMusicSource& music = runtime_.music();
    const platform::Vec2 layout = scene_->scene().layoutSize();
    json state = {
        {"time", runtime_.clock().seconds()},
        {"layout", {layout.x, layout.y}},
        {"stretch", scene_->scene().stretch()},  // shown above and below it on a taller screen
        {"textScale", scene_->scene().textScale()},  // the player's text size, 1 as laid out
        {"nodes", std::move(nodes)},
        {"store", std::move(store)},
        {"sounds", runtime_.effects().takeRecent()},
        {"music",
         {{"clip", music.clip()},
          {"playing", music.isPlaying()},
          {"loop", music.loop()},
          {"volume", music.volume()},
          {"position", music.position()}}},
        {"effectVolume", runtime_.effects().volume()},
        {"ads", runtime_.scriptedAds().takeCalls()},
        {"log", runtime_.log().takeRecent()},
        {"routines", runtime_.routines().count()},
        {"focus", keys_ && keys_->focus() ? json(keys_->focus()->path()) : json(nullptr)},
    };
    tidy(state);
    escapeTexts(state);
    return state;
}

}  // namespace deepdeck

// The hero's stored id lists ("playerSkillId", "playerUpgradeSkillId", "playerItemId"): any stored
// text parses without changing what is stored, and what the hero writes after a parse parses back
// to the lists it holds. Input: the three texts, separated by newlines.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/Runtime.h"
#include "fuzz/FuzzCheck.h"
#include "game/state/Player.h"
#include "support/TestAssets.h"

using namespace deepdeck;
using deepdeck::fuzz::check;

namespace {

// One headless set of services for the whole run; each input gets a fresh hero on it.
struct Host {
    Host() {
        Runtime::Config config;
        config.assetsDir = test::assets().folder();
        std::string error;
        runtime = Runtime::create(config, log, error);
        check(runtime != nullptr, "the headless services can be built");
        services = std::make_unique<platform::Services>(runtime->services());
    }
    platform::Log log{false};
    std::unique_ptr<Runtime> runtime;
    std::unique_ptr<platform::Services> services;
};

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (parts.size() < 2) {
        const std::size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos) {
            break;
        }
        parts.emplace_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    parts.emplace_back(text.substr(start));
    parts.resize(3);
    return parts;
}

struct Lists {
    std::vector<int> skills, upgrades, levels, items;
    friend bool operator==(const Lists&, const Lists&) = default;
};

Lists parse(Player& hero) {
    hero.playerSkillIdList.clear();
    hero.playerUpgradeSkillIdList.clear();
    hero.upgradeSkillLevelList.clear();
    hero.playerItemIdList.clear();
    hero.PlayerSkillIdSplit();
    hero.PlayerUpgradeSkillIdSplit();
    hero.PlayerItemIdSplit();
    check(hero.upgradeSkillLevelList.size() == hero.playerUpgradeSkillIdList.size(),
          "every upgraded skill has a level");
    return {hero.playerSkillIdList, hero.playerUpgradeSkillIdList, hero.upgradeSkillLevelList, hero.playerItemIdList};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Host host;
    platform::PreferenceStore& store = host.runtime->store();
    const std::vector<std::string> texts =
        splitLines(std::string_view(reinterpret_cast<const char*>(data), size));
    store.setString("playerSkillId", texts[0]);
    store.setString("playerUpgradeSkillId", texts[1]);
    store.setString("playerItemId", texts[2]);

    Player hero(*host.services);
    const Lists parsed = parse(hero);
    check(hero.playerSkillId() == texts[0] && hero.playerUpgradeSkillId() == texts[1] &&
              hero.playerItemId() == texts[2],
          "parsing leaves the stored texts as they are");

    // The hero's own writes: a new skill and item appended, an upgrade raised (the upgrade list is
    // then written out again from the lists).
    Lists expected = parsed;
    int fresh = 0;
    while (std::find(parsed.skills.begin(), parsed.skills.end(), fresh) != parsed.skills.end() ||
           std::find(parsed.items.begin(), parsed.items.end(), fresh) != parsed.items.end()) {
        ++fresh;
    }
    hero.addSkill(fresh);
    expected.skills.push_back(fresh);
    const int upgraded = parsed.upgrades.empty() ? fresh : parsed.upgrades.front();
    hero.addUpgradeSkill(upgraded);
    expected.upgrades = hero.playerUpgradeSkillIdList;
    expected.levels = hero.upgradeSkillLevelList;
    // An item outside the catalog: stored and listed, no effect to apply.
    const int item = -1 - fresh;
    if (std::find(parsed.items.begin(), parsed.items.end(), item) == parsed.items.end()) {
        hero.addItem(item);
        expected.items.push_back(item);
    }
    check(parse(hero) == expected, "what the hero writes parses back to the lists it holds");
    store.deleteKey("playerSkillId");
    store.deleteKey("playerUpgradeSkillId");
    store.deleteKey("playerItemId");
    return 0;
}

#pragma once

#include <memory>
#include <optional>
#include <string>

#include "game/catalog/LanguageManager.h"
#include "platform/ButtonNode.h"
#include "platform/Node.h"
#include "platform/Scene.h"
#include "platform/TextNode.h"

namespace deepdeck {

// The local ad service's full-screen "video": a dark cover with a countdown and a close button.
// It belongs to the ad service, not to the game, so it is built here rather than in the scene file;
// its texts are the game's, in the player's language.
struct AdOverlay {
    AdOverlay(platform::Vec2 layout, const HelpTexts& texts) {
        auto root = std::make_unique<platform::Node>("AdOverlay");
        root->setSize(layout);
        root->setStyle({platform::Color{8, 8, 12, 240}, std::nullopt, 0, 0, false});
        auto* title = root->add<platform::TextNode>("AdTitle");
        title->setPosition({0, 160, 0});
        title->setSize({640, 80});
        title->setFontSize(48);
        title->setText(texts.adTitle);
        countdown = root->add<platform::TextNode>("AdCountdown");
        countdown->setSize({640, 160});
        countdown->setFontSize(120);
        hint = root->add<platform::TextNode>("AdHint");
        hint->setPosition({0, -120, 0});
        hint->setSize({640, 80});
        hint->setFontSize(30);
        hint->setColor({200, 200, 210, 255});
        hint->setText(texts.adHint);
        close = root->add<platform::ButtonNode>("AdCloseBtn");
        close->setPosition({250, 560, 0});
        close->setSize({160, 80});
        auto* label = close->add<platform::TextNode>("Text");
        label->setSize({150, 70});
        label->setFontSize(32);
        label->setText(texts.closeButton);
        scene.setRoot(std::move(root));
    }
    void update(double secondsLeft) {
        countdown->setText(std::to_string(static_cast<int>(secondsLeft + 0.999)));
    }
    platform::Scene scene;
    platform::TextNode* countdown = nullptr;
    platform::TextNode* hint = nullptr;
    platform::ButtonNode* close = nullptr;
};

}  // namespace deepdeck

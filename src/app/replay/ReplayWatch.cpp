#include "app/replay/ReplayWatch.h"

#include <algorithm>
#include <chrono>
#include <iostream>

#include "app/replay/Replay.h"
#include "platform/AssetFolder.h"
#include "platform/FileContents.h"

namespace deepdeck {

namespace {

// The replay's game runs 60 frames a second of the watch at 1x.
constexpr double kFramesPerSecond = 60;
// At most this many frames a window frame: the lead-in before the run goes by in a few of them.
constexpr int kFastForwardFrames = 6000;

platform::ButtonNode* addButton(platform::Node& bar, const char* name, float x, const char* label,
                                platform::TextNode** text = nullptr) {
    auto* button = bar.add<platform::ButtonNode>(name);
    button->setPosition({x, 0, 0});
    button->setSize({150, 70});
    button->setStyle({platform::Color{44, 36, 50, 255}, platform::Color{150, 112, 58, 255}, 2, 14, false});
    auto* t = button->add<platform::TextNode>("Text");
    t->setSize({140, 60});
    t->setFontSize(28);
    t->setColor({236, 190, 96, 255});
    t->setText(label);
    if (text) {
        *text = t;
    }
    return button;
}

}  // namespace

ReplayWatch::ReplayWatch(const std::string& text, const std::string& assetsDir, std::string exportPath)
    : text_(text), assetsDir_(assetsDir), exportPath_(std::move(exportPath)), barPointer_(*[this] {
          auto root = std::make_unique<platform::Node>("ReplayBar");
          root->setSize(platform::kReferenceLayout);
          bar_.setRoot(std::move(root));
          return &bar_.root();
      }()) {
    auto* band = bar_.root().add<platform::Node>("Band");
    band->setPosition({0, -575, 0});
    band->setSize({736, 130});
    band->setStyle({platform::Color{24, 20, 30, 245}, platform::Color{150, 112, 58, 255}, 3, 18, false});
    speedBtn_ = addButton(*band, "SpeedBtn", -250, "1×", &speedText_);
    exportBtn_ = addButton(*band, "ExportBtn", 0, "Export");
    backBtn_ = addButton(*band, "BackBtn", 250, "Back");
    exportBtn_->setShown(!exportPath_.empty());
    // On a strip of its own just above the band: the replay's info panel shows through a bare line.
    auto* plate = bar_.root().add<platform::Node>("StatusPlate");
    plate->setPosition({0, -488, 0});
    plate->setSize({736, 40});
    plate->setStyle({platform::Color{24, 20, 30, 235}, std::nullopt, 0, 0, false});
    status_ = bar_.root().add<platform::TextNode>("Status");
    status_->setPosition({0, -488, 0});
    status_->setSize({700, 36});
    status_->setFontSize(22);
    status_->setColor({236, 222, 190, 255});
    speedBtn_->onPress([this] { nextSpeed(); });
    exportBtn_->onPress([this] { exportReplay(); });
    backBtn_->onPress([this] { finished_ = true; });

    std::string error;
    replay_ = Replay::parse(text_, error);
    if (!replay_) {
        fail("the replay is damaged (" + error + ") and cannot be played");
        return;
    }
    checker_ = ReplayPlayer::open(*replay_, assetsDir_, error);
    if (!checker_) {
        fail(error);
        return;
    }
    speedBtn_->setShown(false);  // until the replay shows
    showStatus("Checking the replay...");
}

ReplayWatch::~ReplayWatch() {
    checker_.reset();
    player_.reset();
}

void ReplayWatch::showStatus(const std::string& text) { status_->setText(text); }

void ReplayWatch::fail(const std::string& why) {
    failure_ = why;
    showStatus("This replay cannot be played: " + why);
    speedBtn_->setShown(false);
}

void ReplayWatch::check() {
    const auto until = std::chrono::steady_clock::now() + kCheckSlice;
    bool more = true;
    while (more) {
        for (int i = 0; i < 64 && more; ++i) {
            more = checker_->step();
        }
        if (std::chrono::steady_clock::now() >= until) {
            break;
        }
    }
    if (more) {
        return;
    }
    // Only one game's scene lives at a time: the check's goes before the shown one is made.
    const std::string divergence = checker_->divergence();
    checker_.reset();
    if (!divergence.empty()) {
        fail(divergence);
        return;
    }
    std::string error;
    player_ = ReplayPlayer::open(std::move(*replay_), assetsDir_, error);
    replay_.reset();
    if (!player_) {
        fail(error);
        return;
    }
    speedBtn_->setShown(true);
    showStatus("Replay");
}

void ReplayWatch::nextSpeed() {
    speed_ = speed_ == 4 ? 1 : speed_ * 2;
    speedText_->setText(std::to_string(speed_) + "×");
}

void ReplayWatch::exportReplay() {
    std::string error;
    if (writeReplayFile(exportPath_, text_, error)) {
        showStatus("Saved as " + exportPath_);
    } else {
        showStatus(error);
    }
}

void ReplayWatch::deliver(const platform::WindowEvent& event) {
    using Type = platform::WindowEvent::Type;
    switch (event.type) {
        case Type::pointerDown: barPointer_.pointerDown(event.position); break;
        case Type::pointerMove: barPointer_.pointerMove(event.position); break;
        case Type::pointerUp: barPointer_.pointerUp(event.position); break;
        case Type::key:
            if (event.key == platform::WindowEvent::Key::back) {
                finished_ = true;
            } else if (event.key == platform::WindowEvent::Key::confirm) {
                nextSpeed();
            }
            break;
        case Type::quit: finished_ = true; break;
        case Type::wheel:  // the replay is watched, not played: its lists scroll as they did
        case Type::redraw: break;
    }
}

void ReplayWatch::update(double elapsedSeconds) {
    if (finished_) {
        return;
    }
    if (checker_) {
        check();
        return;
    }
    if (!player_) {
        return;
    }
    if (player_->ended() || !player_->divergence().empty()) {
        heldFor_ += elapsedSeconds;
        finished_ = heldFor_ >= kHoldSeconds && player_->divergence().empty();
        return;
    }
    if (player_->hasRunStart() && !player_->runStarted()) {
        // The end of the run before, in the same session: not what was asked to watch.
        for (int i = 0; i < kFastForwardFrames && !player_->runStarted() && player_->step(); ++i) {
        }
        return;
    }
    framesOwed_ += std::min(elapsedSeconds, 0.25) * kFramesPerSecond * speed_;
    while (framesOwed_ >= 1 && player_->step()) {
        framesOwed_ -= 1;
    }
    if (!player_->divergence().empty()) {
        showStatus(player_->divergence());
    } else if (player_->ended()) {
        showStatus("The end of the run");
    }
}

void ReplayWatch::draw(platform::SceneRenderer& renderer) {
    renderer.setFocus(nullptr);
    if (player_ && player_->scene()) {
        renderer.draw(player_->scene()->scene(), player_->runtime().clock());
        renderer.drawOver(bar_, player_->runtime().clock());
    } else {
        const platform::VirtualFrameClock still;
        renderer.draw(bar_, still);
    }
}

int watchReplayFile(const std::string& path, const std::string& assetsDir, platform::Log& log) {
    std::string error;
    const std::optional<std::string> text = readReplayText(path, error);
    std::string fault;
    if (text && !Replay::parse(*text, fault)) {
        error = "replay: " + path + " is damaged (" + fault + ") and cannot be played";
    }
    if (!text || !fault.empty()) {
        std::cerr << "deepdeck: " << error << '\n';
        platform::SdlWindow::showError("Deepdeck", error);
        return 1;
    }
    auto window = platform::SdlWindow::open("Deepdeck replay", platform::kReferenceLayout, error);
    if (!window) {
        std::cerr << "deepdeck: " << error << " (deepdeck --headless --replay FILE needs no display)\n";
        return 1;
    }
    const platform::AssetFolder assets(assetsDir);
    platform::SceneRenderer renderer(window->renderer(), assets.file(platform::assetfile::font),
                                     assets.file(platform::assetfile::icons), log);
    ReplayWatch watch(*text, assetsDir, {});
    if (!watch.failure().empty()) {
        std::cerr << "deepdeck: replay: " << path << ": " << watch.failure() << '\n';
        platform::SdlWindow::showError("Deepdeck", watch.failure());
        return 1;
    }
    auto last = std::chrono::steady_clock::now();
    while (!watch.finished()) {
        for (auto event = window->poll(10); event; event = window->poll(0)) {
            watch.deliver(*event);
        }
        const auto now = std::chrono::steady_clock::now();
        watch.update(std::chrono::duration<double>(now - last).count());
        last = now;
        watch.draw(renderer);
        window->present();
    }
    if (!watch.failure().empty()) {
        // Found out by the check: the window said so until the player closed it.
        std::cerr << "deepdeck: replay: " << path << ": " << watch.failure() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace deepdeck

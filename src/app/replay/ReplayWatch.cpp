#include "app/replay/ReplayWatch.h"

#include <algorithm>
#include <chrono>
#include <iostream>

#include "app/replay/Replay.h"
#include "backends/sdl/SdlWindow.h"
#include "platform/AssetFolder.h"
#include "platform/FileContents.h"

namespace deepdeck {

namespace {

// The replay's game runs 60 frames a second of the watch at 1x.
constexpr double kFramesPerSecond = 60;
// At most this many frames a window frame: the lead-in before the run goes by in a few of them.
constexpr int kFastForwardFrames = 6000;

// The bar's texts, in the player's language. A refusal's reason (the file's line and what is wrong
// with it) follows in the words the reader wrote it in.
struct BarTexts {
    std::string_view checking, playing, runEnded, replayEnded, cannotPlay, otherVersion, exportLabel, back, close,
        again, savedAs, exported;
};
constexpr BarTexts kEnglish{"Checking the replay...", "Replay", "The end of the run", "The replay has ended",
                            "This replay cannot be played: ", "", "Export", "Back", "Close", "Watch again",
                            "Saved as ", "Exported as "};
constexpr BarTexts kKorean{"리플레이 확인 중...", "리플레이", "도전의 끝", "리플레이가 끝났습니다",
                           "이 리플레이는 재생할 수 없습니다: ",
                           "다른 버전의 게임에서 만든 리플레이라 같은 도전을 재생하지 못합니다", "내보내기",
                           "돌아가기", "닫기", "한 번 더 보기", "저장했습니다: ", "내보냈습니다: "};

const BarTexts& texts(platform::Language language) {
    return language == platform::Language::korean ? kKorean : kEnglish;
}

platform::ButtonNode* addButton(platform::Node& bar, const char* name, float x, const char* label,
                                platform::TextNode** text = nullptr) {
    auto* button = bar.add<platform::ButtonNode>(name);
    button->setPosition({x, 0, 0});
    // 96 of the 1280 rows: 48 CSS px on a phone 640 px tall, above the 44 a fingertip needs.
    button->setSize({210, 96});
    button->setStyle({platform::Color{44, 36, 50, 255}, platform::Color{150, 112, 58, 255}, 2, 14, false});
    auto* t = button->add<platform::TextNode>("Text");
    t->setSize({196, 84});
    t->setFontSize(26);
    t->setColor({236, 190, 96, 255});
    t->setText(label);
    if (text) {
        *text = t;
    }
    return button;
}

}  // namespace

ReplayWatch::ReplayWatch(const std::string& text, const std::string& assetsDir, std::string exportPath,
                         Options options)
    : text_(text),
      assetsDir_(assetsDir),
      exportPath_(std::move(exportPath)),
      options_(std::move(options)),
      barPointer_(*[this] {
          auto root = std::make_unique<platform::Node>("ReplayBar");
          root->setSize(platform::kReferenceLayout);
          bar_.setRoot(std::move(root));
          return &bar_.root();
      }()) {
    auto* band = bar_.root().add<platform::Node>("Band");
    band->setPosition({0, -575, 0});
    band->setSize({736, 130});
    band->setAnchor(platform::Anchor::bottom);  // where the menu bar is, on a taller screen too
    band->setStyle({platform::Color{24, 20, 30, 245}, platform::Color{150, 112, 58, 255}, 3, 18, false});
    const BarTexts& t = texts(options_.language);
    speedBtn_ = addButton(*band, "SpeedBtn", -250, "1×", &speedText_);
    againBtn_ = addButton(*band, "AgainBtn", -250, std::string(t.again).c_str());
    againBtn_->setShown(false);
    exportBtn_ = addButton(*band, "ExportBtn", 0, std::string(t.exportLabel).c_str());
    // A file watched by itself has nothing to go back to.
    backBtn_ = addButton(*band, "BackBtn", 250, std::string(options_.askAtEnd ? t.close : t.back).c_str());
    exportBtn_->setShown(!exportPath_.empty() || options_.exporter);
    // On a strip of its own just above the band: the replay's info panel shows through a bare line.
    auto* plate = bar_.root().add<platform::Node>("StatusPlate");
    plate->setPosition({0, -488, 0});
    plate->setSize({736, 40});
    plate->setAnchor(platform::Anchor::bottom);
    plate->setStyle({platform::Color{24, 20, 30, 235}, std::nullopt, 0, 0, false});
    status_ = bar_.root().add<platform::TextNode>("Status");
    status_->setPosition({0, -488, 0});
    status_->setSize({700, 36});
    status_->setAnchor(platform::Anchor::bottom);
    status_->setFontSize(24);
    status_->setColor({236, 222, 190, 255});
    speedBtn_->onPress([this] { nextSpeed(); });
    againBtn_->onPress([this] { again(); });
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
    showStatus(std::string(t.checking));
}

// Without these resets the players would outlive the bar, as members are destroyed in reverse
// order of declaration and bar_ comes after them.
ReplayWatch::~ReplayWatch() {
    checker_.reset();
    player_.reset();
}

void ReplayWatch::showStatus(const std::string& text) { status_->setText(text); }

void ReplayWatch::fail(const std::string& why) {
    failure_ = why;
    const BarTexts& t = texts(options_.language);
    std::string shown = why;
    if (!t.otherVersion.empty() && why.starts_with(kReplayOtherVersion)) {
        shown = std::string(t.otherVersion) + why.substr(kReplayOtherVersion.size());
    }
    showStatus(std::string(t.cannotPlay) + shown);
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
    frames_ = player_->frameCount();
    speedBtn_->setShown(true);
    showStatus(std::string(texts(options_.language).playing));
}

void ReplayWatch::nextSpeed() {
    // Goes 1, 2, 4 and back to 1.
    speed_ = speed_ == 4 ? 1 : speed_ * 2;
    speedText_->setText(std::to_string(speed_) + "×");
}

void ReplayWatch::exportReplay() {
    if (options_.exporter) {
        showStatus(options_.exporter(text_));
        return;
    }
    std::string error;
    if (writeReplayFile(exportPath_, text_, error)) {
        showStatus(std::string(texts(options_.language).savedAs) + exportPath_);
    } else {
        showStatus(error);
    }
}

void ReplayWatch::refuse(const std::string& why) {
    checker_.reset();
    player_.reset();
    replay_.reset();
    fail(why);
}

std::string ReplayWatch::exportedText(platform::Language language, std::string_view name) {
    return std::string(texts(language).exported) + std::string(name);
}

void ReplayWatch::again() {
    if (!atEnd_) {
        return;
    }
    std::string error;
    std::optional<Replay> replay = Replay::parse(text_, error);
    // Only one game's scene lives at a time: the shown one goes before the next is made.
    player_.reset();
    player_ = replay ? ReplayPlayer::open(std::move(*replay), assetsDir_, error) : nullptr;
    atEnd_ = false;
    againBtn_->setShown(false);
    heldFor_ = 0;
    framesOwed_ = 0;
    if (!player_) {
        fail(error);
        return;
    }
    speedBtn_->setShown(true);
    showStatus(std::string(texts(options_.language).playing));
}

void ReplayWatch::showEnd() {
    atEnd_ = true;
    speedBtn_->setShown(false);
    againBtn_->setShown(true);
    showStatus(std::string(texts(options_.language).replayEnded));
}

std::string ReplayWatch::outcome() const {
    if (!failure_.empty()) {
        return "replay: not played: " + failure_;
    }
    if (!player_) {
        return "replay: closed while it was checked";
    }
    const std::string frames = std::to_string(player_->framesPlayed()) + " of " + std::to_string(frames_) + " frames";
    if (!player_->divergence().empty()) {
        return "replay: stopped at a difference (" + frames + "): " + player_->divergence();
    }
    if (!player_->ended()) {
        return "replay: closed before the end (" + frames + ")";
    }
    // The last kill record filed in the recording is the run's end.
    const Replay& replay = player_->replay();
    const Replay::Item* filed = nullptr;
    for (const Replay::Item& item : replay.items) {
        if (item.type == 'X') {
            filed = &item;
        }
    }
    if (!filed) {
        return "replay: the replay has ended; its recording stops before the run does (" + frames + ")";
    }
    return "replay: the replay has ended: the run ended in a defeat with " + std::to_string(replay.integer(*filed, 0)) +
           " kills at hero level " + std::to_string(replay.integer(*filed, 1)) + " (" + frames + ")";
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
                if (atEnd_) {
                    again();
                } else {
                    nextSpeed();
                }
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
    if (atEnd_) {
        return;
    }
    if (player_->ended() || !player_->divergence().empty()) {
        heldFor_ += elapsedSeconds;
        if (heldFor_ >= kHoldSeconds && player_->divergence().empty()) {
            if (options_.askAtEnd) {
                showEnd();
            } else {
                finished_ = true;
            }
        }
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
        showStatus(std::string(texts(options_.language).runEnded));
    }
}

float ReplayWatch::shownStretch(float screen) {
    const float stretch = player_ && player_->scene() ? player_->scene()->scene().stretch() : screen;
    bar_.setStretch(stretch);
    return bar_.stretch();
}

void ReplayWatch::draw(sdl::SceneRenderer& renderer) {
    renderer.setFocus(nullptr);
    if (player_ && player_->scene()) {
        renderer.draw(player_->scene()->scene(), player_->runtime().clock());
        renderer.drawOver(bar_, player_->runtime().clock());
    } else {
        const platform::VirtualFrameClock still;
        renderer.draw(bar_, still);
    }
}

int watchReplayFile(const std::string& path, const std::string& assetsDir, platform::Language language,
                    platform::Log& log) {
    std::string error;
    const std::optional<std::string> text = readReplayText(path, error);
    std::string fault;
    if (text && !Replay::parse(*text, fault)) {
        error = "replay: " + path + " is damaged (" + fault + ") and cannot be played";
    }
    if (!text || !fault.empty()) {
        std::cerr << "deepdeck: " << error << '\n';
        sdl::SdlWindow::showError("Deepdeck", error);
        return 1;
    }
    auto window = sdl::SdlWindow::open("Deepdeck replay", platform::kReferenceLayout, error);
    if (!window) {
        std::cerr << "deepdeck: " << error << " (deepdeck --headless --replay FILE needs no display)\n";
        return 1;
    }
    const platform::AssetFolder assets(assetsDir);
    sdl::SceneRenderer renderer(window->renderer(), assets.file(platform::assetfile::font),
                                     assets.file(platform::assetfile::icons), log);
    ReplayWatch::Options options;
    options.askAtEnd = true;
    options.language = language;
    ReplayWatch watch(*text, assetsDir, {}, std::move(options));
    if (!watch.failure().empty()) {
        std::cerr << "deepdeck: replay: " << path << ": " << watch.failure() << '\n';
        sdl::SdlWindow::showError("Deepdeck", watch.failure());
        return 1;
    }
    auto last = std::chrono::steady_clock::now();
    bool presented = false;
    bool atEnd = false;
    while (!watch.finished()) {
        for (auto event = window->poll(10); event; event = window->poll(0)) {
            watch.deliver(*event);
        }
        const auto now = std::chrono::steady_clock::now();
        watch.update(std::chrono::duration<double>(now - last).count());
        last = now;
        // What a driving process (the window test) waits for, as the game's window says it.
        if (watch.atEnd() != atEnd) {
            atEnd = watch.atEnd();
            log.info(atEnd ? "replay: the replay has ended (Close, or Watch again)" : "replay: watching again");
        }
        watch.draw(renderer);
        window->present();
        if (!presented) {
            presented = true;
            log.info("desktop: the first frame is on screen (window " + std::to_string(window->nativeId()) + ")");
        }
    }
    if (!watch.failure().empty()) {
        // Found out by the check: the window said so until the player closed it.
        std::cerr << "deepdeck: replay: " << path << ": " << watch.failure() << '\n';
        return 1;
    }
    std::cout << watch.outcome() << std::endl;
    return 0;
}

}  // namespace deepdeck

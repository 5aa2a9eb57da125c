// The volume sliders played with a pointer on the real scene: the title page's sound panel and the
// settings box, through the pointer router the window uses (mouse and touch both end there).

#include "audio/SoundSet.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/ButtonNode.h"
#include "platform/PointerRouter.h"
#include "platform/SliderNode.h"
#include "support/TestScene.h"

namespace deepdeck {
namespace {

using platform::Vec2;

struct Sliders : ::testing::Test {
    void frame() {
        t.ts.clock.beginFrame();
        t.scene.update();
        t.ts.routines.tick();
        t.scene.scene().collectGarbage();
    }
    void click(const std::string& path) {
        const Vec2 at = t.scene.scene().find(path)->screenPosition();
        router.pointerDown(at);
        router.pointerUp(at);
    }
    // A point on a slider's track, at a fraction of its width from the left end (past the ends
    // outside 0..1), at the track's height.
    Vec2 onTrack(const std::string& path, float fraction) {
        const platform::Node* slider = t.scene.scene().find(path);
        const Vec2 c = slider->screenPosition();
        return {c.x + (fraction - 0.5f) * slider->size().x, c.y};
    }
    std::optional<float> stored(const char* key) {
        return t.ts.store.hasKey(key) ? std::optional<float>(t.ts.store.getFloat(key)) : std::nullopt;
    }

    test::TestScene t;
    platform::PointerRouter router{t.scene.scene().root()};
};

TEST_F(Sliders, AKnobFollowsAPressOnItsTrackAndTheDragThatFollows) {
    struct Case {
        const char* how;
        const char* slider;
        std::vector<float> path;  // fractions of the track: the press, the moves, the release
        const char* key;          // what the slider stores
        float volume;
    };
    const std::vector<Case> cases{
        {"a click on the track", "SoundPanel/BgmSlider", {0.4f, 0.4f}, "BgmVolume", 0.4f},
        {"a drag along the track", "SoundPanel/BgmSlider", {0.25f, 0.5f, 0.75f, 0.6f}, "BgmVolume", 0.6f},
        {"a drag past the left end", "SoundPanel/SoundEffectSlider", {0.9f, 0.3f, -0.4f}, "SoundEffectVolume", 0},
        {"a drag that ends off the slider, past the right end", "SoundPanel/SoundEffectSlider", {0.1f, 1.7f},
         "SoundEffectVolume", 1},
    };
    click("IntroPagePanel/SoundBtn");
    ASSERT_TRUE(t.scene.scene().find("SoundPanel")->visible());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        router.pointerDown(onTrack(c.slider, c.path.front()));
        for (std::size_t i = 1; i + 1 < c.path.size(); ++i) {
            router.pointerMove(onTrack(c.slider, c.path[i]));
        }
        router.pointerUp(onTrack(c.slider, c.path.back()));
        EXPECT_NEAR(t.scene.scene().findAs<platform::SliderNode>(c.slider)->value(), c.volume, 1e-5);
        ASSERT_TRUE(stored(c.key));
        EXPECT_NEAR(*stored(c.key), c.volume, 1e-5);
        const float playing = std::string(c.key) == "BgmVolume" ? t.ts.music.volume() : t.ts.effects.volume();
        EXPECT_NEAR(playing, c.volume, 1e-5) << "applied at once";
    }
}

TEST_F(Sliders, TheSettingsBoxSlidersMoveOnlyWhileTheBoxIsOpen) {
    click("IntroPagePanel/NewGameBtn");
    for (int i = 0; i < 30; ++i) {
        frame();
    }
    const Vec2 quarter = onTrack("SetBox/SetBoxBgmSlider", 0.25f);
    router.pointerDown(quarter);  // the box is closed: the face-down card's page is there
    router.pointerUp(quarter);
    EXPECT_FALSE(stored("BgmVolume"));

    click("MenuBar/SettingBtn");
    ASSERT_TRUE(t.scene.scene().find("SetBox")->visible());
    router.pointerDown(onTrack("SetBox/SetBoxBgmSlider", 0.9f));
    router.pointerMove(quarter);
    EXPECT_NEAR(t.ts.music.volume(), 0.25f, 1e-5) << "the music follows the knob during the drag";
    // The box closes under the finger (Escape, say): the knob stays where it was.
    t.scene.scene().findAs<platform::ButtonNode>("MenuBar/SettingBtn")->press();
    router.pointerMove(onTrack("SetBox/SetBoxBgmSlider", 0.75f));
    router.pointerUp(onTrack("SetBox/SetBoxBgmSlider", 0.75f));
    EXPECT_NEAR(*stored("BgmVolume"), 0.25f, 1e-5);
    EXPECT_FALSE(stored("SoundEffectVolume"));
}

}  // namespace
}  // namespace deepdeck

// A renderer that keeps its picture and redraws only what changed, on a small scene built in code,
// beside one that draws the whole scene: after each kind of change the two pictures are the same,
// pixel for pixel, and the kept one redrew a part of the picture, or the whole of it where a part
// cannot do. Each both ways the picture can be kept: in a texture of the renderer's, and in the
// output itself (an offscreen canvas keeps its pixels from one draw to the next, as a window on a
// software GL does).

#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backends/sdl/OffscreenCanvas.h"
#include "backends/sdl/SceneRenderer.h"
#include "platform/AssetFolder.h"
#include "platform/GridNode.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/TextNode.h"
#include "support/TestAssets.h"

namespace deepdeck::platform {
using namespace deepdeck::sdl;
namespace {

constexpr int kWidth = 360;
constexpr int kHeight = 640;

std::vector<std::uint32_t> readPixels(SDL_Renderer* renderer) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight);
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), kWidth * 4);
    return pixels;
}

std::size_t differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        n += a[i] != b[i] ? 1 : 0;
    }
    return n;
}

TextNode* label(Node& parent, const std::string& name, const std::string& text, Vec2 at, Vec2 size) {
    auto* t = parent.add<TextNode>(name);
    t->setText(text);
    t->setPosition({at.x, at.y, 0});
    t->setSize(size);
    return t;
}

Node* panel(Node& parent, const std::string& name, Vec2 at, Vec2 size, Color fill, float radius = 0) {
    Node* p = parent.add<Node>(name);
    p->setPosition({at.x, at.y, 0});
    p->setSize(size);
    NodeStyle style;
    style.fill = fill;
    style.radius = radius;
    style.shadow = radius > 0;
    p->setStyle(style);
    return p;
}

// A board with a title, a card with its hit points and a badge on a corner, a clipping log of rows
// and a hidden box; one renderer keeps its picture, the other draws whole.
struct Fixture {
    explicit Fixture(bool inOutput) {
        std::string error;
        keptCanvas = OffscreenCanvas::create(kWidth, kHeight, error);
        wholeCanvas = OffscreenCanvas::create(kWidth, kHeight, error);
        const std::string font = test::assetFile(assetfile::font);
        const std::string icons = test::assetFile(assetfile::icons);
        kept = std::make_unique<SceneRenderer>(keptCanvas->renderer(), font, icons, log);
        whole = std::make_unique<SceneRenderer>(wholeCanvas->renderer(), font, icons, log);
        kept->setRedrawChangesOnly(true);
        kept->setOutputKeepsPicture(inOutput);

        Node& root = scene.root();
        board = panel(root, "Board", {0, 0}, {560, 1000}, {50, 44, 60, 255});
        title = label(*board, "Title", "Deepdeck", {0, 420}, {400, 70});
        card = panel(*board, "Card", {-130, 120}, {220, 320}, {150, 40, 40, 255}, 60);
        hp = label(*card, "Hp", "12", {0, -100}, {120, 60});
        // In the card's box but off its rounded corner: the board shows around it.
        badge = label(*card, "Badge", "7", {-96, 146}, {24, 24});
        badge->setFontSize(22);
        log_ = board->add<GridNode>("Log");
        log_->setPosition({120, -330, 0});
        log_->setSize({280, 200});
        NodeStyle clip;
        clip.fill = Color{20, 18, 26, 255};
        clip.clip = true;
        log_->setStyle(clip);
        log_->setCellSize({280, 60});
        log_->setFollowEnd(true);
        log_->setScrollable(true);
        for (int i = 0; i < 6; ++i) {
            label(*log_, "", "row " + std::to_string(i), {0, 0}, {280, 60});
        }
        box = panel(root, "Box", {0, 0}, {300, 300}, {90, 80, 40, 255}, 24);
        boxLabel = label(*box, "Text", "Settings", {0, 0}, {260, 60});
        box->setShown(false);
    }

    // Draws both ways; returns how many pixels differ.
    std::size_t draw() {
        kept->draw(scene, clock);
        whole->draw(scene, clock);
        return differing(readPixels(keptCanvas->renderer()), readPixels(wholeCanvas->renderer()));
    }
    void focus(const Node* node) {
        kept->setFocus(node);
        whole->setFocus(node);
    }

    Log log{false};
    VirtualFrameClock clock;
    Scene scene;
    std::unique_ptr<OffscreenCanvas> keptCanvas;
    std::unique_ptr<OffscreenCanvas> wholeCanvas;
    std::unique_ptr<SceneRenderer> kept;
    std::unique_ptr<SceneRenderer> whole;
    Node* board = nullptr;
    TextNode* title = nullptr;
    Node* card = nullptr;
    TextNode* hp = nullptr;
    TextNode* badge = nullptr;
    GridNode* log_ = nullptr;
    Node* box = nullptr;
    TextNode* boxLabel = nullptr;
};

}  // namespace

TEST(KeptPicture, EachChangeRedrawsAPartOrTheWholeAndGivesTheWholePicture) {
    enum class Redraw { none, part, whole };
    struct Case {
        const char* what;
        std::function<void(Fixture&)> change;
        Redraw redraw;
    };
    const std::vector<Case> cases = {
        {"nothing", [](Fixture&) {}, Redraw::none},
        {"a new text", [](Fixture& f) { f.hp->setText("7"); }, Redraw::part},
        {"a longer text", [](Fixture& f) { f.title->setText("Deepdeck, the dungeon of cards"); }, Redraw::part},
        {"a text off a rounded corner", [](Fixture& f) { f.badge->setText("9"); }, Redraw::part},
        {"a text recoloured", [](Fixture& f) { f.hp->setColor({255, 220, 120, 255}); }, Redraw::part},
        {"a card moved, its text with it", [](Fixture& f) { f.card->setPosition({-100, 60, 0}); }, Redraw::part},
        {"a card turned", [](Fixture& f) { f.card->setRotation(12); }, Redraw::part},
        {"a card narrowed, as in a flip", [](Fixture& f) { f.card->setScaleX(0.3f); }, Redraw::part},
        {"a card faded", [](Fixture& f) { f.card->setAlpha(0.5f); }, Redraw::part},
        {"a card faded out", [](Fixture& f) { f.card->setAlpha(0); }, Redraw::part},
        {"a card hidden", [](Fixture& f) { f.card->setShown(false); }, Redraw::part},
        {"a card destroyed and collected",
         [](Fixture& f) {
             f.card->destroy();
             f.scene.collectGarbage();
         },
         Redraw::part},
        {"a box shown after its text changed while hidden",
         [](Fixture& f) {
             f.boxLabel->setText("Options");
             f.box->setShown(true);
         },
         Redraw::part},
        {"the log scrolled: rows leave and enter its clip", [](Fixture& f) { f.log_->scrollBy(-70); }, Redraw::part},
        {"a row added to the log", [](Fixture& f) { f.log_->add<TextNode>("")->setText("row 6"); }, Redraw::part},
        {"the focus frame on the card", [](Fixture& f) { f.focus(f.card); }, Redraw::part},
        {"the board recoloured: most of the picture", [](Fixture& f) {
             NodeStyle s = f.board->style();
             s.fill = Color{60, 50, 70, 255};
             f.board->setStyle(s);
         },
         Redraw::whole},
        {"a new text size", [](Fixture& f) { f.scene.setTextScale(1.25f); }, Redraw::whole},
        {"a new tree", [](Fixture& f) { f.scene.setRoot(std::make_unique<Node>("Other")); }, Redraw::whole},
        {"the renderer told its output was lost", [](Fixture& f) { f.kept->invalidate(); }, Redraw::whole},
    };
    for (const bool inOutput : {false, true}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + (inOutput ? ", kept in the output" : ", kept in a texture"));
        Fixture f(inOutput);
        ASSERT_EQ(f.draw(), 0u) << "the first draw";
        EXPECT_TRUE(f.kept->lastRedrawn().whole);
        c.change(f);
        EXPECT_EQ(f.draw(), 0u) << "pixels differ from the whole picture";
        const SceneRenderer::Redrawn& r = f.kept->lastRedrawn();
        switch (c.redraw) {
            case Redraw::none:
                EXPECT_FALSE(r.whole);
                EXPECT_EQ(r.pixels, 0);
                break;
            case Redraw::part:
                EXPECT_FALSE(r.whole);
                EXPECT_GT(r.pixels, 0);
                EXPECT_LT(r.pixels, kWidth * kHeight / 2) << "a small change redraws a small part";
                break;
            case Redraw::whole:
                EXPECT_TRUE(r.whole);
                break;
        }
      }
    }
}

TEST(KeptPicture, TheFocusFrameMovingLeavesNothingWhereItWas) {
    Fixture f(false);
    f.focus(f.card);
    ASSERT_EQ(f.draw(), 0u);
    f.focus(f.title);
    EXPECT_EQ(f.draw(), 0u);
    EXPECT_FALSE(f.kept->lastRedrawn().whole);
    f.focus(nullptr);
    EXPECT_EQ(f.draw(), 0u);
    EXPECT_FALSE(f.kept->lastRedrawn().whole);
}

TEST(KeptPicture, AnOverlayIsDrawnOverThePictureButLeavesNoTraceInIt) {
    for (const bool inOutput : {false, true}) {
        SCOPED_TRACE(inOutput ? "kept in the output" : "kept in a texture");
        Fixture f(inOutput);
        Scene overlay;
        panel(overlay.root(), "Ad", {0, 0}, {500, 700}, {0, 0, 0, 200}, 30);
        ASSERT_EQ(f.draw(), 0u);
        f.hp->setText("3");
        f.kept->draw(f.scene, f.clock);
        f.kept->drawOver(overlay, f.clock);
        f.whole->draw(f.scene, f.clock);
        f.whole->drawOver(overlay, f.clock);
        EXPECT_EQ(differing(readPixels(f.keptCanvas->renderer()), readPixels(f.wholeCanvas->renderer())), 0u);
        EXPECT_TRUE(f.kept->lastRedrawn().whole) << "the overlay is new on the whole output";
        // The overlay gone, nothing else changed: no trace of it. A texture kept the picture without
        // it; an output that keeps its picture holds the overlay, and is drawn whole.
        EXPECT_EQ(f.draw(), 0u);
        EXPECT_EQ(f.kept->lastRedrawn().whole, inOutput);
        if (!inOutput) {
            EXPECT_EQ(f.kept->lastRedrawn().pixels, 0);
        }
    }
}

TEST(KeptPicture, ChangesTakenByAnotherRendererMakeTheNextDrawWhole) {
    Fixture f(false);
    std::string error;
    auto otherCanvas = OffscreenCanvas::create(kWidth, kHeight, error);
    ASSERT_TRUE(otherCanvas) << error;
    SceneRenderer other(otherCanvas->renderer(), test::assetFile(assetfile::font), test::assetFile(assetfile::icons),
                        f.log);
    other.setRedrawChangesOnly(true);
    ASSERT_EQ(f.draw(), 0u);
    other.draw(f.scene, f.clock);
    // The other renderer takes the change of the card: the first cannot know it, and redraws whole.
    f.card->setPosition({-60, 0, 0});
    other.draw(f.scene, f.clock);
    EXPECT_EQ(f.draw(), 0u);
    EXPECT_TRUE(f.kept->lastRedrawn().whole);
    f.hp->setText("1");
    EXPECT_EQ(f.draw(), 0u);
    EXPECT_FALSE(f.kept->lastRedrawn().whole) << "its own changes again";
}

}  // namespace deepdeck::platform

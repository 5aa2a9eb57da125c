#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "backends/sdl/FontMetrics.h"
#include "backends/sdl/PixelBox.h"
#include "platform/FrameClock.h"
#include "platform/Log.h"
#include "platform/Math.h"
#include "platform/Node.h"
#include "platform/Scene.h"
#include "platform/SpriteLibrary.h"
#include "platform/TextNode.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;
struct _TTF_Font;  // SDL_ttf's TTF_Font

namespace deepdeck::sdl {

/// Draws a scene with an SDL renderer: styled rectangles, icons of the art set rasterised at the size
/// drawn and tinted, text in the game's font, buttons and sliders. It draws each node as its state
/// says (shown, size, rotation, horizontal scale, alpha, cover, sprite, text) and knows nothing of
/// what the game does with them: animations are the scene's data, applied to nodes before the draw.
///
/// Coordinates: the layout's reference units (y up) map to the renderer's output scaled to fit and
/// letterboxed, so the picture is the same at any window size.
///
/// Each draw first lists what the scene draws (fills, shapes, texture copies, each with the pixels
/// it may touch), then replays the list. Redrawing changes only (see setRedrawChangesOnly), the
/// picture is kept between draws, in a texture (then copied to the output) or in the output itself
/// where it keeps what was drawn, and a draw replays, clipped to each rectangle the scene's changes
/// touched (old places and new), what the list draws there: from the last command that paints the
/// whole rectangle in an opaque colour on.
class SceneRenderer {
public:
    /// renderer: the window's or the canvas's; it must outlive this. fontFile: a TrueType font with Hangul (the asset folder's
    /// font.ttf). iconsFile: the icons in the art set's JSON form (the asset folder's icons.json).
    /// A missing font or icon set is logged; text or icons are then not drawn, and the game goes on.
    SceneRenderer(SDL_Renderer* renderer, const std::string& fontFile, const std::string& iconsFile, platform::Log& log);
    /// The icons of an icon set by name (their SVG bodies), read from its file; none, after logging
    /// why, when it cannot be read. Touches no SDL, so a front end may read them on another thread
    /// while its window opens.
    using IconBodies = std::map<std::string, std::string, std::less<>>;
    static IconBodies readIcons(const std::string& iconsFile, platform::Log& log);
    /// As above, with the icon set already read.
    SceneRenderer(SDL_Renderer* renderer, const std::string& fontFile, IconBodies icons, platform::Log& log);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    /// Draws every visible node of the scene at the frame clock's time. Redrawing changes only, it
    /// takes the scene's changes (Scene::takeChanges): one such renderer per scene.
    void draw(platform::Scene& scene, const platform::FrameClock& clock);
    /// Draws a second scene over the last one drawn (an overlay), without clearing. The overlay is
    /// drawn whole on the output, never into a texture's kept picture.
    void drawOver(const platform::Scene& scene, const platform::FrameClock& clock);
    /// Highlights one node (the keyboard focus) with a frame.
    void setFocus(const platform::Node* node) { focus_ = node; }

    /// On: keep the picture between draws and redraw only what changed; the picture is the one a
    /// whole redraw gives. The whole picture is still redrawn on the first draw, after a resize or
    /// invalidate(), a new tree or text size, and when the changes cover most of it. Off (the
    /// default): every draw draws the whole scene. A renderer that cannot draw into a texture
    /// logs it once and redraws whole.
    void setRedrawChangesOnly(bool on);
    bool redrawsChangesOnly() const { return changesOnly_; }
    /// The next draw redraws the whole picture (the output lost what was kept, its device reset).
    void invalidate() { kept_ = false; }

    /// The output keeps what was drawn on it from one present to the next (SdlWindow::keepsPicture):
    /// redrawing changes only, the renderer then draws them straight onto it instead of into a
    /// texture of its own. An overlay (drawOver) then lands in the kept picture: the next draw is
    /// whole.
    void setOutputKeepsPicture(bool keeps);

    /// What the last draw() redrew: the whole picture, or `rects` rectangles of `pixels` pixels
    /// in all (0 when nothing changed), which `boxes` lists (the whole output when whole).
    struct Redrawn {
        bool whole = true;
        int rects = 0;
        long long pixels = 0;
        std::vector<PixelBox> boxes;
    };
    const Redrawn& lastRedrawn() const { return redrawn_; }

    using Box = PixelBox;

private:
    struct Frame;  // the transform from reference units to output pixels
    struct Texture;
    struct Command;  // one entry of the list a draw replays

    // The layout and the stretch above and below it (Scene::stretch()), fitted to the output.
    Frame fit(platform::Vec2 layout, float stretch) const;
    // Lists what the scene draws; recording, it also notes where each node drew (drawn_).
    void list(const platform::Scene& scene, bool background, bool recording);
    void replay(const Command& c, const Box* damage);
    void setClip(const Box* clip);
    // The rectangles the changes touched, ready to redraw; false when the whole picture is to be.
    bool damage(const platform::Scene::Changes& changes, std::vector<Box>& rects) const;
    bool ensureTarget(int width, int height);
    void drawNode(const platform::Node& node, const Frame& parent);
    void drawContent(const platform::Node& node, const Frame& f);
    void drawStyle(const platform::Node& node, const Frame& f);
    void drawText(const platform::Node& node, const Frame& f);
    void drawImage(const platform::Node& node, const Frame& f);
    void drawButton(const platform::Node& node, const Frame& f);
    void drawSlider(const platform::Node& node, const Frame& f);
    void roundedRect(const Frame& f, platform::Vec2 centre, platform::Vec2 size, float radius, platform::Color color);
    void copy(Texture* t, platform::Color c, float x, float y, float w, float h, float angle);
    // Appends a command that touches the pixels of `box` (before the clip), and notes them.
    void add(Command c, Box box);
    // Where a rectangle's redraw starts: the last command that paints all of it in an opaque colour.
    std::size_t firstShown(const Box& d) const;
    Texture* icon(const std::string& name, int pixels);
    Texture* text(const std::string& text, int pixels, int wrapPixels, int align);
    _TTF_Font* font(int pixels);
    /// The label's font size under the scene's text size, in reference units.
    float fittedSize(const platform::TextNode& label);

    SDL_Renderer* renderer_;
    int blendMode_ = 0;  // the renderer's SDL_BlendMode as given, put back after an unblended fill
    platform::Log& log_;
    std::string fontFile_;
    std::optional<std::string> fontBytes_;  // the font file, read at the first text; the fonts read from it
    IconBodies iconBodies_;
    std::map<int, _TTF_Font*> fonts_;
    std::map<std::pair<std::string, int>, std::unique_ptr<Texture>> icons_;
    std::map<std::tuple<std::string, int, int, int>, std::unique_ptr<Texture>> texts_;
    const platform::Node* focus_ = nullptr;

    // The list being drawn: its commands, the shapes' vertices and indices, the clipping nodes'
    // rectangles (each within its parent's), and the clip and node box being filled.
    std::vector<Command> commands_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<Box> clips_;
    int clip_ = -1;
    Box box_;
    Box output_;
    std::uint64_t focusId_ = 0;  // the node the focus frame was listed on, 0 for none
    bool recording_ = false;
    // Where each node's subtree drew, by node id: on this draw and on the one before.
    std::unordered_map<std::uint64_t, Box> drawn_;
    std::unordered_map<std::uint64_t, Box> previous_;
    // The clip set on the renderer while replaying (-2: unknown).
    Box clipNow_;
    int clipState_ = -2;

    // The kept picture and what it shows.
    bool changesOnly_ = false;
    bool outputKeeps_ = false;
    bool kept_ = false;
    SDL_Texture* target_ = nullptr;
    int targetW_ = 0;
    int targetH_ = 0;
    const platform::Scene* keptScene_ = nullptr;
    std::uint64_t keptTake_ = 0;
    std::uint64_t keptFocus_ = 0;
    float keptTextScale_ = 1;
    Redrawn redrawn_;
    // The text size of the scene being drawn, and the fitted sizes it gave, by text, size and box.
    float textScale_ = 1;
    std::unique_ptr<FontMetrics> metrics_;
    std::map<std::tuple<std::string, float, float, float, float, bool>, float> fitted_;
};

}  // namespace deepdeck::sdl

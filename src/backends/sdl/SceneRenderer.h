#pragma once

#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "backends/sdl/FontMetrics.h"
#include "platform/FrameClock.h"
#include "platform/Log.h"
#include "platform/Math.h"
#include "platform/Node.h"
#include "platform/Scene.h"
#include "platform/SpriteLibrary.h"
#include "platform/TextNode.h"

struct SDL_Renderer;
struct _TTF_Font;  // SDL_ttf's TTF_Font

namespace deepdeck::platform {

/// Draws a scene with an SDL renderer: styled rectangles, icons of the art set rasterised at the size
/// drawn and tinted, text in the game's font, buttons and sliders. It draws each node as its state
/// says (shown, size, rotation, horizontal scale, alpha, cover, sprite, text) and knows nothing of
/// what the game does with them: animations are the scene's data, applied to nodes before the draw.
///
/// Coordinates: the layout's reference units (y up) map to the renderer's output scaled to fit and
/// letterboxed, so the picture is the same at any window size.
class SceneRenderer {
public:
    /// renderer: the window's or the canvas's; it must outlive this. fontFile: a TrueType font with Hangul (the asset folder's
    /// font.ttf). iconsFile: the icons in the art set's JSON form (the asset folder's icons.json).
    /// A missing font or icon set is logged; text or icons are then not drawn, and the game goes on.
    SceneRenderer(SDL_Renderer* renderer, const std::string& fontFile, const std::string& iconsFile, Log& log);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    /// Draws every visible node of the scene at the frame clock's time.
    void draw(const Scene& scene, const FrameClock& clock);
    /// Draws a second scene over the last one drawn (an overlay), without clearing.
    void drawOver(const Scene& scene, const FrameClock& clock);
    /// Highlights one node (the keyboard focus) with a frame.
    void setFocus(const Node* node) { focus_ = node; }

private:
    struct Frame;  // the transform from reference units to output pixels
    struct Texture;

    Frame fit(Vec2 layout) const;
    void drawNode(const Node& node, const Frame& parent);
    void drawStyle(const Node& node, const Frame& f);
    void drawText(const Node& node, const Frame& f);
    void drawImage(const Node& node, const Frame& f);
    void drawButton(const Node& node, const Frame& f);
    void drawSlider(const Node& node, const Frame& f);
    void roundedRect(const Frame& f, Vec2 centre, Vec2 size, float radius, Color color);
    Texture* icon(const std::string& name, int pixels);
    Texture* text(const std::string& text, int pixels, int wrapPixels, int align);
    _TTF_Font* font(int pixels);
    /// The label's font size under the scene's text size, in reference units.
    float fittedSize(const TextNode& label);

    SDL_Renderer* renderer_;
    Log& log_;
    std::string fontFile_;
    std::map<std::string, std::string, std::less<>> iconBodies_;
    std::map<int, _TTF_Font*> fonts_;
    std::map<std::pair<std::string, int>, std::unique_ptr<Texture>> icons_;
    std::map<std::tuple<std::string, int, int, int>, std::unique_ptr<Texture>> texts_;
    const Node* focus_ = nullptr;
    // The text size of the scene being drawn, and the fitted sizes it gave, by text, size and box.
    float textScale_ = 1;
    std::unique_ptr<FontMetrics> metrics_;
    std::map<std::tuple<std::string, float, float, float, float, bool>, float> fitted_;
};

}  // namespace deepdeck::platform

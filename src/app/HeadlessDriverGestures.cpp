#include "app/HeadlessDriver.h"

#include "app/HeadlessDriverWords.h"
#include "app/KeyboardControl.h"
#include "app/replay/ReplayKeys.h"
#include "platform/ButtonNode.h"
#include "platform/GridNode.h"
#include "platform/SliderNode.h"

namespace deepdeck {

using driver::parseFloat;
using driver::parsePoint;

HeadlessDriver::Answer HeadlessDriver::tap(const std::vector<std::string>& words) {
    if (words.size() != 2) {
        return Answer::fail("usage: tap PATH");
    }
    std::string error;
    platform::Node* n = node(words[1], error);
    if (!n) {
        return Answer::fail(error);
    }
    // The button test comes first, so a node that is a button is pressed even if it also reports
    // itself tappable. A press is recorded by path alone, a tap with its position too.
    auto* button = dynamic_cast<platform::ButtonNode*>(n);
    if (!button && !n->tappable()) {
        return Answer::fail("tap: \"" + n->path() + "\" is a " + std::string(platform::kindName(n->kind())) +
                            " that takes no taps; tap a button or the face-down card");
    }
    if (!reachable(*n, "tap")) {
        return Answer::ok();
    }
    ReplayRecorder* recorder = runtime_.recorder();
    if (button) {
        if (recorder) {
            recorder->press(n->path());
        }
        button->press();  // a button that is not interactable ignores the press, as on screen
    } else {
        if (recorder) {
            recorder->tap(n->path(), n->screenPosition());
        }
        n->tap(n->screenPosition());
    }
    return Answer::ok();
}

HeadlessDriver::Answer HeadlessDriver::drag(const std::vector<std::string>& words) {
    if (words.size() < 4) {
        return Answer::fail("usage: drag PATH X0,Y0 X1,Y1 ... (at least two points)");
    }
    std::vector<platform::Vec2> points;
    // All points are read before the scene is touched, so a bad third point cannot leave a drag
    // begun and never ended.
    for (std::size_t i = 2; i < words.size(); ++i) {
        platform::Vec2 p;
        if (!parsePoint(words[i], p)) {
            return Answer::fail("drag: \"" + words[i] + "\" is not a point X,Y");
        }
        points.push_back(p);
    }
    std::string error;
    platform::Node* n = draggableNode(words[1], "drag", error);
    if (!n) {
        return Answer::fail(error);
    }
    if (!reachable(*n, "drag")) {
        return Answer::ok();
    }
    ReplayRecorder* recorder = runtime_.recorder();
    const std::string path = n->path();
    if (recorder) {
        recorder->drag('b', path, points.front());
    }
    n->beginDrag(points.front());
    // The first point only begins the drag; each later one is a move followed by one frame. With
    // points 0,0 10,0 20,0 the node gets a begin at 0,0, moves to 10,0 and 20,0 over two frames,
    // and an end at 20,0.
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (recorder) {
            recorder->drag('m', path, points[i]);
        }
        n->dragTo(points[i]);
        loop_.frame();
    }
    if (recorder) {
        recorder->drag('e', path, points.back());
    }
    n->endDrag(points.back());
    return Answer::ok();
}

HeadlessDriver::Answer HeadlessDriver::swipe(const std::vector<std::string>& words) {
    if (words.size() != 3 || (words[2] != "left" && words[2] != "right")) {
        return Answer::fail("usage: swipe PATH left|right");
    }
    std::string error;
    platform::Node* n = draggableNode(words[1], "swipe", error);
    if (!n) {
        return Answer::fail(error);
    }
    if (!reachable(*n, "swipe")) {
        return Answer::ok();
    }
    const platform::Vec2 from = n->screenPosition();
    const float width = scene_->scene().layoutSize().x;
    // The swipe ends a twentieth of the layout's width from the edge, at the height where it
    // began. On a layout 1000 wide, left ends at x = 50 and right at x = 950.
    const platform::Vec2 to{(words[2] == "left" ? 0.05f : 0.95f) * width, from.y};
    ReplayRecorder* recorder = runtime_.recorder();
    const std::string path = n->path();
    if (recorder) {
        recorder->drag('b', path, from);
    }
    n->beginDrag(from);
    constexpr int kSteps = 10;
    for (int i = 1; i <= kSteps; ++i) {
        // The moves are evenly spaced and the last one lands on the end point. From x = 500 to x =
        // 50 each step is 45: 455, 410 and so on down to 50.
        const float f = static_cast<float>(i) / kSteps;
        const platform::Vec2 at{from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f};
        if (recorder) {
            recorder->drag('m', path, at);
        }
        n->dragTo(at);
        loop_.frame();
    }
    if (recorder) {
        recorder->drag('e', path, to);
    }
    n->endDrag(to);
    return Answer::ok();
}

HeadlessDriver::Answer HeadlessDriver::slide(const std::vector<std::string>& words) {
    double value = 0;
    // The count is tested first, so words[2] is read only when it exists.
    if (words.size() != 3 || !parseFloat(words[2], value)) {
        return Answer::fail("usage: slide PATH VALUE");
    }
    std::string error;
    auto* slider = scene_->scene().findAs<platform::SliderNode>(words[1], &error);
    if (!slider) {
        return Answer::fail(error);
    }
    if (!reachable(*slider, "slide")) {
        return Answer::ok();
    }
    if (ReplayRecorder* recorder = runtime_.recorder()) {
        recorder->slide(slider->path(), static_cast<float>(value));
    }
    slider->setValue(static_cast<float>(value));
    return Answer::ok();
}

HeadlessDriver::Answer HeadlessDriver::key(const std::vector<std::string>& words) {
    const auto pressed = words.size() == 2 ? platform::keyNamed(words[1]) : std::nullopt;
    if (!pressed) {
        std::string names;
        for (const platform::NamedKey& k : platform::kNamedKeys) {
            names += (names.empty() ? "" : ", ") + std::string(k.name);
        }
        const std::string what = words.size() == 2 ? "key: \"" + words[1] + "\" is not a key the window maps"
                                                   : std::string("usage: key NAME");
        return Answer::fail(what + " (keys: " + names + ")");
    }
    if (ReplayRecorder* recorder = runtime_.recorder()) {
        recorder->key(replayKeyName(*pressed));
    }
    keys_->press(*pressed);
    return Answer::ok();
}

HeadlessDriver::Answer HeadlessDriver::scroll(const std::vector<std::string>& words) {
    double notches = 0;
    // Fractions are accepted, and so are both limits: 1000 passes, 1000.5 gets the usage text.
    if (words.size() != 3 || !parseFloat(words[2], notches) || notches < -1000 || notches > 1000) {
        return Answer::fail("usage: scroll PATH NOTCHES (mouse wheel notches, positive towards the last row)");
    }
    std::string error;
    auto* grid = scene_->scene().findAs<platform::GridNode>(words[1], &error);
    if (!grid) {
        return Answer::fail(error);
    }
    if (!grid->scrollable()) {
        return Answer::fail("scroll: \"" + grid->path() + "\" is a grid that does not scroll; scroll battleLogGrid");
    }
    if (!reachable(*grid, "scroll")) {
        return Answer::ok();
    }
    if (ReplayRecorder* recorder = runtime_.recorder()) {
        recorder->scroll(grid->path(), static_cast<float>(notches));
    }
    grid->wheel(static_cast<float>(notches));
    return Answer::ok();
}

}  // namespace deepdeck

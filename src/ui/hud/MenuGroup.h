#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/ButtonNode.h"
#include "platform/Node.h"

namespace deepdeck {

class IntroPage;

/// The menu bar and the boxes its buttons open (items, skills, records, settings, the hero's
/// stats): at most one box is open. Pressing a box's button hides every other box, greys the other
/// buttons and closes the panels that give way to the boxes (the legend); then the press closes its
/// own box when it was open, or opens it with its button white. Which box is open lives only in the
/// boxes' shown flags. The bar belongs to the run: it comes up once the title page gives way to it
/// (IntroPage::runShown), and the title page never comes back while the scene lives.
class MenuGroup {
public:
    explicit MenuGroup(IntroPage& intro);
    ~MenuGroup();
    MenuGroup(const MenuGroup&) = delete;
    MenuGroup& operator=(const MenuGroup&) = delete;

    /// A box of the group and the button that opens it; a box or button the scene lacks is left out.
    void addBox(platform::Node* box, platform::ButtonNode* button);
    /// A panel that closes whenever a box's button is pressed, and closes no box itself.
    void addPanel(platform::Node* panel);

    /// The press of a box's button, in this order: hides the other boxes, greys their buttons, closes
    /// the panels, plays the clip once. Then, if the box shows, hides it, greys its button and returns
    /// false; otherwise whitens its button and returns true, and the caller builds and shows the box.
    bool toggle(platform::Node* box, const std::string& clip);

    /// The menu bar, shown once the run is on screen.
    platform::Node* MenuBar = nullptr;

private:
    struct Box {
        platform::Node* box;
        platform::ButtonNode* button;
    };
    std::vector<Box> boxes_;
    std::vector<platform::Node*> panels_;
    IntroPage& intro_;
    std::size_t subscription_ = 0;
};

}  // namespace deepdeck

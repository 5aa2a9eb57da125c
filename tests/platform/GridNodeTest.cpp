#include "platform/GridNode.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/ButtonNode.h"
#include "platform/PointerRouter.h"
#include "platform/Scene.h"
#include "platform/TextNode.h"

using namespace deepdeck::platform;

namespace {

// A 300 x 200 grid of 100 x 50 cells, 10 apart across and 20 apart down, two columns, holding a
// template row (a button with a caption) as its first child. Cell centres, from the top-left
// corner (-150, 100): (-100, 75), (10, 75), (-100, 5), (10, 5).
struct GridFixture : ::testing::Test {
    GridFixture() {
        grid = scene.root().add<GridNode>("Grid");
        grid->setSize({300, 200});
        grid->setCellSize({100, 50});
        grid->setSpacing({10, 20});
        grid->setColumns(2);
        unit = grid->add<ButtonNode>("Unit");
        unit->setPosition({500, 500, 0});
        unit->setTemplate(true);
        unit->add<TextNode>("Text")->setText("row");
        unit->onPress([this] { ++templatePresses; });
    }

    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (Node* c : grid->children()) {
            out.push_back(c->name());
        }
        return out;
    }

    Scene scene;
    GridNode* grid = nullptr;
    ButtonNode* unit = nullptr;
    int templatePresses = 0;
};

}  // namespace

TEST_F(GridFixture, InstancesAreNamedByIndexAndLaidOutFromTheTopLeft) {
    std::vector<Node*> made;
    for (int i = 0; i < 3; ++i) {
        made.push_back(unit->instantiate(*grid));
    }

    EXPECT_EQ(names(), (std::vector<std::string>{"Unit", "0", "1", "2"}));
    EXPECT_EQ(made[0]->position(), (Vec3{-100, 75, 0}));
    EXPECT_EQ(made[1]->position(), (Vec3{10, 75, 0}));
    EXPECT_EQ(made[2]->position(), (Vec3{-100, 5, 0}));
    EXPECT_EQ(made[2]->screenPosition(), (Vec2{260, 645}));
    // The template keeps its place and stays undrawn; the copies are ordinary, drawn nodes.
    EXPECT_EQ(unit->position(), (Vec3{500, 500, 0}));
    EXPECT_FALSE(unit->visible());
    EXPECT_TRUE(made[0]->visible());
    EXPECT_FALSE(made[0]->isTemplate());

    // A deep copy: its caption is its own, reachable by a unique path.
    auto* caption = scene.findAs<TextNode>("Grid/1/Text");
    ASSERT_NE(caption, nullptr);
    caption->setText("changed");
    EXPECT_EQ(unit->label()->text(), "row");
    EXPECT_EQ(made[1]->find("Text"), caption);

    // Listeners stay with the template; each copy is wired on its own.
    auto* button = static_cast<ButtonNode*>(made[0]);
    EXPECT_EQ(button->kind(), NodeKind::button);
    EXPECT_TRUE(button->press());
    EXPECT_EQ(templatePresses, 0);
}

TEST_F(GridFixture, DestroyingARowMovesTheLaterOnesUpAndNewNamesStayUnique) {
    unit->instantiate(*grid);
    unit->instantiate(*grid);
    Node* third = unit->instantiate(*grid);
    grid->findChild("1")->destroy();

    EXPECT_EQ(third->position(), (Vec3{10, 75, 0}));
    // Two laid-out rows remain, but "2" is taken: the new row takes the next free number.
    Node* fourth = unit->instantiate(*grid);
    EXPECT_EQ(fourth->name(), "3");
    EXPECT_EQ(fourth->position(), (Vec3{-100, 5, 0}));

    // Clearing the rows but keeping the template, as a list refresh does.
    grid->destroyChildren(1);
    EXPECT_EQ(names(), (std::vector<std::string>{"Unit"}));
    EXPECT_EQ(unit->instantiate(*grid)->name(), "0");
    scene.collectGarbage();
}

TEST_F(GridFixture, ChangingTheGridLaysTheRowsOutAgain) {
    Node* a = unit->instantiate(*grid);
    Node* b = unit->instantiate(*grid);
    grid->setColumns(1);
    EXPECT_EQ(b->position(), (Vec3{-100, 5, 0}));
    grid->setSize({500, 200});
    EXPECT_EQ(a->position(), (Vec3{-200, 75, 0}));
    grid->setColumns(0);  // taken as one column, never a division by zero
    EXPECT_EQ(grid->columns(), 1);
}

TEST_F(GridFixture, AGridThatFollowsItsEndKeepsTheNewestRowsInView) {
    grid->setFollowEnd(true);
    // Three rows (six cells) are 190 high: they fit in 200, so nothing moves.
    for (int i = 0; i < 6; ++i) {
        unit->instantiate(*grid);
    }
    EXPECT_EQ(grid->child(1)->position(), (Vec3{-100, 75, 0}));
    // A fourth row runs 60 past the bottom: every row moves up by 60, the order kept.
    unit->instantiate(*grid);
    EXPECT_EQ(grid->child(1)->position(), (Vec3{-100, 135, 0}));
    Node* newest = grid->child(grid->childCount() - 1);
    EXPECT_EQ(newest->position(), (Vec3{-100, -75, 0}));  // its bottom edge is the grid's: -100
    grid->setFollowEnd(false);
    EXPECT_EQ(grid->child(1)->position(), (Vec3{-100, 75, 0}));
}

// Rows are placed one by one as they come; whatever happened to the grid before, each must lie where
// a full layout puts it, and every new row must get a name no sibling has.
TEST_F(GridFixture, RowsPlacedAsTheyComeLieWhereAFullLayoutPutsThemAndKeepUniqueNames) {
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    auto add = [this](int n) {
        for (int i = 0; i < n; ++i) {
            unit->instantiate(*grid);
        }
    };
    const std::vector<Step> steps{
        {"five rows", [&] { add(5); }},
        {"a middle row destroyed, then two more", [&] { grid->findChild("1")->destroy(); add(2); }},
        {"a row turned into a template, then one more", [&] { grid->child(2)->setTemplate(true); add(1); }},
        {"the template a row again", [&] { grid->child(2)->setTemplate(false); add(1); }},
        {"a row renamed to a number ahead, then rows up to and past it",
         [&] { grid->child(1)->setName("12"); add(6); }},
        {"following the end, past the bottom of the box", [&] { grid->setFollowEnd(true); add(3); }},
        {"cleared but for the template, then refilled", [&] { grid->destroyChildren(1); add(9); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        std::vector<Vec3> placed;
        std::set<std::string> unique;
        for (Node* c : grid->children()) {
            placed.push_back(c->position());
            unique.insert(c->name());
        }
        EXPECT_EQ(unique.size(), grid->childCount()) << "two siblings share a name";
        grid->setSpacing(grid->spacing());  // lays every row out again
        for (std::size_t i = 0; i < placed.size(); ++i) {
            EXPECT_EQ(grid->child(i)->position(), placed[i]) << grid->child(i)->name();
        }
    }
    EXPECT_EQ(names(), (std::vector<std::string>{"Unit", "0", "1", "2", "3", "4", "5", "6", "7", "8"}));
    scene.collectGarbage();
}

namespace {

// A log: one column of 40-unit rows, 10 apart, in a 200-unit box that follows its end and scrolls,
// under a filled panel. n rows are 50 n - 10 high, so four fit and each one more reaches 50 further.
struct ScrollFixture : ::testing::Test {
    ScrollFixture() {
        panel = scene.root().add<Node>("Panel");
        panel->setSize({300, 200});
        NodeStyle filled;
        filled.fill = Color{20, 20, 20, 255};
        panel->setStyle(filled);
        grid = panel->add<GridNode>("Log");
        grid->setSize({300, 200});
        grid->setCellSize({300, 40});
        grid->setSpacing({0, 10});
        grid->setFollowEnd(true);
        grid->setScrollable(true);
        row = panel->add<Node>("Row");
        row->setSize({300, 40});
        row->setStyle(filled);
        row->setTemplate(true);
    }
    void add(int n) {
        for (int i = 0; i < n; ++i) {
            row->instantiate(*grid);
        }
    }
    // The top edge of a row, local to the grid (the box's top is at 100).
    float topOf(const std::string& name) const { return grid->findChild(name)->position().y + 20; }
    float bottomOf(const std::string& name) const { return grid->findChild(name)->position().y - 20; }

    Scene scene;
    Node* panel = nullptr;
    GridNode* grid = nullptr;
    Node* row = nullptr;
};

}  // namespace

TEST_F(ScrollFixture, FollowsNewRowsOnlyWhileAtTheBottom) {
    add(10);  // 490 high: 290 past the box
    EXPECT_FLOAT_EQ(grid->maxScroll(), 290);
    EXPECT_TRUE(grid->atEnd());
    EXPECT_FLOAT_EQ(bottomOf("9"), -100);

    // Scrolled up, new rows come in out of sight and nothing on screen moves.
    grid->scrollBy(-120);
    EXPECT_FALSE(grid->atEnd());
    const float readingTop = topOf("3");
    add(3);
    EXPECT_FLOAT_EQ(grid->scrollOffset(), 170);
    EXPECT_FLOAT_EQ(topOf("3"), readingTop);
    EXPECT_FLOAT_EQ(grid->maxScroll(), 440);

    // Back at the bottom (a drag that lands within half a unit counts), it follows again.
    grid->scrollTo(439.7f);
    EXPECT_TRUE(grid->atEnd());
    add(1);
    EXPECT_FLOAT_EQ(grid->scrollOffset(), 490);
    EXPECT_FLOAT_EQ(bottomOf("13"), -100);

    // The first row at the top; emptied, a grid starts again from its top.
    grid->scrollToStart();
    EXPECT_FLOAT_EQ(topOf("0"), 100);
    grid->destroyChildren();
    EXPECT_FLOAT_EQ(grid->scrollOffset(), 0);
    scene.collectGarbage();
}

TEST_F(ScrollFixture, OffsetsClampToTheRowsAndAShortListDoesNotMove) {
    add(3);
    for (float to : {-50.0f, 0.0f, 80.0f}) {
        grid->scrollTo(to);
        EXPECT_FLOAT_EQ(grid->scrollOffset(), 0) << to;
        EXPECT_FLOAT_EQ(topOf("0"), 100) << to;
    }
    add(5);  // 8 rows: 390 high, 190 past the box
    const struct {
        float to;
        float offset;
    } cases[] = {{-1, 0}, {0, 0}, {75, 75}, {189, 189}, {190, 190}, {1e6f, 190}};
    for (const auto& c : cases) {
        grid->scrollTo(c.to);
        EXPECT_FLOAT_EQ(grid->scrollOffset(), c.offset) << c.to;
        EXPECT_FLOAT_EQ(topOf("0"), 100 + c.offset) << c.to;
    }
    grid->scrollToEnd();
    grid->wheel(-1);  // three rows towards the first
    EXPECT_FLOAT_EQ(grid->scrollOffset(), 40);
}

TEST_F(ScrollFixture, APressOnARowDragsTheListAndTheWheelTurnsIt) {
    add(10);
    PointerRouter router(scene.root());
    const Vec2 centre = grid->screenPosition();
    // A press on a row (a filled surface inside the list) reaches the list.
    EXPECT_EQ(router.pointerDown(centre), grid);
    router.pointerMove({centre.x, centre.y - 70});  // the finger moves down: earlier rows come into view
    EXPECT_FLOAT_EQ(grid->scrollOffset(), 220);
    router.pointerUp({centre.x, centre.y - 100});
    EXPECT_FLOAT_EQ(grid->scrollOffset(), 190);
    EXPECT_EQ(router.wheel(centre, -1), grid);
    EXPECT_FLOAT_EQ(grid->scrollOffset(), 40);

    // A list that does not scroll takes no drag and no wheel; nor does a copy lose its own hooks.
    grid->setScrollable(false);
    EXPECT_EQ(router.wheel(centre, 1), nullptr);
    router.pointerDown(centre);
    router.pointerMove({centre.x, centre.y + 50});
    router.pointerUp({centre.x, centre.y + 50});
    EXPECT_FLOAT_EQ(grid->scrollOffset(), 40);
    grid->setScrollable(true);
    panel->setTemplate(true);
    Node* copy = panel->instantiate(scene.root());
    auto* copied = copy->findAs<GridNode>("Log");
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(router.wheel(copied->screenPosition(), -1), copied);
    EXPECT_FLOAT_EQ(copied->scrollOffset(), 0);  // the copy turned, over the original
    EXPECT_FLOAT_EQ(grid->scrollOffset(), 40);
}

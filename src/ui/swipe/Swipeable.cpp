/*
 * Turns pointer drags on a card into a sideways move with tilt, and a release beyond either buffer
 * line into an accepted swipe. Start measures the card's resting place and sets the two lines,
 * which the drag handlers then compare with the card's screen x. A release between the lines sends
 * the card back to rest; one beyond them flies or fades it out while ShowNextCard hands over to
 * the PanelController. Movement, fade and hand-over are routines owned by this object, and reduced
 * motion replaces tilt and flight.
 */
#include "ui/swipe/Swipeable.h"

#include <string>

#include "audio/AudioController.h"
#include "game/battle/DataCenter.h"
#include "game/flow/PanelController.h"
#include "game/options/GameOptions.h"
#include "platform/Instance.h"

namespace deepdeck {

using platform::instanceOf;

using platform::Color;
using platform::Vec2;
using platform::Vec3;

namespace {

// The factor is not clamped: 0 gives a, 1 gives b, and values outside that range would overshoot.
Vec3 lerp(Vec3 a, Vec3 b, float f) {
    return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f};
}

}  // namespace

Swipeable::Swipeable(const platform::Services& services) : services_(services) {}

Swipeable::~Swipeable() {
    // The routines use this object's members after each wait, so none may resume once it is gone.
    services_.routines.stopAll(this);
}

void Swipeable::Start() {
    if (yesNoHeartImage) {
        yesNoHeartImage->setColor(Color::clear());
    }
    // Stays null when there is no card, which is what the drag handlers and routines test before
    // doing anything.
    transform_ = card;
    if (!transform_) {
        services_.log.error("swipe: a draggable card has no card object; its drags are ignored");
        return;
    }
    startPosition = transform_->screenPosition();
    const float p = leftRightBufferPercentage;
    // The card is taken to start at the middle of the screen, so twice its x is the width. A start
    // at 400 with a buffer of 25 percent gives a width of 800 and lines at 200 and 600.
    const float w = startPosition.x * 2;
    leftBufferPosition = w * (p / 100);
    rightBufferPosition = w * ((100 - p) / 100);
    if (startPosition.x == 0) {
        services_.log.warning("swipe: card \"" + transform_->path() +
                              "\" starts at screen x 0, so it can neither tilt nor pass a buffer line; "
                              "place it at the horizontal centre of the screen");
    }
}

void Swipeable::OnBeginDrag(Vec2 pointer) {
    if (!transform_) {
        return;
    }
    // No animation may drive the card while the finger does; the next flip turns it on again.
    if (platform::Animator* animator = transform_->animator()) {
        animator->setEnabled(false);
    }
    // Keeps the card under the point where it was gripped: a card at x 400 taken at 430 has an
    // offset of -30, so a pointer at 500 puts it at 470 and it does not jump.
    offset = transform_->screenPosition() - pointer;
}

void Swipeable::OnDrag(Vec2 pointer) {
    if (!transform_) {
        return;
    }
    currentPosition = pointer + offset;
    // Only x follows the pointer; y is held at its starting value.
    transform_->setScreenPosition({currentPosition.x, startPosition.y});
    if (!reducedMotion()) {
        tilt();
    }
    const float x = transform_->screenPosition().x;
    if (x > rightBufferPosition || x < leftBufferPosition) {
        ShowYesBanner();
        return;
    }
    // Back between the lines, the flag is cleared so that the next crossing plays its sound again.
    dragCheck = false;
    setShowBanner(false);
}

void Swipeable::OnEndDrag(Vec2 /*pointer*/) {
    if (!transform_) {
        return;
    }
    const float x = transform_->screenPosition().x;
    // The routines move the card by position(), not by the screen position used for the line test,
    // so the start of the move is read separately.
    const Vec3 s = transform_->position();
    // Strict comparisons: a card let go exactly on a line comes back.
    if (x > rightBufferPosition || x < leftBufferPosition) {
        // The target lies further out on the side of release: with a start x of 400 it is 1000 to
        // the right or -800 to the left.
        const Vec3 target = x > rightBufferPosition ? Vec3{startPosition.x * 2 + 200, 0, 0}
                                                    : Vec3{startPosition.x * -2, 0, 0};
        // The fade leaves the card where it was let go, so any tilt is removed at once and not
        // over the flight.
        if (reducedMotion()) {
            transform_->setRotation(0);
            services_.routines.start(this, FadeObject(target, kMoveSeconds));
        } else {
            services_.routines.start(this, MoveObject(s, target, kMoveSeconds));
        }
        // Started beside the card's own movement, so the hand-over wait and the flight or fade run
        // at the same time.
        services_.routines.start(this, ShowNextCard(false));
        swipeAccepted.raise();
        if (yesNoBanner) {
            // The colours are cleared directly, apart from the animator flag; ShowYesBanner sets
            // them again at the next crossing.
            yesNoBanner->setColor(Color::clear());
        }
        if (yesNoHeartImage) {
            yesNoHeartImage->setColor(Color::clear());
        }
        return;
    }
    // The banner was closed by the last drag step already.
    services_.routines.start(this, MoveObject(s, kRestPosition, kMoveSeconds));
}

void Swipeable::SetCardIcon(platform::Sprite image) {
    if (cardImage) {
        cardImage->setSprite(image);
    }
}

void Swipeable::SetLastCard() {
    lastCard = true;
}

// Moves by elapsed clock time, not by frame count: a quarter of the way through the time, the card
// is a quarter of the way to the target. A duration of zero skips the loop, and with it the
// division, and goes straight to the target.
platform::Routine Swipeable::MoveObject(Vec3 source, Vec3 target, float overTime) {
    if (!transform_) {
        co_return;
    }
    const platform::Micros startTime = services_.clock.now();
    const platform::Micros duration = platform::secondsToMicros(overTime);
    for (platform::Micros t = startTime; t < startTime + duration; t = services_.clock.now()) {
        transform_->setPosition(
            lerp(source, target, static_cast<float>(t - startTime) / static_cast<float>(duration)));
        // Asked anew on each frame, and the tilt follows the card's present x, so it changes as
        // the card flies.
        if (!reducedMotion()) {
            tilt();
        }
        co_await platform::NextFrame();
    }
    // Exactly on target and upright, however the frames fell.
    transform_->setPosition(target);
    transform_->setRotation(0);
}

// Fades from alpha 1 towards 0 on the same clock scheme as MoveObject, without moving the card
// until the fade is over.
platform::Routine Swipeable::FadeObject(Vec3 target, float overTime) {
    if (!transform_) {
        co_return;
    }
    const platform::Micros startTime = services_.clock.now();
    const platform::Micros duration = platform::secondsToMicros(overTime);
    for (platform::Micros t = startTime; t < startTime + duration; t = services_.clock.now()) {
        transform_->setAlpha(1 - static_cast<float>(t - startTime) / static_cast<float>(duration));
        co_await platform::NextFrame();
    }
    // The same end as a fly-out, so the card pages put it back as they always do.
    transform_->setPosition(target);
    transform_->setRotation(0);
    // Made opaque only after the move to the target; the other way round, the card would be set
    // visible again at the place where it faded.
    transform_->setAlpha(1);
}

// Sound, PreventMainCardOpen and the closing of the banner come before the wait, CardSwipeManager
// only after it. The answer passed in is not used.
platform::Routine Swipeable::ShowNextCard(bool /*liked*/) {
    instanceOf<AudioController>().SwipeCard();
    instanceOf<PanelController>().PreventMainCardOpen();
    setShowBanner(false);
    co_await platform::WaitForSeconds(kHandOverSeconds);
    instanceOf<PanelController>().CardSwipeManager();
}

void Swipeable::ShowYesBanner() {
    // dragCheck is still false on the first step beyond a line, so the sound plays once per
    // crossing and not on each drag step out there.
    if (!dragCheck) {
        instanceOf<AudioController>().play(instanceOf<AudioController>().uiTight22);
    }
    dragCheck = true;
    if (yesNoBanner) {
        yesNoBanner->setColor(yesColor);
    }
    if (yesNoHeartImage) {
        yesNoHeartImage->setColor(Color::white());
        // A monster card leads into battle, a won battle's card to the reward; both flags set, the
        // battle wins.
        if (instanceOf<PanelController>().monsterCheck) {
            yesNoHeartImage->setSprite(
                services_.sprites.sprite("IconBronze/Icons_nobg/Weapon_Spell_01_no_BG"));
        } else if (instanceOf<DataCenter>().winCheck) {
            yesNoHeartImage->setSprite(services_.sprites.sprite("Icons/Chest_01"));
        } else {
            yesNoHeartImage->setSprite(heartImage);
        }
    }
    setShowBanner(true);
}

bool Swipeable::reducedMotion() const {
    // A new GameOptions is built over the store on each call, so no copy of the setting is held
    // here.
    return GameOptions(services_.store, services_.log).reducedMotion();
}

void Swipeable::tilt() {
    // The start x is the divisor below, so a card starting at 0 is left untilted.
    if (startPosition.x == 0) {
        return;
    }
    const float x = transform_->screenPosition().x;
    // The tilt grows with the distance from the start: with a start at 400, x 200 gives half of
    // kEdgeTilt, x 600 gives minus half, and x 0 gives all of it.
    transform_->setRotation((startPosition.x - x) / startPosition.x * kEdgeTilt);
}

void Swipeable::setShowBanner(bool shown) {
    // Both the banner and its animator are optional; without either, the call does nothing.
    if (yesNoBanner) {
        if (platform::Animator* animator = yesNoBanner->animator()) {
            animator->setBool("showBanner", shown);
        }
    }
}

}  // namespace deepdeck

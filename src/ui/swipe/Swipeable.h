#pragma once

#include "platform/Event.h"
#include "platform/ImageNode.h"
#include "platform/Math.h"
#include "platform/Node.h"
#include "platform/Routine.h"
#include "platform/Services.h"
#include "platform/SpriteLibrary.h"

namespace deepdeck {

/// A swipe listener, told whether the card was liked.
using CardSwipedDelegate = platform::Event<bool>::Listener;

/// The behaviour of one draggable card: the card follows the pointer sideways and tilts; past a
/// buffer line near either edge a banner comes up (with a blip, once per crossing); let go beyond a
/// line, the card flies off the screen and 0.3 s later the swipe goes to
/// `PanelController::CardSwipeManager`. Let go between the lines (or exactly on one), it slides back
/// to its resting place. Both directions mean the same.
///
/// Positions: "screen" is the space of pointer positions, the layout's reference units; "local" is
/// relative to the card's parent. The buffer lines and the tilt assume the card starts at the
/// horizontal centre of the screen.
///
/// The composition root sets `card` and the node fields, hooks the card's drag events to the three
/// drag handlers, and calls Start() once every controller exists.
class Swipeable {
public:
    explicit Swipeable(const platform::Services& services);
    /// Stops the card's moves and pending hand-over.
    ~Swipeable();
    Swipeable(const Swipeable&) = delete;
    Swipeable& operator=(const Swipeable&) = delete;

    /// Scene start: hides the banner icon, takes the card's transform and start position, and puts
    /// the buffer lines at leftRightBufferPercentage of twice the start x from either side.
    void Start();

    /// The card's drag events, each given the pointer's screen position. Drags before Start() are
    /// ignored.
    void OnBeginDrag(platform::Vec2 pointer);
    void OnDrag(platform::Vec2 pointer);
    void OnEndDrag(platform::Vec2 pointer);

    /// True while the card moves on its own (a fly-out, or the slide back to rest) or a swipe is
    /// being handed over to the dispatch: a swipe made now would act on a card already on its way.
    bool inFlight() const { return services_.routines.countFor(this) > 0; }

    void SetCardIcon(platform::Sprite image);
    void SetLastCard();
    /// Moves the card's local position linearly from source to target over overTime seconds of the
    /// frame clock, tilting as it goes, then sets it exactly on target, upright.
    platform::Routine MoveObject(platform::Vec3 source, platform::Vec3 target, float overTime);
    /// The swipe sound, the face-down card hidden, the banner closed; 0.3 s later the dispatch.
    /// `liked` is not used: both directions lead to the same dispatch.
    platform::Routine ShowNextCard(bool liked);
    /// With reduced motion, what replaces the fly-out: the card fades out where it is over overTime
    /// seconds, then stands on target, upright and opaque again, exactly where a fly-out ends.
    platform::Routine FadeObject(platform::Vec3 target, float overTime);

    /// Where a card rests, local to its page; a card let go between the lines slides back here.
    static constexpr platform::Vec3 kRestPosition{0, -15, 0};
    /// Seconds of a fly-out or return.
    static constexpr float kMoveSeconds = 0.2f;
    /// Seconds from letting go to the dispatch; by then the fly-out has ended.
    static constexpr double kHandOverSeconds = 0.3;
    /// The tilt at the screen edges, in degrees.
    static constexpr float kEdgeTilt = 20;

    /// The card object this behaviour is carried by.
    platform::Node* card = nullptr;

    /// Card screen position minus pointer position, taken when a drag begins.
    platform::Vec2 offset;
    /// Pointer position plus offset, at the last drag step.
    platform::Vec2 currentPosition;
    /// The card's screen position at scene start.
    platform::Vec2 startPosition;
    /// Width of each side's buffer, in percent of the screen width.
    float leftRightBufferPercentage = 30;
    float leftBufferPosition = 0;
    float rightBufferPosition = 0;
    bool lastCard = false;
    /// The card face; SetCardIcon changes its sprite.
    platform::ImageNode* cardImage = nullptr;
    platform::Node* rearCard = nullptr;
    /// The banner: an image tinted here, with an animator whose "showBanner" shows or hides it.
    platform::ImageNode* yesNoBanner = nullptr;
    /// The icon on the banner.
    platform::ImageNode* yesNoHeartImage = nullptr;
    /// The banner's icon when the swipe leads neither into battle nor to a reward.
    platform::Sprite heartImage;
    platform::Sprite unheartImage;
    /// The banner's tint while it shows.
    platform::Color yesColor;
    platform::Color noColor;
    /// Raised when a card is let go beyond a line, before it leaves: the swipe is accepted.
    platform::Event<> swipeAccepted;
    /// Swipe listeners; added, never removed.
    platform::Event<bool> CardSwipedDelegate;
    /// True while the banner is out in this drag: the blip plays once per crossing of a line.
    bool dragCheck = false;

private:
    void ShowYesBanner();
    /// Turns the card by the tilt of its present screen x.
    void tilt();
    void setShowBanner(bool shown);
    bool reducedMotion() const;

    const platform::Services& services_;
    // Every position read and write goes through it; taken at Start().
    platform::Node* transform_ = nullptr;
};

}  // namespace deepdeck

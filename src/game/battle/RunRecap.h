#pragma once

#include <optional>
#include <string>

#include "platform/GridNode.h"
#include "platform/Node.h"
#include "platform/Services.h"
#include "platform/TextNode.h"

namespace deepdeck {

/// The summary of a run that ended in a defeat: filed into the store the moment the battle is lost,
/// shown on the result card and, as the last run, in the records box. Being stored at once, it
/// survives a swipe that resets the run right away and a closed game.
///
/// Stored under keys of its own, all starting with "recap.", which nothing else writes and the
/// new-game reset leaves alone: recap.kills, recap.best, recap.monsterLevel, recap.heroLevel and
/// recap.turns (integers), recap.slainBy, recap.lastBlow and recap.date (texts). The run under way
/// counts its turns in recap.runTurns, stored at each turn so a closed game keeps them, and cleared
/// when the run ends or a new game abandons it.
class RunRecap {
public:
    static RunRecap* instance;

    /// What a run's end looked like.
    struct Summary {
        int kills = 0;         ///< the run's kill count
        int best = 0;          ///< the best kill record after this one was filed
        int monsterLevel = 1;  ///< the monster level the run reached
        int heroLevel = 1;     ///< the hero's level
        int turns = 0;         ///< turns of all the run's battles
        std::string slainBy;   ///< the monster's name
        std::string lastBlow;  ///< the action of the log's last row and its number ("Monster Attack 2")
        std::string date;      ///< when, as the kill records write it

        friend bool operator==(const Summary&, const Summary&) = default;
    };

    explicit RunRecap(const platform::Services& services);
    /// Stops listening to the battle.
    ~RunRecap();
    RunRecap(const RunRecap&) = delete;
    RunRecap& operator=(const RunRecap&) = delete;

    /// The scene-start step: listens to the battle's end and fills the records box's last run.
    void start();
    /// Files the defeat just shown: builds the summary from the hero, the monster, the battle and
    /// its log, stores it, and shows it on the result card and in the records box. Call after the
    /// kill record was filed.
    void fileDefeat();
    /// A result card shown again for a run continued after a close: a defeat's card shows the
    /// stored summary, a win's shows none. Files nothing.
    void resumeResultCard(bool lost);
    /// A new game: the abandoned run's turns are not the new one's.
    void newRun();
    /// The last run's summary as stored; nullopt when no run has ended in a defeat yet.
    std::optional<Summary> lastRun() const;
    /// The summary as lines "Kills: 11" ..., in the game's language; withDate adds the date first.
    static std::string describe(const Summary& summary, bool withDate);

    /// The result card's recap panel and its text (shown after a defeat only), and the card's
    /// picture, which makes room for the recap above it while it shows.
    platform::Node* CardRecap = nullptr;
    platform::TextNode* CardRecapText = nullptr;
    platform::Node* CardPicture = nullptr;
    /// The records box's last-run section, its title and its text (hidden until there is one).
    platform::Node* LastRunPanel = nullptr;
    platform::TextNode* LastRunTitle = nullptr;
    platform::TextNode* LastRunText = nullptr;
    /// Where the summary reads the monster's name and the last blow.
    platform::TextNode* monsterTitle = nullptr;
    platform::GridNode* logGrid = nullptr;

    /// The picture's place and size beside the recap: the top of the art window.
    static constexpr platform::Vec3 kPictureBesideRecap{0, 148, 0};
    static constexpr platform::Vec2 kPictureSizeBesideRecap{116, 116};

private:
    void showLastRun();
    /// Shows or hides the recap on the result card, moving the picture out of its way and back.
    void showCardRecap(bool shown);

    const platform::Services& services_;
    std::size_t listener_ = 0;
    std::size_t turnListener_ = 0;
    // The picture's place and size as the scene lays it out, for the cards without a recap.
    platform::Vec3 picturePosition_;
    platform::Vec2 pictureSize_;
};

}  // namespace deepdeck

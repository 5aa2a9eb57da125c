#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/replay/ReplayRecorder.h"
#include "audio/SoundBankClips.h"
#include "backends/headless/HeadlessSound.h"
#include "backends/headless/RecordingClipboard.h"
#include "backends/headless/RecordingHaptics.h"
#include "backends/headless/ScriptedAdService.h"
#include "backends/localads/LocalAdService.h"
#include "backends/sdl/SdlAudio.h"
#include "game/rules/Tables.h"
#include "platform/Clipboard.h"
#include "platform/Device.h"
#include "platform/FrameClock.h"
#include "platform/Haptics.h"
#include "platform/Log.h"
#include "platform/MainThreadQueue.h"
#include "platform/PreferenceStore.h"
#include "platform/RandomSource.h"
#include "platform/Routine.h"
#include "platform/Services.h"
#include "platform/SpriteLibrary.h"

namespace deepdeck {

/// Owns one set of services for a run of the program: the headless set (virtual clock, in-memory or
/// file store, recording sound, scripted ads) or the desktop set (real clock, file store, local ads).
/// Outlives every scene made on it, so `restart` can build a new scene on the same store.
class Runtime {
public:
    struct Config {
        bool headless = true;
        /// Wraps the file store once it is open (the web page puts its journal in front of it);
        /// empty for none.
        std::function<std::unique_ptr<platform::PreferenceStore>(std::unique_ptr<platform::PreferenceStore>)>
            wrapStore;
        /// The store file; without one a headless run keeps its store in memory and a desktop run
        /// uses the user's data folder.
        std::optional<std::string> storePath;
        platform::Language language = platform::Language::english;
        std::uint64_t seed = 0;
        /// The asset folder (see platform::AssetFolder), already found.
        std::string assetsDir;
        /// false for a program with no threads (the web build): the store checkpoints inline and takes
        /// no lock (no other process reaches the page's files), the local ads run from
        /// LocalAdService::pump() and the music is prepared by SdlAudio::renderSlice(), both called by
        /// the front-end's frames.
        bool threads = true;
        /// Whether the runs played on this runtime are recorded as replays (ReplayRecorder):
        /// automatic records the game in a window and not a headless one (scripts and soaks that play
        /// flat out for hours; `--record` turns it on). The runtime a replay plays on records nothing.
        enum class Recording { automatic, on, off };
        Recording recording = Recording::automatic;
        /// A clock to use instead of the runtime's own (the replay's, which gives the recorded
        /// frame times); it must outlive the runtime.
        platform::FrameClock* clock = nullptr;
        /// Likewise a local date and time to give the game instead of the system's.
        const platform::LocalDateTime* dateTime = nullptr;
        /// Whether an exported battle log is also written as a file beside a file store (the
        /// desktop); the web page only copies it.
        bool exportFiles = true;
        /// A designer's table to play on instead of the game's (deepdeck --table), checked by
        /// readTable(), and the name it goes by (its file). Without a store path a desktop run keeps
        /// its records and replays in a store of that table's own, apart from the player's.
        std::optional<rules::BalanceTable> table;
        std::string tableName;
    };

    /// What exportBattleLog() did: whether the text reached the clipboard, and the file it wrote
    /// (empty when none was written).
    struct Exported {
        bool copied = false;
        std::string savedTo;
    };

    /// Builds the services. Returns null and a one-line error when the store cannot be opened (another
    /// game is playing on it, it is not a file, it cannot be written...) or the sprite manifest cannot
    /// be read; nothing stored is touched then. The store is claimed first of all, so a refused start
    /// changes nothing beside the store either (not even the log file) and opens no sound device.
    static std::unique_ptr<Runtime> create(const Config& config, platform::Log& log, std::string& error);

    /// The exit status of a program that ended with changes it could not save.
    static constexpr int kExitNotSaved = 3;

    /// Saves every change and syncs the store, for the end of the program. Returns the message for
    /// the player when some changes could not be saved (a full disk), naming the cause; nullopt when
    /// everything is saved.
    std::optional<std::string> saveAtExit();

    platform::Services services();

    /// A scene is about to open on the store: the recorder starts its session (seed, clock, store).
    /// Front ends call it before they make each scene.
    void openingScene();
    /// The scene just made: the recorder hears of its new runs and kill records.
    void sceneOpened();
    /// The recorder of this runtime's runs, or null when it records none.
    ReplayRecorder* recorder() { return recorder_.get(); }
    /// Draws from now on come from this seed, after `used` outputs of it (a replay's next session).
    /// On the seed already in use and not yet past `used`, the source only moves on to it.
    void reseed(std::uint64_t seed, std::uint64_t used);
    /// The outputs of the seed used so far.
    std::uint64_t drawsUsed() const { return seeded_.consumed(); }
    /// The seed the draws come from.
    std::uint64_t seed() const { return seed_; }

    platform::PreferenceStore& store() { return *store_; }
    platform::FrameClock& clock() { return *clock_; }
    platform::RoutineScheduler& routines() { return routines_; }
    platform::ScriptedRandom& scriptedRandom() { return scripted_; }
    platform::MainThreadQueue& mainThread() { return mainThread_; }
    headless::ScriptedAdService& scriptedAds() { return ads_; }
    /// The desktop's ad service (null when headless), whose playing ad the front-end draws.
    localads::LocalAdService* localAds() { return localAds_.get(); }
    /// The recording sources of a headless run (a desktop run with no audio device uses them too).
    headless::HeadlessEffectSource& effects() { return effects_; }
    headless::HeadlessMusicSource& music() { return music_; }
    /// The desktop game's sound (null headless). Its device opens when the front end calls start(),
    /// after the first frame; with no device the game runs silent on it.
    sdl::SdlAudio* audio() { return audio_.get(); }
    platform::SpriteLibrary& sprites() { return sprites_; }
    platform::Log& log() { return log_; }
    const Config& config() const { return config_; }
    /// The path of a data file of the asset folder (platform::assetfile names them).
    std::string assetFile(std::string_view name) const;
    /// Where the store lives: a file path, or "memory".
    const std::string& storeLocation() const { return storeLocation_; }
    /// The hash of the designer's table played on (as deepdeck-sim names it), empty on the game's own.
    const std::string& tableHash() const { return tableHash_; }

    /// A designer's table from a file, as deepdeck-sim reads it, that the game can play: one with the
    /// game's skills, items and monsters (their numbers changed, not their ids), whose names and
    /// pictures the scene shows. nullopt and a message naming the file and the field otherwise.
    static std::optional<rules::BalanceTable> readTable(const std::string& path, std::string& error);

    /// The clipboard: SDL's on the desktop, one that records headless, or one the front end set.
    platform::Clipboard& clipboard() { return *clipboard_; }
    /// Replaces the clipboard (the web page hands in the browser's).
    void setClipboard(std::unique_ptr<platform::Clipboard> clipboard) { clipboard_ = std::move(clipboard); }
    /// The headless clipboard, or null when another one is in use.
    headless::RecordingClipboard* recordingClipboard();
    /// The vibration motor: none on the desktop, one that records headless, or one the front end set.
    platform::Haptics& haptics() { return *haptics_; }
    /// Replaces it (the web page hands in the browser's).
    void setHaptics(std::unique_ptr<platform::Haptics> haptics) { haptics_ = std::move(haptics); }
    /// The headless motor, or null when another one is in use.
    platform::RecordingHaptics* recordingHaptics() { return dynamic_cast<platform::RecordingHaptics*>(haptics_.get()); }
    /// The name of the battle log's file beside the store.
    static constexpr std::string_view kBattleLogFile = "battle-log.txt";
    /// Copies a battle log's text to the clipboard and, with a file store and exportFiles, writes it
    /// to battle-log.txt beside the store (replacing the last one). Failures are logged and reported
    /// in the result; nothing else is touched.
    Exported exportBattleLog(const std::string& text);

private:
    Runtime(const Config& config, platform::Log& log);

    Config config_;
    platform::Log& log_;
    std::unique_ptr<platform::PreferenceStore> store_;
    std::string storeLocation_;
    std::unique_ptr<platform::FrameClock> ownClock_;
    platform::FrameClock* clock_;
    platform::RoutineScheduler routines_;
    std::uint64_t seed_;
    platform::SeededRandom seeded_;
    platform::ScriptedRandom scripted_;
    platform::SpriteLibrary sprites_;
    headless::HeadlessEffectSource effects_;
    headless::HeadlessMusicSource music_;
    platform::MainThreadQueue mainThread_;
    headless::ScriptedAdService ads_;
    std::unique_ptr<localads::LocalAdService> localAds_;
    SoundBankClips soundClips_;  // before the audio, which plays from it until it closes
    std::unique_ptr<sdl::SdlAudio> audio_;
    platform::SystemDateTime dateTime_;
    std::unique_ptr<platform::Clipboard> clipboard_;
    std::unique_ptr<platform::Haptics> haptics_;
    // The recorder and its taps on the ads and the date, when recording.
    std::unique_ptr<ReplayRecorder> recorder_;
    std::unique_ptr<RecordingAdService> recordedAds_;
    std::unique_ptr<RecordingDateTime> recordedDate_;
    // The designer's table, played while the runtime lives.
    std::string tableHash_;
    std::unique_ptr<rules::GameTableScope> tableScope_;
};

}  // namespace deepdeck

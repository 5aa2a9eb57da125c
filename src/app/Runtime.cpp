#include "app/Runtime.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/replay/RulesFingerprint.h"
#include "app/sim/TableJson.h"
#include "backends/headless/MemoryPreferenceStore.h"
#include "backends/sdl/DataFolder.h"
#include "backends/sdl/SdlClipboard.h"
#include "backends/sqlite/SqlitePreferenceStore.h"
#include "game/flow/IntroPage.h"
#include "game/records/RecordCon.h"
#include "game/state/Player.h"
#include "platform/Instance.h"
#include "platform/AssetFolder.h"
#include "platform/FileContents.h"

namespace deepdeck {

namespace {

std::unique_ptr<platform::FrameClock> makeClock(bool headless) {
    if (headless) {
        return std::make_unique<platform::VirtualFrameClock>(60);
    }
    return std::make_unique<platform::SystemFrameClock>();
}

}  // namespace

Runtime::Runtime(const Config& config, platform::Log& log)
    : config_(config),
      log_(log),
      ownClock_(config.clock ? nullptr : makeClock(config.headless)),
      clock_(config.clock ? config.clock : ownClock_.get()),
      routines_(*clock_, log),
      seed_(config.seed),
      seeded_(config.seed),
      scripted_(seeded_),
      sprites_(log),
      mainThread_(log),
      ads_(mainThread_) {
    if (config.headless) {
        clipboard_ = std::make_unique<headless::RecordingClipboard>();
        haptics_ = std::make_unique<platform::RecordingHaptics>();
    } else {
        clipboard_ = std::make_unique<sdl::SdlClipboard>(log);
        haptics_ = std::make_unique<platform::NoHaptics>();
    }
    if (!config.headless) {
        localads::LocalAdService::Settings ads;
        ads.worker = config.threads;
        localAds_ = std::make_unique<localads::LocalAdService>(mainThread_, ads);
        // Opens no device yet: the front end starts it once the first frame is on screen.
        audio_ = std::make_unique<sdl::SdlAudio>(log, soundClips_,
                                                      config.threads ? sdl::SdlAudio::Rendering::worker
                                                                     : sdl::SdlAudio::Rendering::slices);
    }
}

std::optional<rules::BalanceTable> Runtime::readTable(const std::string& path, std::string& error) {
    std::optional<rules::BalanceTable> table = sim::readTableFile(path, error);
    if (!table) {
        error = "the table " + error;
        return std::nullopt;
    }
    if (std::string problem = table->sameEntriesAs(rules::builtInTable()); !problem.empty()) {
        error = "the table " + path + ": " + problem + " (deepdeck-sim plays any list)";
        return std::nullopt;
    }
    return table;
}

std::unique_ptr<Runtime> Runtime::create(const Config& config, platform::Log& log, std::string& error) {
    std::optional<std::string> path = config.storePath;
    const std::string tableHash = config.table ? sim::tableHash(*config.table) : std::string();
    if (!path && !config.headless) {
        if (auto folder = sdl::userDataFolder()) {
            // A designer's table keeps its records and replays apart from the player's own.
            path = *folder + (config.table ? "store-table-" + tableHash + ".sqlite" : "store.sqlite");
        } else {
            error = "no user data folder for the save file; pass --store PATH";
            return nullptr;
        }
    }
    // Claimed before anything else is made: a second game on the same store, or a path that is no
    // store at all, is refused at once and leaves everything as it was. A program with no threads is
    // the web page, whose files no other process reaches: it takes no lock.
    using Store = sqlite::SqlitePreferenceStore;
    std::unique_ptr<sqlite::StoreLock> claim;
    if (path) {
        claim = Store::claim(*path, error, config.threads ? Store::Locking::exclusive : Store::Locking::none);
        if (!claim) {
            return nullptr;
        }
    }

    std::unique_ptr<Runtime> rt(new Runtime(config, log));
    if (claim) {
        // The log file sits beside the store; open it first so that a recovery of the store is in it.
        log.openFile((std::filesystem::path(*path).parent_path() / "deepdeck.log").string());
        rt->store_ =
            Store::open(std::move(claim), log, error,
                        config.threads ? Store::Checkpoints::background : Store::Checkpoints::inlined);
        if (!rt->store_) {
            return nullptr;
        }
        if (config.wrapStore) {
            rt->store_ = config.wrapStore(std::move(rt->store_));
        }
        rt->storeLocation_ = *path;
    } else {
        rt->store_ = std::make_unique<headless::MemoryPreferenceStore>();
        rt->storeLocation_ = "memory";
    }
    if (config.table) {
        rt->tableHash_ = tableHash;
        rt->tableScope_ = std::make_unique<rules::GameTableScope>(*config.table);
        log.runInfo("runtime: playing the table " + config.tableName + " (" + tableHash + "); its records and replays are in " +
                    rt->storeLocation_ + ", apart from the game's own");
    }
    // Every draw comes from this seed: with it (and, headless, the same script) a run plays again
    // exactly, a bug included.
    const std::string seed = std::to_string(config.seed);
    log.runInfo("runtime: seed " + seed + "; deepdeck --seed " + seed + " replays this run");

    if (!rt->sprites_.loadManifest(rt->assetFile(platform::assetfile::sprites), error)) {
        return nullptr;
    }
    const bool record = config.recording == Config::Recording::on ||
                        (config.recording == Config::Recording::automatic && !config.headless);
    if (record) {
        std::string fingerprint = rulesFingerprintOf(config.assetsDir, error);
        if (fingerprint.empty()) {
            return nullptr;
        }
        rt->recorder_ = std::make_unique<ReplayRecorder>(*rt->store_, log, std::move(fingerprint),
                                                         config.table ? sim::tableToJson(*config.table).dump() : "");
        platform::AdService& ads = rt->localAds_ ? static_cast<platform::AdService&>(*rt->localAds_) : rt->ads_;
        rt->recordedAds_ = std::make_unique<RecordingAdService>(ads, *rt->recorder_);
        rt->recordedDate_ = std::make_unique<RecordingDateTime>(rt->dateTime_, *rt->recorder_);
    }
    return rt;
}

void Runtime::openingScene() {
    if (!recorder_) {
        return;
    }
    const auto* virtualClock = dynamic_cast<const platform::VirtualFrameClock*>(clock_);
    // Made whole rather than assigned field by field: GCC 12's optimiser takes the assignment of a
    // short literal to the new string for a read of it (-Wmaybe-uninitialized).
    const ReplayRecorder::SessionStart start{
        .seed = seed_,
        .used = seeded_.consumed(),
        .language = std::string(config_.language == platform::Language::korean ? "ko" : "en"),
        .virtualFps = virtualClock ? virtualClock->framesPerSecond() : 0,
        .frame = clock_->frame(),
        .time = clock_->now(),
        .rolls = scripted_.queued(),
    };
    recorder_->beginSession(start);
}

void Runtime::sceneOpened() {
    if (!recorder_) {
        return;
    }
    ReplayRecorder* recorder = recorder_.get();
    if (IntroPage::instance) {
        IntroPage::instance->newRunStarted.add([recorder] { recorder->runStarted(); });
    }
    if (RecordCon::instance) {
        RecordCon::instance->recordFiled.add([recorder](const Record& record) {
            const Player& player = platform::instanceOf<Player>();
            recorder->recordFiled(record, player.playerLevel(), player.recordList);
        });
    }
}

void Runtime::reseed(std::uint64_t seed, std::uint64_t used) {
    // Moving on costs only the draws between: a replay's sessions on one seed skip each draw once.
    if (seed == seed_ && used >= seeded_.consumed()) {
        seeded_.skip(used - seeded_.consumed());
        return;
    }
    seed_ = seed;
    seeded_ = platform::SeededRandom(seed);
    seeded_.skip(used);
}

std::optional<std::string> Runtime::saveAtExit() {
    if (recorder_) {
        recorder_->endSession();
    }
    const std::optional<std::string> failure = store_->save();
    store_->flush();
    if (!failure) {
        return std::nullopt;
    }
    // The store's own log line follows when it closes; this is the player's.
    return "Deepdeck could not save your latest changes: " + *failure +
           ". Your game is kept as it was when saving stopped; free some disk space (or make the save "
           "folder writable) before playing again.";
}

std::string Runtime::assetFile(std::string_view name) const {
    return platform::AssetFolder(config_.assetsDir).file(name);
}

headless::RecordingClipboard* Runtime::recordingClipboard() {
    return dynamic_cast<headless::RecordingClipboard*>(clipboard_.get());
}

Runtime::Exported Runtime::exportBattleLog(const std::string& text) {
    Exported done;
    done.copied = clipboard_->setText(text);
    if (config_.exportFiles && storeLocation_ != "memory") {
        const std::filesystem::path file = std::filesystem::path(storeLocation_).parent_path() / kBattleLogFile;
        // Whole or not at all, and never through a link or into something else at that name.
        std::string why;
        if (!platform::writeFileAtomically(file.string(), text, why)) {
            log_.warning("battle log: cannot write " + file.string() + " (" + why + ")" +
                         (done.copied ? "; it is on the clipboard; " : "; ") +
                         "free some space, make the folder writable or move what is at that name, and export again");
        } else {
            done.savedTo = file.string();
        }
    }
    const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    log_.info("battle log: exported " + std::to_string(lines) + " lines" +
              (done.copied ? " to the clipboard" : " (not copied)") +
              (done.savedTo.empty() ? std::string() : " and to " + done.savedTo));
    return done;
}

platform::Services Runtime::services() {
    platform::AdService& ads = recordedAds_   ? static_cast<platform::AdService&>(*recordedAds_)
                               : localAds_ ? static_cast<platform::AdService&>(*localAds_)
                                           : ads_;
    const platform::LocalDateTime& dateTime =
        recordedDate_      ? static_cast<const platform::LocalDateTime&>(*recordedDate_)
        : config_.dateTime ? *config_.dateTime
                           : static_cast<const platform::LocalDateTime&>(dateTime_);
    platform::EffectSource& effects = audio_ ? audio_->effects() : static_cast<platform::EffectSource&>(effects_);
    platform::MusicSource& music = audio_ ? audio_->music() : static_cast<platform::MusicSource&>(music_);
    return platform::Services{*store_, *clock_, routines_, scripted_, sprites_, effects,
                              music,   ads,     dateTime,  log_,      config_.language};
}

}  // namespace deepdeck

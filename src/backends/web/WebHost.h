#pragma once

#include <string>
#include <string_view>

#include "platform/Device.h"

namespace deepdeck::web {

/// What the game needs from the browser around it. Only the web front end calls these.
class WebHost {
public:
    /// The folder the page mounted on the browser's persistent storage (IndexedDB) and filled from
    /// it before the program started; ends in a separator.
    static std::string saveFolder();
    /// Korean when the browser's first preferred language (navigator.languages) is Korean.
    static platform::Language language();
    /// Writes the save folder back to persistent storage, at most once a second: a call within a
    /// second of the last write is folded into one made when the second is over. `now` forces it
    /// (the page is being hidden or closed). Returns at once; the write finishes in the background.
    static void persist(bool now);
    /// True while a throttled write is waiting for its second to end.
    static bool persistPending();
    /// Tells the page the first frame is on screen (it hides the loading screen).
    static void firstFrameShown();
    /// Asks the page for a replay file to open (its file picker); the page hands the chosen file to
    /// `deepdeck_open_replay`. Called from a press, which the browser needs before it shows one.
    static void pickReplayFile();
    /// Gives the player a file made by the game: the share sheet where the browser shares files,
    /// otherwise a download under this name. Returns at once; the page finishes it.
    static void offerFile(const std::string& name, std::string_view bytes);
    /// Puts a mark named "deepdeck:<name>" on the page's performance timeline, where the start-up
    /// measurement reads where the time between navigation and the first frame goes.
    static void mark(const char* name);
    /// Asks the browser to call `deepdeck_idle` once it has nothing else to do (no frame to make,
    /// no input to answer), with the milliseconds it expects to stay idle, or with `timedOut` once
    /// it has been busy for `timeoutMs`. A browser without idle callbacks calls it after a pause.
    static void askForIdleTime(int timeoutMs);
};

}  // namespace deepdeck::web

#include "backends/web/WebHost.h"

#include <emscripten.h>

namespace deepdeck::web {

namespace {

// clang-format off
EM_JS(int, browserPrefersKorean, (), {
    var langs = (navigator.languages && navigator.languages.length) ? navigator.languages : [navigator.language || ""];
    return String(langs[0] || "").toLowerCase().indexOf("ko") === 0 ? 1 : 0;
});

// IDBFS writes asynchronously; a write asked for while one runs is made after it, so the last
// state always lands. Until it has, the journal (JournaledStore) holds each frame's changes; a
// finished write drops the journal entries of the frames before it began. The timer folds a burst of commits into one write a second. `asked` counts
// the requests and `covered` is the count a finished write started after: the page's tests wait on
// covered >= asked to know the last change is in the browser's storage.
EM_JS(void, persistSaveFolder, (int now), {
    var s = Module.deepdeckSave ||
            (Module.deepdeckSave = {running: false, again: false, timer: 0, last: 0, asked: 0, covered: 0});
    s.asked += 1;
    function write() {
        if (s.running) { s.again = true; return; }
        s.running = true;
        s.last = Date.now();
        var upTo = s.asked;
        // Every journal entry up to this frame is in the files this write copies (each frame writes
        // its changes to the store's file before it ends).
        var j = Module.deepdeckJournal;
        var upToFrame = j ? j.generation : 0;
        // Copied with the save, so the next page replays only the journal frames after it.
        try { FS.writeFile("/save/journal-covered", String(upToFrame)); } catch (e) {}
        // IDBFS copies a file only when its modification time differs from the copy's, in
        // milliseconds: a change within the millisecond of the last copy would be skipped. Every
        // file gets a time of its own for this write.
        var stamp = Math.max(Date.now(), (s.stamp || 0) + 1);
        s.stamp = stamp;
        try {
            FS.readdir("/save").forEach(function(name) {
                var path = "/save/" + name;
                if (name !== "." && name !== ".." && FS.isFile(FS.stat(path).mode)) { FS.utime(path, stamp, stamp); }
            });
        } catch (e) { console.warn("deepdeck: cannot date the save's files for the browser's storage: " + e); }
        FS.syncfs(false, function(err) {
            s.running = false;
            if (err) { console.warn("deepdeck: cannot write the save to the browser's storage: " + err); }
            else {
                s.covered = Math.max(s.covered, upTo);
                if (j) {
                    for (var key in j.entries) { if (j.entries[key][0] <= upToFrame) { delete j.entries[key]; } }
                    Module.deepdeckJournalWrite(j);
                }
            }
            if (Module.onDeepdeckSaved) { Module.onDeepdeckSaved(err); }
            if (s.again) { s.again = false; write(); }
        });
    }
    if (now) {
        if (s.timer) { clearTimeout(s.timer); s.timer = 0; }
        write();
        return;
    }
    if (s.timer) { return; }
    var wait = Math.max(0, 1000 - (Date.now() - s.last));
    s.timer = setTimeout(function() { s.timer = 0; write(); }, wait);
});

EM_JS(int, persistTimerSet, (), {
    return (Module.deepdeckSave && (Module.deepdeckSave.timer || Module.deepdeckSave.running)) ? 1 : 0;
});

EM_JS(void, performanceMark, (const char* name), {
    if (typeof performance !== "undefined" && performance.mark) { performance.mark("deepdeck:" + UTF8ToString(name)); }
});

EM_JS(void, askForReplayFile, (), {
    if (Module.onDeepdeckPickReplay) { Module.onDeepdeckPickReplay(); }
});

// The bytes are copied out of the program's memory at once: the page may share them later.
EM_JS(void, offerBytes, (const char* name, const char* bytes, int length), {
    var copy = HEAPU8.slice(bytes, bytes + length);
    if (Module.onDeepdeckFile) { Module.onDeepdeckFile(UTF8ToString(name), copy); }
});

EM_JS(void, requestIdle, (int timeout), {
    var call = function(left, timedOut) { if (Module._deepdeck_idle) { Module._deepdeck_idle(left, timedOut ? 1 : 0); } };
    if (typeof requestIdleCallback === "function") {
        requestIdleCallback(function(deadline) { call(deadline.timeRemaining(), deadline.didTimeout); }, {timeout: timeout});
    } else {
        setTimeout(function() { call(0, true); }, Math.min(timeout, 200));
    }
});

EM_JS(void, signalFirstFrame, (), {
    if (Module.onDeepdeckFirstFrame) { Module.onDeepdeckFirstFrame(); }
});
// clang-format on

}  // namespace

std::string WebHost::saveFolder() { return "/save/"; }

platform::Language WebHost::language() {
    return browserPrefersKorean() ? platform::Language::korean : platform::Language::english;
}

void WebHost::persist(bool now) { persistSaveFolder(now ? 1 : 0); }

bool WebHost::persistPending() { return persistTimerSet() != 0; }

void WebHost::firstFrameShown() { signalFirstFrame(); }

void WebHost::mark(const char* name) { performanceMark(name); }

void WebHost::askForIdleTime(int timeoutMs) { requestIdle(timeoutMs); }

void WebHost::pickReplayFile() { askForReplayFile(); }

void WebHost::offerFile(const std::string& name, std::string_view bytes) {
    offerBytes(name.c_str(), bytes.data(), static_cast<int>(bytes.size()));
}

}  // namespace deepdeck::web

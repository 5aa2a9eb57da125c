#include "backends/web/CommandExport.h"

#include <emscripten.h>

#include <string>

namespace deepdeck::web {

namespace {

CommandExport::Handler& handler() {
    static CommandExport::Handler h;
    return h;
}

std::function<void()>& wake() {
    static std::function<void()> w;
    return w;
}

std::function<void()>& hidden() {
    static std::function<void()> h;
    return h;
}

}  // namespace

void CommandExport::setHidden(std::function<void()> h) { hidden() = std::move(h); }

void CommandExport::setHandler(Handler h) { handler() = std::move(h); }

void CommandExport::setWake(std::function<void()> w) { wake() = std::move(w); }

}  // namespace deepdeck::web

extern "C" {

// The answer stays valid until the next command; the page copies it into a JavaScript string at once.
EMSCRIPTEN_KEEPALIVE const char* deepdeck_command(const char* line) {
    static std::string answer;
    auto& h = deepdeck::web::handler();
    answer = h ? h(line ? line : "") : std::string("error: the game has not started yet");
    return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE void deepdeck_wake() {
    if (auto& w = deepdeck::web::wake()) {
        w();
    }
}

EMSCRIPTEN_KEEPALIVE void deepdeck_hidden() {
    if (auto& h = deepdeck::web::hidden()) {
        h();
    }
}

}  // extern "C"

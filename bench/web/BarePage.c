// The floor of the web start-up measurement: a page with a tiny program that makes a WebGL context
// on its canvas, clears it once and marks the next animation frame, as the game does at its first frame. What the browser
// needs for that (the page, a wasm instantiated, a context on the software rasteriser) no build of
// the game can go below.
#include <GLES2/gl2.h>
#include <emscripten.h>
#include <emscripten/html5.h>

int main(void) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context("#canvas", &attributes);
    if (context <= 0) {
        EM_ASM({ window.bare.failure = "no WebGL context"; });
        return 1;
    }
    emscripten_webgl_make_context_current(context);
    glClearColor(0.07f, 0.06f, 0.09f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // As the game's page does: the frame is seen once the browser composites it, which the next
    // animation frame follows; the two after it are the bare page's frame durations.
    EM_ASM({
        var starts = [];
        var next = function () {
            starts.push(performance.now());
            if (starts.length === 1) {
                window.bare.firstFrameMs = starts[0];
            } else {
                window.bare.frameMs.push(starts[starts.length - 1] - starts[starts.length - 2]);
            }
            if (starts.length < 3) { requestAnimationFrame(next); }
        };
        requestAnimationFrame(next);
    });
    return 0;
}

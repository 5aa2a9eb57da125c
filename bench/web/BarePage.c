// The floor of the web start-up measurement: a page with a tiny program that makes a WebGL context
// on its canvas, clears it once and says so, as the game does at its first frame. What the browser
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
    EM_ASM({ window.bare.firstFrameMs = performance.now(); });
    return 0;
}

// The baselines of the start-up, memory and idle figures: the least an SDL2 + OpenGL 3.3
// window program does to show frames (clear and swap), or with --textured-quad the least a
// textured 3D program does (the floor quad each frame), paced as the game's frame loop is
// (a 20 ms sleep before each frame). Runs until it is asked to quit (SIGTERM arrives as
// SDL_QUIT).
#include "FloorQuad.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstring>
#include <memory>

namespace {

constexpr Uint32 kSleepMs = 20;  // the game's frame loop sleeps as long before each step

bool QuitRequested() {
  SDL_Event e;
  while (SDL_PollEvent(&e))
    if (e.type == SDL_QUIT) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const bool textured = argc > 1 && std::strcmp(argv[1], "--textured-quad") == 0;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        916, 625, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
  if (!window) return 1;
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) return 1;
  SDL_GL_SetSwapInterval(0);
  auto quad = textured ? std::make_unique<TFloorQuad>() : nullptr;
  if (quad && !quad->Ready()) return 1;
  int width = 0, height = 0;
  SDL_GL_GetDrawableSize(window, &width, &height);
  for (bool first = true; !QuitRequested(); first = false) {
    if (!first) SDL_Delay(kSleepMs);
    if (quad) {
      quad->Draw(width, height);
      glFlush();  // as the game does: an offscreen swap is no flush
    } else {
      glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    SDL_GL_SwapWindow(window);
  }
  quad.reset();
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}

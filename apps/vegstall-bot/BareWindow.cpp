// The yardstick of the client's start-up and memory figures: a bare SDL2 process that opens a window
// of the client's default size with a software renderer, presents frames for the given seconds, says
// "frame: first" on stdout the moment its first frame is presented (the benchmark times it from
// outside) and reports its resident memory at the end. The benchmark gives it the client's video
// hints (offscreen driver, the window's own pixel buffer) through the environment.
#include <SDL2/SDL.h>
#include "ResidentMemory.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const auto started = std::chrono::steady_clock::now();
    const double seconds = argc > 1 ? std::atof(argv[1]) : 0.0;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window =
        SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 450, 800, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "no window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    auto frame = [&] {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        SDL_SetRenderDrawColor(renderer, 120, 190, 90, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
    };
    frame();
    std::printf("frame: first\n");
    std::fflush(stdout);
    const double firstMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    const auto until = started + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        frame();
        SDL_Delay(16);
    }
    std::printf("first frame after: %.1f ms\nresident memory: %ld kB\n", firstMs, residentKilobytes());
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

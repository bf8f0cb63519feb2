// Renders SVG pictures the way the game does (SDL2_image, which rasterises SVG with nanosvg) into one PNG,
// so a contact sheet shows exactly what the game will draw.
//
//   cc -O2 tools/art/contact_sheet.c -o /tmp/contact_sheet $(pkg-config --cflags --libs sdl2 SDL2_image)
//   /tmp/contact_sheet /tmp/sheet.png 120 10 assets/Images/vegetables/*.svg   (cells of 120 px, 10 a row)
//   /tmp/contact_sheet /tmp/one.png 0 0 assets/Images/scene/market_bg.svg     (one picture, native size)
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int nativeSize(const char* path, int* w, int* h) {
  FILE* f = fopen(path, "rb");
  if (!f) return 0;
  char head[1024];
  size_t n = fread(head, 1, sizeof head - 1, f);
  fclose(f);
  head[n] = 0;
  const char* pw = strstr(head, " width=\"");
  const char* ph = strstr(head, " height=\"");
  if (!pw || !ph) return 0;
  *w = atoi(pw + 8);
  *h = atoi(ph + 9);
  return *w > 0 && *h > 0;
}

static SDL_Surface* loadSvg(const char* path, int w, int h) {
  SDL_RWops* rw = SDL_RWFromFile(path, "rb");
  if (!rw) return NULL;
  SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
  SDL_RWclose(rw);
  return s;
}

int main(int argc, char** argv) {
  if (argc < 5) {
    fprintf(stderr, "usage: %s OUT.png CELL COLUMNS FILE.svg...\n", argv[0]);
    return 2;
  }
  SDL_Init(0);
  int cell = atoi(argv[2]), cols = atoi(argv[3]), count = argc - 4, failures = 0;
  if (cell <= 0) {
    int w, h;
    SDL_Surface* s = nativeSize(argv[4], &w, &h) ? loadSvg(argv[4], w, h) : NULL;
    if (!s) {
      fprintf(stderr, "%s: %s\n", argv[4], SDL_GetError());
      return 1;
    }
    return IMG_SavePNG(s, argv[1]) == 0 ? 0 : 1;
  }
  if (cols <= 0) cols = 10;
  int rows = (count + cols - 1) / cols, pad = 6;
  SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, cols * (cell + pad), rows * (cell + pad), 32,
                                                      SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(sheet, NULL, SDL_MapRGBA(sheet->format, 190, 195, 205, 255));
  for (int i = 0; i < count; i++) {
    const char* path = argv[4 + i];
    SDL_Rect box = {(i % cols) * (cell + pad), (i / cols) * (cell + pad), cell, cell};
    // Alternate cell tints so pictures with transparent edges still show where they end.
    Uint8 tint = ((i / cols + i % cols) % 2) ? 236 : 222;
    SDL_FillRect(sheet, &box, SDL_MapRGBA(sheet->format, tint, 232, 220, 255));
    int w, h;
    if (!nativeSize(path, &w, &h)) {
      fprintf(stderr, "%s: no width/height on the root element\n", path);
      failures++;
      continue;
    }
    double scale = (double)cell / (w > h ? w : h);
    if (scale > 1) scale = 1;
    int tw = (int)(w * scale) > 0 ? (int)(w * scale) : 1, th = (int)(h * scale) > 0 ? (int)(h * scale) : 1;
    SDL_Surface* s = loadSvg(path, tw, th);
    if (!s) {
      fprintf(stderr, "%s: %s\n", path, SDL_GetError());
      failures++;
      continue;
    }
    SDL_Rect at = {box.x + (cell - tw) / 2, box.y + (cell - th) / 2, tw, th};
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
    SDL_BlitSurface(s, NULL, sheet, &at);
    SDL_FreeSurface(s);
  }
  int saved = IMG_SavePNG(sheet, argv[1]);
  SDL_FreeSurface(sheet);
  SDL_Quit();
  return saved == 0 && failures == 0 ? 0 : 1;
}

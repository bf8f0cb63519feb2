#pragma once
// What the phone's own layer would show, drawn by the desktop over the game: the system toast, the
// system dialog with its two buttons (modal: it takes the pointer while it is open), web pages in
// the desktop's browser, the clipboard, and the request to close the app.
#include <SDL2/SDL.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine::sdl {

class Fonts;

class DesktopPresenter {
  public:
    static constexpr float kToastSeconds = 2.0f;

    explicit DesktopPresenter(std::shared_ptr<Fonts> fonts);

    void showToast(const std::string& text);
    // `onClose` gets true for the confirm button; with exitOnConfirm that button also closes the app.
    void showDialog(std::string title, std::string content, std::string cancelTitle, std::string confirmTitle,
                    bool exitOnConfirm, std::function<void(bool confirmed)> onClose = {});
    // Opens an http(s) link with xdg-open when the desktop has it; anything else is refused. False
    // (logged) when nothing was opened.
    bool openUrl(const std::string& title, const std::string& url);
    // A PNG the game saved for the player, shown in the desktop's picture viewer.
    bool openFile(const std::string& path);
    void requestExit() { exitRequested_ = true; }
    bool exitRequested() const { return exitRequested_; }
    void setClipboardText(const std::string& text);
    std::string clipboardText() const;

    // The pointer at a screen point (lower-left origin); true when the dialog took it.
    bool handlePointer(Vec2 screenPoint, bool down);
    void update(float deltaSeconds);
    // Draws over the game inside `viewport`, the game screen in renderer pixels.
    void draw(SDL_Renderer* renderer, SDL_Rect viewport);

    // What is showing, for tests and logs.
    std::optional<std::string> currentToast() const;
    bool dialogOpen() const { return dialog_.has_value(); }
    // The two buttons of the open dialog on the screen (lower-left origin); empty when none is open.
    std::optional<std::pair<Rect, Rect>> dialogButtons(Vec2 screenSize) const;

    // Whether a link may be given to the browser (exposed for tests).
    static bool isOpenableUrl(const std::string& url);

  private:
    struct Toast {
        std::string text;
        float remaining = kToastSeconds;
    };
    struct Dialog {
        std::string title, content, cancel, confirm;
        bool exitOnConfirm = false;
        std::function<void(bool)> onClose;
        int pressed = -1;  // button index the press started on
    };
    void close(bool confirmed);
    void drawText(SDL_Renderer* renderer, const std::string& text, int pixels, Vec2 centre, float maxWidth,
                  SDL_Color color);

    std::shared_ptr<Fonts> fonts_;
    std::deque<Toast> toasts_;
    std::optional<Dialog> dialog_;
    bool exitRequested_ = false;
    std::vector<int> children_;  // browser launchers still to be reaped
    Vec2 lastScreen_{450, 800};
};

}  // namespace engine::sdl

/*
 * Shows toasts and a modal dialog on top of the game, and passes links, pictures and clipboard
 * text to the desktop. Toasts queue up and update() ages the front one, while the dialog has a
 * single slot that close() empties. draw() records the viewport size, and handlePointer() tests
 * hits against it through the same dialogButtons() layout that was drawn, so a frame has to be
 * drawn before clicks can land. Layout is computed with y growing upwards and flipped for SDL at
 * drawing. Programs started here stay in a list of process ids until update() reaps them.
 */
#include "engine/backend/sdl/DesktopPresenter.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/backend/sdl/Fonts.h"
#include "engine/core/Log.h"
#include "engine/ui/Utf8.h"

// POSIX leaves this declaration to the program. It is handed to posix_spawn so that the opener
// inherits the session's environment.
extern char** environ;

namespace engine::sdl {

namespace {

// Tries the directories in PATH order and returns the first executable match. With "/usr/bin:/bin"
// the pieces are 0 to 8 and 9 to 13, then start becomes 14 and the loop ends. An empty piece, as
// in "a::b", is skipped instead of meaning the current directory.
std::optional<std::string> findInPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string candidate = dirs.substr(start, end - start) + "/" + program;
        if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return std::nullopt;
}

// Built as a triangle fan: one centre vertex, then 7 points on each of the 4 corner arcs, which
// gives 28 rim points and 28 triangles.
void fillRoundRect(SDL_Renderer* renderer, SDL_FRect r, float radius, SDL_Color color) {
    // Capping at half the shorter side keeps the arcs from overlapping; a radius of h / 2 on a
    // wide box gives fully round ends.
    radius = std::min({radius, r.w / 2, r.h / 2});
    std::vector<SDL_Vertex> v;
    std::vector<int> idx;
    SDL_FPoint centre{r.x + r.w / 2, r.y + r.h / 2};
    v.push_back({centre, color, {0, 0}});
    constexpr int kSteps = 6;
    const SDL_FPoint corners[4] = {{r.x + r.w - radius, r.y + radius},
                                   {r.x + radius, r.y + radius},
                                   {r.x + radius, r.y + r.h - radius},
                                   {r.x + r.w - radius, r.y + r.h - radius}};
    // Corner c covers the angles from c * 90 to c * 90 + 90 degrees, so the order of the corners
    // array matters: top right, top left, bottom left, bottom right. The sine is subtracted
    // because SDL's y grows downwards.
    for (int c = 0; c < 4; ++c)
        for (int s = 0; s <= kSteps; ++s) {
            float a =
                (static_cast<float>(c) * 90.f + static_cast<float>(s) * 90.f / kSteps) * 3.14159265f / 180.f;
            v.push_back(
                {{corners[c].x + std::cos(a) * radius, corners[c].y - std::sin(a) * radius}, color, {0, 0}});
        }
    int n = static_cast<int>(v.size()) - 1;
    // Vertex 0 is the centre, so the rim runs from 1 to n. The modulo closes the ring: with n =
    // 28, i = 27 pairs with 28 and i = 28 pairs with 1.
    for (int i = 1; i <= n; ++i) idx.insert(idx.end(), {0, i, i % n + 1});
    SDL_RenderGeometry(renderer, nullptr, v.data(), static_cast<int>(v.size()), idx.data(),
                       static_cast<int>(idx.size()));
}

}  // namespace

DesktopPresenter::DesktopPresenter(std::shared_ptr<Fonts> fonts) : fonts_(std::move(fonts)) {}

void DesktopPresenter::showToast(const std::string& text) {
    logInfo(fmt::format("系统提示: {}", text));
    toasts_.push_back({text});
}

// A dialog still open is closed as not confirmed, so its onClose runs with false before the new
// one is stored.
void DesktopPresenter::showDialog(std::string title, std::string content, std::string cancelTitle,
                                  std::string confirmTitle, bool exitOnConfirm,
                                  std::function<void(bool)> onClose) {
    if (dialog_) close(false);  // one system dialog at a time; the newer one replaces it
    dialog_ = Dialog{std::move(title),        std::move(content), std::move(cancelTitle),
                     std::move(confirmTitle), exitOnConfirm,      std::move(onClose)};
}

bool DesktopPresenter::isOpenableUrl(const std::string& url) {
    if (!(url.starts_with("https://") || url.starts_with("http://"))) return false;
    if (url.size() > 4096) return false;
    // The bytes are read as unsigned so that UTF-8 passes: 0xE4 is 228 here, but as a signed char
    // it would be -28 and fall under the 0x21 limit.
    for (unsigned char c : url)
        if (c < 0x21 || c == 0x7f) return false;  // no spaces or control characters
    return true;
}

// True means that the opener was started, not that a page was shown.
bool DesktopPresenter::openUrl(const std::string& title, const std::string& url) {
    if (!isOpenableUrl(url)) {
        logWarn(fmt::format("网页 {} 不打开: only http(s) links go to the browser", title));
        return false;
    }
    auto opener = findInPath("xdg-open");
    if (!opener) {
        logInfo(fmt::format("网页 {}: {} (no xdg-open on this desktop)", title, url));
        return false;
    }
    // The link is one argument of the program, never a shell line.
    std::vector<char*> argv{const_cast<char*>(opener->c_str()), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // posix_spawn returns its error number directly, so anything but 0 is a failure and leaves no
    // child to reap.
    if (posix_spawn(&pid, opener->c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        logWarn(fmt::format("网页 {}: xdg-open could not start", title));
        return false;
    }
    children_.push_back(pid);  // xdg-open hands over to the browser and ends by itself; reaped in update()
    logInfo(fmt::format("网页 {}: {}", title, url));
    return true;
}

bool DesktopPresenter::openFile(const std::string& path) {
    // With an error code the file check below answers false for a path it cannot examine instead
    // of throwing. A leading '-' is refused because the opener would take it for an option.
    std::error_code ec;
    // Only an existing picture is handed over, and as one argument of the program, never a shell line.
    if (path.empty() || path.front() == '-' || !path.ends_with(".png") ||
        !std::filesystem::is_regular_file(path, ec)) {
        logWarn("文件不打开: " + path);
        return false;
    }
    auto opener = findInPath("xdg-open");
    if (!opener) {
        logInfo("文件 " + path + " (no xdg-open on this desktop)");
        return false;
    }
    // The spawn interface wants char* entries ended by a null pointer; the strings outlive the
    // call.
    std::vector<char*> argv{const_cast<char*>(opener->c_str()), const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, opener->c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        logWarn("文件 " + path + ": xdg-open could not start");
        return false;
    }
    children_.push_back(pid);
    logInfo("文件 " + path + " 已打开");
    return true;
}

void DesktopPresenter::setClipboardText(const std::string& text) {
    // SDL's clipboard belongs to its video subsystem, so without that the text is silently
    // ignored.
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_SetClipboardText(text.c_str()) != 0)
        logWarn(fmt::format("clipboard not set: {}", SDL_GetError()));
}

std::string DesktopPresenter::clipboardText() const {
    if (!SDL_WasInit(SDL_INIT_VIDEO) || !SDL_HasClipboardText()) return {};
    // SDL allocates this buffer, so it is copied and then released with SDL_free, not free or
    // delete.
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

std::optional<std::string> DesktopPresenter::currentToast() const {
    if (toasts_.empty()) return std::nullopt;
    return toasts_.front().text;
}

void DesktopPresenter::update(float deltaSeconds) {
    // With WNOHANG, waitpid answers 0 while the child still runs, which keeps it in the list. Its
    // pid once it has ended, or -1 on an error, removes it. This comes before the check of the
    // time step so that children are reaped even when the step is rejected.
    std::erase_if(children_, [](int pid) {
        int status = 0;
        return waitpid(pid, &status, WNOHANG) != 0;
    });
    // A NaN step would turn the remaining time into NaN, which never compares as <= 0, and the
    // front toast would block the queue for good.
    if (!std::isfinite(deltaSeconds) || deltaSeconds < 0.f) return;
    if (!toasts_.empty()) {
        toasts_.front().remaining -= deltaSeconds;
        if (toasts_.front().remaining <= 0.f) toasts_.pop_front();
    }
}

// Returns cancel, then confirm, measured from the bottom left of the viewport. At 750 by 1334 the
// unit is 1 and the panel sits at (95, 477). Each button is (560 - 90) / 2 = 235 wide and 84 high,
// with cancel at x 125 and confirm at x 390, which leaves equal gaps of 30.
std::optional<std::pair<Rect, Rect>> DesktopPresenter::dialogButtons(Vec2 screen) const {
    if (!dialog_) return std::nullopt;
    float unit = std::min(screen.x / 750.f, screen.y / 1334.f);
    float w = 560 * unit, h = 380 * unit;
    float x = (screen.x - w) / 2, y = (screen.y - h) / 2;
    float bw = (w - 3 * 30 * unit) / 2, bh = 84 * unit;
    Rect cancel{x + 30 * unit, y + 30 * unit, bw, bh};
    Rect confirm{x + 60 * unit + bw, y + 30 * unit, bw, bh};
    return std::pair{cancel, confirm};
}

void DesktopPresenter::close(bool confirmed) {
    if (!dialog_) return;
    // The dialog is moved out and the slot emptied before the callback runs, so onClose may open
    // another dialog without it being wiped or this one being closed twice.
    Dialog closing = std::move(*dialog_);
    dialog_.reset();
    if (confirmed && closing.exitOnConfirm) requestExit();
    if (closing.onClose) closing.onClose(confirmed);
}

// A button fires when press and release both land on it: 0 is cancel, 1 is confirm and -1 is
// neither. Pressing cancel, sliding to confirm and releasing there closes nothing and clears the
// press.
bool DesktopPresenter::handlePointer(Vec2 p, bool down) {
    if (!dialog_) return false;
    auto buttons = dialogButtons(lastScreen_);
    int hit = -1;
    if (buttons) {
        if (buttons->first.contains(p)) hit = 0;
        if (buttons->second.contains(p)) hit = 1;
    }
    if (down) {
        dialog_->pressed = hit;
    } else if (hit >= 0 && hit == dialog_->pressed) {
        // close() empties dialog_ and its callback may fill it again, so the old dialog must not
        // be touched after this call.
        close(hit == 1);
    } else {
        dialog_->pressed = -1;
    }
    return true;  // modal: the game underneath gets nothing
}

void DesktopPresenter::drawText(SDL_Renderer* renderer, const std::string& text, int pixels, Vec2 centre,
                                float maxWidth, SDL_Color color) {
    if (!fonts_ || text.empty() || pixels < 1) return;
    // Break into lines that fit maxWidth, by code point (the texts are mostly Chinese).
    std::vector<std::string> lines;
    std::vector<char32_t> line;
    float width = 0;
    for (char32_t cp : Utf8::decode(text)) {
        float a = fonts_->advance(cp, pixels);
        // With a limit of 100 and advances of 28, three code points fit (84) and the fourth (112)
        // starts a new line. The check for an empty line lets a code point wider than the limit
        // stand alone without a blank line before it.
        if (cp == U'\n' || (width + a > maxWidth && !line.empty())) {
            lines.push_back(Utf8::encode(line));
            line.clear();
            width = 0;
            if (cp == U'\n') continue;
        }
        line.push_back(cp);
        width += a;
    }
    if (!line.empty()) lines.push_back(Utf8::encode(line));
    float lineHeight = fonts_->height(pixels);
    // Centres the whole block: three lines of height 30 around y = 100 start at 55.
    float y = centre.y - lineHeight * static_cast<float>(lines.size()) / 2;
    for (const std::string& l : lines) {
        TextTexture t = fonts_->text(renderer, l, pixels);
        if (t.texture) {
            SDL_SetTextureColorMod(t.texture, color.r, color.g, color.b);
            SDL_SetTextureAlphaMod(t.texture, color.a);
            SDL_FRect dst{centre.x - static_cast<float>(t.width) / 2, y, static_cast<float>(t.width),
                          static_cast<float>(t.height)};
            SDL_RenderCopyF(renderer, t.texture, nullptr, &dst);
            // Colour and alpha modulation stay with the texture, which is not destroyed here, so
            // both go back to neutral for its next use.
            SDL_SetTextureColorMod(t.texture, 255, 255, 255);
            SDL_SetTextureAlphaMod(t.texture, 255);
        }
        // Advances even when there was no texture, so a blank line keeps its height.
        y += lineHeight;
    }
}

void DesktopPresenter::draw(SDL_Renderer* renderer, SDL_Rect vp) {
    lastScreen_ = {static_cast<float>(vp.w), static_cast<float>(vp.h)};
    float unit = std::min(static_cast<float>(vp.w) / 750.f, static_cast<float>(vp.h) / 1334.f);
    // Flips a bottom-left rectangle into SDL's top-left space and adds the viewport offset. In a
    // viewport 1334 high at offset 0, a button at y 507 with height 84 gets its top edge at 1334 -
    // 507 - 84 = 743.
    auto toRenderer = [&](Rect r) {
        return SDL_FRect{static_cast<float>(vp.x) + r.x, static_cast<float>(vp.y + vp.h) - r.y - r.height,
                         r.width, r.height};
    };
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    if (dialog_) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 140);
        SDL_RenderFillRect(renderer, &vp);
        float w = 560 * unit, h = 380 * unit;
        Rect panel{(lastScreen_.x - w) / 2, (lastScreen_.y - h) / 2, w, h};
        fillRoundRect(renderer, toRenderer(panel), 24 * unit, {250, 250, 250, 255});
        SDL_FRect p = toRenderer(panel);
        int titlePx = static_cast<int>(std::lround(36 * unit)),
            bodyPx = static_cast<int>(std::lround(28 * unit));
        drawText(renderer, dialog_->title, titlePx, {p.x + w / 2, p.y + 56 * unit}, w - 60 * unit,
                 {40, 40, 40, 255});
        drawText(renderer, dialog_->content, bodyPx, {p.x + w / 2, p.y + 170 * unit}, w - 60 * unit,
                 {80, 80, 80, 255});
        if (auto buttons = dialogButtons(lastScreen_)) {
            SDL_FRect c = toRenderer(buttons->first), k = toRenderer(buttons->second);
            fillRoundRect(renderer, c, 16 * unit, {225, 225, 225, 255});
            fillRoundRect(renderer, k, 16 * unit, {76, 175, 80, 255});
            drawText(renderer, dialog_->cancel, bodyPx, {c.x + c.w / 2, c.y + c.h / 2}, c.w,
                     {60, 60, 60, 255});
            drawText(renderer, dialog_->confirm, bodyPx, {k.x + k.w / 2, k.y + k.h / 2}, k.w,
                     {255, 255, 255, 255});
        }
    }
    // Drawn after the dialog, so a toast stays visible above the dimmed screen.
    if (!toasts_.empty()) {
        const Toast& toast = toasts_.front();
        // The smaller of time left and time shown sets the fade, over 0.2 s at either end. With
        // 0.1 s left the fade is 0.5, so the box is drawn at alpha 100 instead of 200.
        float fade = std::clamp(std::min(toast.remaining, kToastSeconds - toast.remaining) / 0.2f, 0.f, 1.f);
        int px = static_cast<int>(std::lround(28 * unit));
        float textWidth = 0;
        if (fonts_)
            for (char32_t cp : Utf8::decode(toast.text)) textWidth += fonts_->advance(cp, px);
        float maxWidth = 600 * unit;
        // Estimates the line count for the box height: 1300 of text at a limit of 600 gives 3
        // lines. At least one line is counted, so an empty text still gets a box of normal height.
        float lines = std::max(1.f, std::ceil(textWidth / maxWidth));
        float w = std::min(textWidth, maxWidth) + 60 * unit;
        float h = (fonts_ ? fonts_->height(px) : static_cast<float>(px)) * lines + 36 * unit;
        Rect box{(lastScreen_.x - w) / 2, 180 * unit, w, h};
        SDL_FRect b = toRenderer(box);
        fillRoundRect(renderer, b, h / 2, {30, 30, 30, static_cast<Uint8>(200 * fade)});
        drawText(renderer, toast.text, px, {b.x + b.w / 2, b.y + b.h / 2}, maxWidth,
                 {255, 255, 255, static_cast<Uint8>(255 * fade)});
    }
}

}  // namespace engine::sdl

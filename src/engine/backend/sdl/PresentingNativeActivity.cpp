/*
 * Matches a native call's method name against a fixed set and turns its loosely typed arguments
 * into a typed presenter call. The inner activity runs first; then one branch picks arguments by
 * position, and a required one that is missing or of another type leads to a warning instead.
 * Names outside the set end silently after the inner activity.
 */
#include "engine/backend/sdl/PresentingNativeActivity.h"

#include "engine/backend/sdl/DesktopPresenter.h"
#include "engine/core/Log.h"

namespace engine::sdl {

namespace {
// The argument at `index` when it has type T; the phone's layer ignores calls with the wrong shape,
// and so does the desktop (with a log line).
template <class T>
const T* arg(const std::vector<NativeArg>& args, std::size_t index) {
    // A short list and a wrong type both give nullptr; otherwise the pointer is into `args` and
    // lives no longer than it.
    return index < args.size() ? std::get_if<T>(&args[index]) : nullptr;
}
}  // namespace

void PresentingNativeActivity::call(const std::string& method, const std::vector<NativeArg>& args) {
    if (inner_) inner_->call(method, args);
    auto malformed = [&] {
        logWarn(fmt::format("desktop: {} with unexpected arguments ({}) not shown", method,
                            describeNativeArgs(args)));
    };
    if (method == "ShowToast") {
        if (auto* text = arg<std::string>(args, 0))
            presenter_.showToast(*text);
        else
            malformed();
    } else if (method == "ShowUniversalDialog") {
        auto *title = arg<std::string>(args, 0), *content = arg<std::string>(args, 1);
        auto *cancel = arg<std::string>(args, 2), *confirm = arg<std::string>(args, 3);
        auto* exit = arg<bool>(args, 4);
        // Only `exit` is optional: four strings without a fifth bool still show the dialog, with
        // false passed.
        if (title && content && cancel && confirm)
            presenter_.showDialog(*title, *content, *cancel, *confirm, exit && *exit);
        else
            malformed();
    } else if (method == "ShowWebviewDialog") {
        auto *title = arg<std::string>(args, 0), *url = arg<std::string>(args, 1);
        if (title && url) {
            const auto known = knownPages_.find(*title);
            // A given address wins over the known one; an empty address with an unknown title is
            // passed on empty.
            presenter_.openUrl(*title, url->empty() && known != knownPages_.end() ? known->second : *url);
        } else
            malformed();
    } else if (method == "OpenFile") {
        if (auto* path = arg<std::string>(args, 0))
            presenter_.openFile(*path);
        else
            malformed();
    } else if (method == "ExitApplication") {
        presenter_.requestExit();
    } else if (method == "CopyTextToClipboard") {
        // (110, text): the type first, as every call that expects an answer.
        if (auto* text = arg<std::string>(args, 1))
            presenter_.setClipboardText(*text);
        else
            malformed();
    }
}

}  // namespace engine::sdl

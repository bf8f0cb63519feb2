/*
 * Looks up a page by its enum value in one of two maps and calls the stored function, with the
 * bool telling whether there was one to call.
 */
#include "game/frame/PageHandlers.h"

#include "game/frame/Singleton.h"

namespace game {

PageHandlers& PageHandlers::instance() {
    static PageHandlers handlers;  // registrations are facts of the program, kept for the process
    return handlers;
}

bool PageHandlers::configure(GameAsset page, engine::Node& node, const PageParam& param,
                             const PageCallback& callback) const {
    auto it = configure_.find(static_cast<int>(page));
    // An empty std::function counts as not registered, since calling one would throw
    // std::bad_function_call.
    if (it == configure_.end() || !it->second) return false;
    it->second(node, param, callback);
    return true;
}

bool PageHandlers::refresh(GameAsset page, engine::Node& list, const PageParam& param) const {
    auto it = refresh_.find(static_cast<int>(page));
    if (it == refresh_.end() || !it->second) return false;
    it->second(list, param);
    return true;
}

bool isVideoWatched(const std::any& result, protocol::ADEventType expected) {
    // The pointer form of any_cast gives null on a type mismatch instead of throwing, so an empty
    // result ends at false.
    if (const auto* event = std::any_cast<protocol::ADEventType>(&result)) return *event == expected;
    if (const auto* number = std::any_cast<int>(&result)) return *number == static_cast<int>(expected);
    return false;
}

}  // namespace game

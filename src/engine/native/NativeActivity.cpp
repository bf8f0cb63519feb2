/*
 * Renders native calls as one-line text, with std::visit picking the Describe overload for each
 * argument.
 */
#include "engine/native/NativeActivity.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

namespace engine {
namespace {

// Every alternative of NativeArg has its own overload; without the bool one, true would convert to
// int and print as 1. Suffixes keep number types apart: 98 is an int, 98L an int64.
struct Describe {
    // Invalid UTF-8 is replaced, where the default handler would throw.
    std::string operator()(const std::string& text) const {
        // JSON quoting keeps quotes and control characters of the argument readable on one line.
        return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    std::string operator()(bool value) const { return value ? "true" : "false"; }
    std::string operator()(int value) const { return std::to_string(value); }
    std::string operator()(std::int64_t value) const { return std::to_string(value) + "L"; }
    std::string operator()(float value) const { return fmt::format("{}f", value); }
    std::string operator()(double value) const { return fmt::format("{}", value); }
    std::string operator()(const NativeBytes& bytes) const { return fmt::format("<{} bytes>", bytes.size()); }
};

}  // namespace

std::string describeNativeArgs(const std::vector<NativeArg>& args) {
    std::string text;
    for (const NativeArg& arg : args) {
        // No argument renders as nothing (an empty string gives two quotes), so non-empty text
        // means one came before.
        if (!text.empty()) text += ", ";
        text += std::visit(Describe{}, arg);
    }
    return text;
}

std::string describeNativeCall(const NativeCall& call) {
    return call.method + "(" + describeNativeArgs(call.args) + ")";
}

}  // namespace engine

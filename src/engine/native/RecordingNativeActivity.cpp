#include "engine/native/RecordingNativeActivity.h"

#include <exception>

#include "engine/core/Log.h"

namespace engine {

void RecordingNativeActivity::call(const std::string& method, const std::vector<NativeArg>& args) {
    calls_.push_back({method, args});
    logf(LogLevel::Debug, "native call {}", describeNativeCall(calls_.back()));
    if (!responder_) return;
    // A native call never fails for the caller; a responder that throws is a fault of the simulation.
    const NativeCall call = calls_.back();
    try {
        responder_(call, inbox_);
    } catch (const std::exception& error) {
        logf(LogLevel::Error, "native responder for {} threw: {}", method, error.what());
    } catch (...) {
        logf(LogLevel::Error, "native responder for {} threw", method);
    }
}

std::vector<NativeCall> RecordingNativeActivity::callsTo(const std::string& method) const {
    std::vector<NativeCall> matching;
    for (const NativeCall& call : calls_)
        if (call.method == method) matching.push_back(call);
    return matching;
}

}  // namespace engine

#pragma once
// A native layer that only remembers what it was asked, for tests and desktop builds. A responder can
// stand in for the phone and post answers, which arrive when the engine next drains the inbox.
#include <functional>
#include <string>
#include <vector>

#include "engine/native/NativeActivity.h"
#include "engine/native/NativeInbox.h"

namespace engine {

class RecordingNativeActivity : public NativeActivity {
  public:
    using Responder = std::function<void(const NativeCall&, NativeInbox&)>;

    explicit RecordingNativeActivity(NativeInbox& inbox) : inbox_(inbox) {}

    void call(const std::string& method, const std::vector<NativeArg>& args) override;

    void setResponder(Responder responder) { responder_ = std::move(responder); }
    const std::vector<NativeCall>& calls() const { return calls_; }
    std::vector<NativeCall> callsTo(const std::string& method) const;
    void clear() { calls_.clear(); }

  private:
    NativeInbox& inbox_;
    Responder responder_;
    std::vector<NativeCall> calls_;
};

}  // namespace engine

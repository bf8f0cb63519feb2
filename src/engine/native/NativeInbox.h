#pragma once
// Answers of the native layer on their way to the main thread. The native side may post from any thread;
// the engine drains the inbox between frames and hands each message to the named scene object's method.
#include <mutex>
#include <string>
#include <vector>

namespace engine {

struct NativeMessage {
    std::string target;   // scene object name, e.g. "Global"
    std::string method;   // e.g. "channelCallback"
    std::string payload;  // the JSON text of the answer
};

class NativeInbox {
  public:
    void post(NativeMessage message);
    // Everything posted so far, oldest first; the inbox is empty afterwards.
    std::vector<NativeMessage> drain();
    bool empty() const;

  private:
    mutable std::mutex mutex_;
    std::vector<NativeMessage> messages_;
};

}  // namespace engine

#pragma once
// The engine's persistent key-value store: 32-bit integers, 32-bit floats and strings under string keys.
// A key holds one value of one kind; writing it with another kind replaces the old value. Every write is
// on the device when the call returns, because the game may be killed at any moment. Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class KeyValueStore {
  public:
    // Opens (or creates) the store at `path`, creating parent folders; ":memory:" keeps it in memory.
    // A damaged file is moved aside to "<path>.corrupt-<unix seconds>" and a fresh store is started.
    // If the file cannot be used at all the store runs in memory and says so in the log and in inMemory().
    static std::unique_ptr<KeyValueStore> open(std::string path);

    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Each returns false (with a logged error) when the value could not be made durable.
    bool setInt(std::string_view key, int value);
    bool setFloat(std::string_view key, float value);  // NaN cannot be stored and is refused
    bool setString(std::string_view key, std::string_view value);

    // nullopt when the key is absent or holds a value of another kind.
    std::optional<int> getInt(std::string_view key);
    std::optional<float> getFloat(std::string_view key);
    std::optional<std::string> getString(std::string_view key);

    bool hasKey(std::string_view key);
    bool removeKey(std::string_view key);
    bool removeAll();

    // Folds the write-ahead log into the main file; writes are already durable without it.
    void flush();

    bool inMemory() const;
    const std::string& path() const;

    struct Impl;

  private:
    explicit KeyValueStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine

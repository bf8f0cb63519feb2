#pragma once
// Resumable routines on C++20 coroutines. A routine is started by a component and dies with it:
//
//   Routine MyPanel::refreshLater() {
//       co_await seconds(0.2f);
//       refresh();
//   }
//   startRoutine(refreshLater());
//
// GCC 12 destroys the temporaries of a co_await expression twice, so a predicate that captures
// anything with a destructor (a shared_ptr, a string) must be made into a named awaiter first:
//   engine::UntilAwaiter done = engine::until([request] { return request->done(); });
//   co_await done;
// scripts/format.sh --check refuses an inline predicate in such a wait for that reason.
//
// A routine runs at once until its first wait. Timed and next-frame waits resume after the frame's
// update phase; end-of-frame waits after drawing. Exceptions inside a routine end it with a log line.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

using RoutineId = std::uint64_t;

struct RoutineWait {
    enum class Kind { None, Seconds, NextFrame, EndOfFrame, Until };
    Kind kind = Kind::None;
    double wakeTime = 0;
    std::uint64_t frame = 0;
    std::function<bool()> predicate;
};

class Routine {
  public:
    struct promise_type {
        RoutineWait wait;
        std::exception_ptr error;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    Handle release() { return std::exchange(handle_, {}); }

  private:
    explicit Routine(Handle handle) : handle_(handle) {}
    Handle handle_{};
};

namespace detail {
// The clock the awaitables read: set by the scheduler of the running engine.
double routineNow();
std::uint64_t routineFrame();
}  // namespace detail

struct SecondsAwaiter {
    float duration;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        h.promise().wait = {
            RoutineWait::Kind::Seconds, detail::routineNow() + duration, detail::routineFrame(), {}};
    }
    void await_resume() const noexcept {}
};

struct FrameAwaiter {
    RoutineWait::Kind kind;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { h.promise().wait = {kind, 0, detail::routineFrame(), {}}; }
    void await_resume() const noexcept {}
};

struct UntilAwaiter {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(Routine::Handle h) {
        h.promise().wait = {RoutineWait::Kind::Until, 0, detail::routineFrame(), std::move(predicate)};
    }
    void await_resume() const noexcept {}
};

inline SecondsAwaiter seconds(float duration) {
    return {duration};
}
inline FrameAwaiter nextFrame() {
    return {RoutineWait::Kind::NextFrame};
}
inline FrameAwaiter endOfFrame() {
    return {RoutineWait::Kind::EndOfFrame};
}
inline UntilAwaiter until(std::function<bool()> predicate) {
    return {std::move(predicate)};
}

}  // namespace engine

#pragma once
// Keeps every running routine with its owner and resumes them in the frame phases.
#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"

namespace engine {

class RoutineScheduler {
  public:
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine until its first wait; owner (a node or component, whose routines end with it) may
    // be null for routines of the engine itself.
    RoutineId start(Object* owner, Routine routine);
    void stop(RoutineId id);
    void stopAll(const Object* owner);

    void setTime(double now, std::uint64_t frame) {
        now_ = now;
        frame_ = frame;
    }
    double now() const { return now_; }
    std::uint64_t frame() const { return frame_; }

    // Resumes the timed, next-frame and predicate waits that are due.
    void resumeDue();
    // Resumes the end-of-frame waits made before this call.
    void resumeEndOfFrame();
    // Frees finished and stopped routines; never while one of them is running.
    void sweep();

    std::size_t runningCount() const;

  private:
    struct Entry {
        Routine::Handle handle;
        Ref<Object> owner;
        bool hasOwner = false;
        RoutineId id = 0;
        bool finished = false;
        bool running = false;
    };
    void resume(std::size_t index);
    bool due(const Entry& entry, bool endOfFramePhase) const;

    std::vector<Entry> entries_;
    RoutineId nextId_ = 1;
    double now_ = 0;
    std::uint64_t frame_ = 0;
    RoutineScheduler* previous_ = nullptr;
};

}  // namespace engine

/*
 * Drives coroutines through the frame and owns their handles. start() takes the handle out of the
 * Routine and runs it at once; at a wait the awaiter leaves a RoutineWait in the promise, which
 * due() tests for resumeDue() and resumeEndOfFrame(). Ending takes two steps: stop(), stopAll(), a
 * dead owner or a completed body only mark the entry finished, and sweep() later destroys the
 * coroutine frame and drops the entry. Call setTime() before resumeDue(), or waits are measured
 * against the old clock.
 */
#include "engine/routine/RoutineScheduler.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Log.h"

namespace engine {
namespace {
RoutineScheduler* activeScheduler = nullptr;
}

namespace detail {
double routineNow() {
    return activeScheduler ? activeScheduler->now() : 0.0;
}
std::uint64_t routineFrame() {
    return activeScheduler ? activeScheduler->frame() : 0;
}
}  // namespace detail

RoutineScheduler::RoutineScheduler() : previous_(activeScheduler) {
    activeScheduler = this;
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : entries_)
        if (e.handle) e.handle.destroy();
    if (activeScheduler == this) activeScheduler = previous_;
}

RoutineId RoutineScheduler::start(Object* owner, Routine routine) {
    Entry entry;
    entry.handle = routine.release();
    // An empty Routine has nothing to run; 0 is free to mean "not started" because ids count up
    // from 1.
    if (!entry.handle) return 0;
    entry.owner = Ref<Object>(owner);
    entry.hasOwner = owner != nullptr;
    entry.id = nextId_++;
    entries_.push_back(std::move(entry));
    // Read before resuming, since the routine may start others and reallocate entries_.
    RoutineId id = entries_.back().id;
    resume(entries_.size() - 1);
    return id;
}

void RoutineScheduler::stop(RoutineId id) {
    // Only marked here, so a routine can stop itself while its own frame is still executing.
    for (auto& e : entries_)
        if (e.id == id) e.finished = true;
}

void RoutineScheduler::stopAll(const Object* owner) {
    for (auto& e : entries_)
        if (e.hasOwner && (e.owner.get() == owner || !e.owner)) e.finished = true;
}

bool RoutineScheduler::due(const Entry& e, bool endOfFramePhase) const {
    if (e.finished || e.running || !e.handle) return false;
    const RoutineWait& w = e.handle.promise().wait;
    if (endOfFramePhase) return w.kind == RoutineWait::Kind::EndOfFrame;
    switch (w.kind) {
        case RoutineWait::Kind::Seconds:
            // The tolerance makes a wake time of 1.2 due once now_ reaches 1.1999.
            return now_ + 1e-4 >= w.wakeTime;  // frame times are sums of float steps
        case RoutineWait::Kind::NextFrame:
            // Strictly greater: a wait made in frame 10 is not due before frame 11, even if
            // resumeDue() runs later in frame 10.
            return frame_ > w.frame;
        case RoutineWait::Kind::Until:
            return w.predicate && w.predicate();
        default:
            return false;
    }
}

void RoutineScheduler::resume(std::size_t index) {
    // Copied out of the entry, because a reference into entries_ would dangle if the vector grew
    // during the resume.
    Routine::Handle handle = entries_[index].handle;
    RoutineId id = entries_[index].id;
    entries_[index].running = true;
    // Clears the wait just served. Kind None is never due, so only a new co_await can schedule the
    // routine again.
    handle.promise().wait = {};
    // The awaitables read their clock through activeScheduler, so it must be this scheduler while
    // the body runs. The previous value is put back because resumes can nest.
    RoutineScheduler* outer = activeScheduler;
    activeScheduler = this;
    handle.resume();
    activeScheduler = outer;
    // The vector may have grown while the routine ran; find the entry again by id.
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == id; });
    if (it == entries_.end()) return;
    it->running = false;
    // final_suspend keeps the finished frame alive, so done() and the stored error can still be
    // read here.
    if (handle.done()) {
        it->finished = true;
        if (auto error = handle.promise().error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& ex) {
                logError(fmt::format("routine ended by an error: {}", ex.what()));
            } catch (...) {
                logError("routine ended by an unknown error");
            }
        }
    }
}

void RoutineScheduler::resumeDue() {
    // Ids are collected first, so a routine that waits again during this pass is not resumed
    // twice. Each is looked up and checked again below, because an earlier routine may have
    // stopped it or destroyed its owner.
    std::vector<RoutineId> ids;
    for (auto& e : entries_) {
        if (e.hasOwner && !e.owner) e.finished = true;
        if (due(e, false)) ids.push_back(e.id);
    }
    for (RoutineId id : ids) {
        auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == id; });
        if (it != entries_.end() && !it->finished && !(it->hasOwner && !it->owner))
            resume(static_cast<std::size_t>(it - entries_.begin()));
    }
}

void RoutineScheduler::resumeEndOfFrame() {
    std::vector<RoutineId> ids;
    for (auto& e : entries_)
        if (due(e, true)) ids.push_back(e.id);
    for (RoutineId id : ids) {
        auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == id; });
        if (it != entries_.end() && !it->finished && !(it->hasOwner && !it->owner))
            resume(static_cast<std::size_t>(it - entries_.begin()));
    }
}

void RoutineScheduler::sweep() {
    auto keep = std::remove_if(entries_.begin(), entries_.end(), [](Entry& e) {
        if (e.hasOwner && !e.owner) e.finished = true;
        // A running coroutine is not suspended, and destroying its frame then is undefined
        // behaviour, so it stays for a later sweep.
        if (!e.finished || e.running) return false;
        if (e.handle) e.handle.destroy();
        e.handle = {};
        return true;
    });
    entries_.erase(keep, entries_.end());
}

std::size_t RoutineScheduler::runningCount() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.finished; }));
}

}  // namespace engine

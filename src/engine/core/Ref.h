#pragma once
// Weak handles to scene objects. Everything but a node's parent refers to nodes and components
// through a Ref, which reads empty once the object is destroyed: this is how "if the page still
// exists" is written. Never keep a raw pointer to a node or component across frames.
#include <memory>
#include <type_traits>

namespace engine {

class Object;

namespace detail {
struct Liveness {
    Object* object = nullptr;
};
}  // namespace detail

// Base of everything a Ref can point at (nodes and components).
class Object {
  public:
    Object() : liveness_(std::make_shared<detail::Liveness>(detail::Liveness{this})) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { liveness_->object = nullptr; }

    // Read empty by every Ref from the moment the object is destroyed (even when its memory is
    // released only at the end of the frame).
    bool alive() const { return liveness_->object != nullptr; }

  private:
    friend class Scene;
    void markDead() { liveness_->object = nullptr; }
    template <class T>
    friend class Ref;
    std::shared_ptr<detail::Liveness> liveness_;
};

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : pointer_(object) {
        if (object) liveness_ = static_cast<const Object*>(object)->liveness_;
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : liveness_(other.liveness_), pointer_(other.pointer_) {}

    T* get() const { return liveness_ && liveness_->object ? pointer_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    // Same object (both empty counts as equal).
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return static_cast<const void*>(get()) == static_cast<const void*>(other.get());
    }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

    void reset() {
        liveness_.reset();
        pointer_ = nullptr;
    }

  private:
    template <class U>
    friend class Ref;
    std::shared_ptr<detail::Liveness> liveness_;
    T* pointer_ = nullptr;
};

// A Ref to a component type, checked at run time (empty when the object is not a T).
template <class T, class U>
Ref<T> refCast(const Ref<U>& from) {
    return Ref<T>(dynamic_cast<T*>(from.get()));
}

}  // namespace engine

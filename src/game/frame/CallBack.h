#pragma once
// The callback family shared by the client: a callable with a fixed argument list and an identity.
//
// The identity is what lets a screen remove exactly the listener it registered: a callback made with
// `bind(object, &Class::method)` is the pair (object, method), so binding the same method of the same
// object twice gives two equal callbacks, and removing one of them removes one registration. Lambdas
// have no such identity of their own, so their owner names one explicitly with `keyed`.
//
// The bound object is held as a plain pointer: whoever registers a bound callback removes it before
// the object goes away (screens register when they are created and remove when they are destroyed).

#include <array>
#include <concepts>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "game/frame/TypeName.h"

namespace game {

template <class... A>
class CallBack {
    static_assert((std::is_same_v<A, std::remove_cvref_t<A>> && ...),
                  "CallBack arguments are value types; they are passed on as const references");

  public:
    using Function = std::function<void(const A&...)>;

    // An empty callback: equal to other empty ones, does nothing when invoked.
    CallBack() = default;

    // The member function `method` of `object`. `object` may be of a class derived from the method's.
    template <class Object, class Class, class Result, class... Params>
    requires std::derived_from<Object, Class> &&
        std::is_invocable_v<Result (Class::*)(Params...), Class*, const A&...>
    static CallBack bind(Object* object, Result (Class::*method)(Params...)) {
        return bindMember(static_cast<Class*>(object), method);
    }

    template <class Object, class Class, class Result, class... Params>
    requires std::derived_from<Object, Class> &&
        std::is_invocable_v<Result (Class::*)(Params...) const, const Class*, const A&...>
    static CallBack bind(const Object* object, Result (Class::*method)(Params...) const) {
        return bindMember(static_cast<const Class*>(object), method);
    }

    // A free function; its identity is the function itself.
    template <class Result, class... Params>
    requires std::is_invocable_v<Result (*)(Params...), const A&...>
    static CallBack function(Result (*fn)(Params...)) {
        if (fn == nullptr) throw std::invalid_argument("CallBack::function: null function");
        CallBack callBack;
        callBack.operation_ = identityOf(fn);
        callBack.function_ = [fn](const A&... args) { fn(args...); };
        return callBack;
    }

    // Any callable, identified by (owner, operation) as its owner chooses; two keyed callbacks with the
    // same owner and operation are the same callback whatever their callables.
    template <class Callable>
    requires std::is_invocable_v<Callable&, const A&...>
    static CallBack keyed(const void* owner, std::string_view operation, Callable callable) {
        CallBack callBack;
        callBack.target_ = owner;
        callBack.operation_ = "keyed:" + std::string(operation);
        callBack.function_ = [callable = std::move(callable)](const A&... args) mutable {
            callable(args...);
        };
        return callBack;
    }

    void operator()(const A&... args) const {
        if (function_) function_(args...);
    }

    explicit operator bool() const { return static_cast<bool>(function_); }

    bool operator==(const CallBack& other) const {
        return target_ == other.target_ && operation_ == other.operation_;
    }

    // "CallBack" without arguments, else "CallBack<Facility, Crop, bool>".
    static std::string typeName() {
        if constexpr (sizeof...(A) == 0) {
            return "CallBack";
        } else {
            std::string name = "CallBack<";
            bool first = true;
            ((name += (first ? "" : ", ") + game::typeName<A>(), first = false), ...);
            return name + ">";
        }
    }

  private:
    // The bytes of a function or member-function pointer, prefixed with its type: two pointers of
    // different classes can share their bytes (virtual functions are encoded as table offsets).
    template <class Pointer>
    static std::string identityOf(Pointer pointer) {
        std::array<char, sizeof(Pointer)> bytes{};
        std::memcpy(bytes.data(), &pointer, sizeof(Pointer));
        std::string identity = typeid(Pointer).name();
        identity.push_back('\0');
        identity.append(bytes.data(), bytes.size());
        return identity;
    }

    template <class Class, class Method>
    static CallBack bindMember(Class* object, Method method) {
        if (object == nullptr || method == nullptr)
            throw std::invalid_argument("CallBack::bind: null object or method");
        CallBack callBack;
        callBack.target_ = object;
        callBack.operation_ = identityOf(method);
        callBack.function_ = [object, method](const A&... args) { (object->*method)(args...); };
        return callBack;
    }

    const void* target_ = nullptr;
    std::string operation_;
    Function function_;
};

}  // namespace game

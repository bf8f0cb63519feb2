#pragma once
// Readable names of argument types, used when the event bus reports a shape mismatch. A listener of the
// wrong shape is a programming error, and the message has to say which shapes met in words a developer
// recognises ("CallBack<Facility, Crop, bool>"), not in mangled symbols.
//
// Records name themselves through their `recordName`; other types specialise `TypeName<T>` next to
// their declaration. Anything else falls back to the demangled compiler name.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace game {

namespace detail {
std::string demangledName(const std::type_info& type);
}  // namespace detail

template <class T>
struct TypeName {
    static std::string get() {
        if constexpr (requires { T::recordName; }) {
            return std::string(T::recordName);
        } else {
            return detail::demangledName(typeid(T));
        }
    }
};

template <class T>
std::string typeName() {
    return TypeName<T>::get();
}

#define VEGSTALL_FIXED_TYPE_NAME(Type, Name)      \
    template <>                                   \
    struct TypeName<Type> {                       \
        static std::string get() { return Name; } \
    };

VEGSTALL_FIXED_TYPE_NAME(bool, "bool")
VEGSTALL_FIXED_TYPE_NAME(char, "char")
VEGSTALL_FIXED_TYPE_NAME(std::int32_t, "int")
VEGSTALL_FIXED_TYPE_NAME(std::uint32_t, "uint")
VEGSTALL_FIXED_TYPE_NAME(std::int64_t, "long")
VEGSTALL_FIXED_TYPE_NAME(std::uint64_t, "ulong")
VEGSTALL_FIXED_TYPE_NAME(float, "float")
VEGSTALL_FIXED_TYPE_NAME(double, "double")
VEGSTALL_FIXED_TYPE_NAME(std::string, "string")
VEGSTALL_FIXED_TYPE_NAME(std::string_view, "string_view")

#undef VEGSTALL_FIXED_TYPE_NAME

template <class T>
struct TypeName<std::shared_ptr<T>> {
    static std::string get() { return "shared_ptr<" + typeName<T>() + ">"; }
};

template <class T>
struct TypeName<std::vector<T>> {
    static std::string get() { return "vector<" + typeName<T>() + ">"; }
};

}  // namespace game

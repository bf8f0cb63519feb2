/*
 * Turns a mangled type name into a readable one, or returns it unchanged when that fails.
 */
#include "game/frame/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace game::detail {

std::string demangledName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> readable(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    if (status != 0 || !readable) return type.name();
    return readable.get();
}

}  // namespace game::detail

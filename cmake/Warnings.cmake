# Project-wide compile flags; applied to our own targets through vegstall_target_defaults().
add_library(vegstall_flags INTERFACE)
target_compile_options(vegstall_flags INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  # GCC 12 reports false string overflows inside libstdc++ at -O2/-O3 (its bug 105329 family).
  target_compile_options(vegstall_flags INTERFACE -Wno-stringop-overflow -Wno-restrict -Wno-array-bounds)
endif()
if(VEGSTALL_WERROR)
  target_compile_options(vegstall_flags INTERFACE -Werror)
endif()
if(VEGSTALL_SANITIZE)
  target_compile_options(vegstall_flags INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(vegstall_flags INTERFACE -fsanitize=address,undefined)
endif()

function(vegstall_target_defaults target)
  target_link_libraries(${target} PRIVATE vegstall_flags)
endfunction()

# One place for the language level, warnings and strict Qt defines of every target.
add_library(kanvoro_common INTERFACE)
target_compile_features(kanvoro_common INTERFACE cxx_std_20)
target_compile_options(kanvoro_common INTERFACE -Wall -Wextra)
target_compile_definitions(kanvoro_common INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_USE_QSTRINGBUILDER
    QT_NO_KEYWORDS
    QT_NO_FOREACH
)
set(CMAKE_CXX_EXTENSIONS OFF)
if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
    set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
endif()

# `scripts/test.sh --sanitize` builds a tree with AddressSanitizer and UndefinedBehaviorSanitizer.
option(KANVORO_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(KANVORO_SANITIZE)
    target_compile_options(kanvoro_common INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                    -fno-sanitize-recover=undefined)
    target_link_options(kanvoro_common INTERFACE -fsanitize=address,undefined)
endif()

# Box2D, compiled here with the game's own float flags so that every architecture runs the
# same physics bit for bit. The source is Debian's own source package of the version the
# distribution ships (2.4.1 with its Debian patches), which scripts/install-deps.sh fetches
# with scripts/debian-source.sh into build/deps/; Android builds take it from
# SUNRISE_ANDROID_DEPS. It is linked statically, so desktop and phone run this one build.
#
# Box2D turns angles into rotations with the C library's sinf/cosf (b2Rot, the revolute
# joint) and back with atan2f, whose bits differ between processors. The forced-include
# header cmake/box2d_portable_math.h redirects those three names to the engine's portable
# versions (src/platform/core/portable_math.h), in Box2D's sources and in every file of ours that
# inlines its math (the option is PUBLIC), without touching Debian's tree.
if(NOT SUNRISE_BOX2D_SOURCE)
  file(GLOB found LIST_DIRECTORIES true "${CMAKE_SOURCE_DIR}/build/deps/box2d-*")
  list(SORT found)
  # Cache only a tree that exists: an empty entry from a configure run before the install
  # step would otherwise stick and hide the source once it is unpacked.
  if(found)
    list(POP_BACK found newest)
    set(SUNRISE_BOX2D_SOURCE "${newest}" CACHE PATH "Box2D's source tree (Debian's source package)" FORCE)
  endif()
endif()
set(box2d_cmake "${SUNRISE_BOX2D_SOURCE}/CMakeLists.txt")
if(NOT SUNRISE_BOX2D_SOURCE OR NOT EXISTS "${box2d_cmake}")
  message(FATAL_ERROR "Box2D's source is missing (SUNRISE_BOX2D_SOURCE='${SUNRISE_BOX2D_SOURCE}'): "
                      "run scripts/install-deps.sh, which unpacks Debian's source package into "
                      "build/deps/")
endif()
file(STRINGS "${box2d_cmake}" box2d_project REGEX "^project\\(box2d VERSION")
if(NOT box2d_project MATCHES "VERSION 2\\.4\\.1\\)")
  message(FATAL_ERROR "${SUNRISE_BOX2D_SOURCE} is not Box2D 2.4.1 (${box2d_project})")
endif()

set(BOX2D_BUILD_UNIT_TESTS OFF CACHE BOOL "" FORCE)
set(BOX2D_BUILD_TESTBED OFF CACHE BOOL "" FORCE)
set(BOX2D_BUILD_DOCS OFF CACHE BOOL "" FORCE)
add_subdirectory(${SUNRISE_BOX2D_SOURCE} ${CMAKE_BINARY_DIR}/deps/box2d EXCLUDE_FROM_ALL)
get_target_property(box2d_type box2d TYPE)
if(NOT box2d_type STREQUAL "STATIC_LIBRARY")
  message(FATAL_ERROR "Box2D must be linked statically (BUILD_SHARED_LIBS is on)")
endif()
# Upstream code: its warnings are not ours to hold to -Werror.
target_compile_options(box2d PRIVATE -w)
target_include_directories(box2d PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_compile_options(box2d PUBLIC
  "SHELL:-include ${CMAKE_SOURCE_DIR}/cmake/box2d_portable_math.h")
if(NOT EMSCRIPTEN)  # a wasm library has no position-independent form to ask for
  set_target_properties(box2d PROPERTIES POSITION_INDEPENDENT_CODE ON)
endif()
if(NOT TARGET box2d::box2d)
  add_library(box2d::box2d ALIAS box2d)
endif()

# Packs the build tree BUILD_DIR into a fresh .deb in BUILD_DIR/package, for the package
# tests to read (as scripts/package.sh does for the release).
file(GLOB old ${BUILD_DIR}/package/sunrise_*.deb)
if(old)
  file(REMOVE ${old})
endif()
execute_process(COMMAND ${CMAKE_CPACK_COMMAND} -G DEB --config ${BUILD_DIR}/CPackConfig.cmake
                WORKING_DIRECTORY ${BUILD_DIR} OUTPUT_VARIABLE out ERROR_VARIABLE out
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "packing ${BUILD_DIR} failed (${rc}):\n${out}")
endif()

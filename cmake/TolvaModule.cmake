# One static library per folder under src/. Sources are picked up by glob so
# that adding a file needs no edit here; re-run cmake (CONFIGURE_DEPENDS does it).
function(tolva_module name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${CMAKE_SOURCE_DIR}/src/${name}/*.cpp")
  # A system's own implementation is a file named *_windows.cpp or *_posix.cpp
  # (in src/platform/); only the target system's files are compiled.
  if(WIN32)
    list(FILTER sources EXCLUDE REGEX "_posix\\.cpp$")
  else()
    list(FILTER sources EXCLUDE REGEX "_windows\\.cpp$")
  endif()
  add_library(tolva_${name} STATIC ${sources})
  target_include_directories(tolva_${name} PUBLIC "${CMAKE_SOURCE_DIR}/src" "${TOLVA_GENERATED}")
  foreach(dep IN LISTS ARG_DEPENDS)
    target_link_libraries(tolva_${name} PUBLIC tolva_${dep})
  endforeach()
endfunction()

# A GoogleTest executable from every .cpp of tests/unit/<name>/, registered with CTest.
function(tolva_unit_tests name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/unit/${name}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE ${ARG_LIBS} GTest::gtest_main)
  target_include_directories(test_${name} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "TOLVA_SOURCE_DIR=${CMAKE_SOURCE_DIR};TOLVA_BUILD_DIR=${CMAKE_BINARY_DIR}")
endfunction()

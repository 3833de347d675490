# Cross build of the Windows program with Debian's MinGW-w64 (POSIX threads):
#   cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DTOLVA_TESTS=OFF
# The executables need no DLL beyond Windows' own: the C++ runtime, libgcc and
# winpthread are linked statically.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TOLVA_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TOLVA_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TOLVA_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TOLVA_MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${TOLVA_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)  # build tools (python3) run on the host
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Windows 10 API level; Asio wants it stated.
set(CMAKE_CXX_FLAGS_INIT "-D_WIN32_WINNT=0x0A00 -DWINVER=0x0A00 -DUNICODE -D_UNICODE")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# Sockets for Asio, the random source, the registry and the command line; the
# desktop DLLs are loaded at run time. (The platform module would replace an
# _INIT value with its own list, hence the cache entry.)
set(CMAKE_CXX_STANDARD_LIBRARIES "-lws2_32 -lmswsock -lbcrypt -ladvapi32 -lshell32 -lkernel32"
    CACHE STRING "Libraries linked into every executable" FORCE)

# The header-only libraries come from the host's /usr/include, but only those
# two folders: the rest of /usr/include is for Linux and must stay out of sight.
# A small folder of links and package files stands in for their CMake packages.
get_filename_component(tolva_deps "${CMAKE_BINARY_DIR}/mingw-deps" ABSOLUTE)
if(NOT EXISTS "${tolva_deps}/lib/cmake/Boost/BoostConfig.cmake")
  file(MAKE_DIRECTORY "${tolva_deps}/include" "${tolva_deps}/lib/cmake/Boost" "${tolva_deps}/lib/cmake/nlohmann_json")
  foreach(dir boost nlohmann)
    if(NOT EXISTS "/usr/include/${dir}")
      message(FATAL_ERROR "/usr/include/${dir} is missing: install libboost1.74-dev and nlohmann-json3-dev")
    endif()
    file(CREATE_LINK "/usr/include/${dir}" "${tolva_deps}/include/${dir}" SYMBOLIC)
  endforeach()
  file(READ "/usr/include/boost/version.hpp" boost_version_hpp)
  string(REGEX MATCH "#define BOOST_VERSION ([0-9]+)" _ "${boost_version_hpp}")
  math(EXPR boost_major "${CMAKE_MATCH_1} / 100000")
  math(EXPR boost_minor "${CMAKE_MATCH_1} / 100 % 1000")
  math(EXPR boost_patch "${CMAKE_MATCH_1} % 100")
  set(boost_version "${boost_major}.${boost_minor}.${boost_patch}")
  file(GLOB json_configs "/usr/share/cmake/nlohmann_json/nlohmann_jsonConfigVersion.cmake"
       "/usr/lib/cmake/nlohmann_json/nlohmann_jsonConfigVersion.cmake")
  set(json_version "3.11.2")
  if(json_configs)
    list(GET json_configs 0 json_config)
    file(STRINGS "${json_config}" json_version_line REGEX "set\\(PACKAGE_VERSION \"[0-9.]+\"\\)")
    string(REGEX MATCH "[0-9]+\\.[0-9]+\\.[0-9]+" json_version "${json_version_line}")
  endif()
  foreach(package IN ITEMS "Boost;Boost::boost;${boost_version}" "nlohmann_json;nlohmann_json::nlohmann_json;${json_version}")
    list(GET package 0 name)
    list(GET package 1 target)
    list(GET package 2 version)
    file(WRITE "${tolva_deps}/lib/cmake/${name}/${name}Config.cmake"
         "if(NOT TARGET ${target})\n"
         "  add_library(${target} INTERFACE IMPORTED)\n"
         "  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES \"${tolva_deps}/include\")\n"
         "endif()\n"
         "set(${name}_INCLUDE_DIRS \"${tolva_deps}/include\")\n")
    file(WRITE "${tolva_deps}/lib/cmake/${name}/${name}ConfigVersion.cmake"
         "set(PACKAGE_VERSION \"${version}\")\n"
         "if(PACKAGE_FIND_VERSION VERSION_GREATER PACKAGE_VERSION)\n"
         "  set(PACKAGE_VERSION_COMPATIBLE FALSE)\n"
         "else()\n"
         "  set(PACKAGE_VERSION_COMPATIBLE TRUE)\n"
         "  if(PACKAGE_FIND_VERSION STREQUAL PACKAGE_VERSION)\n"
         "    set(PACKAGE_VERSION_EXACT TRUE)\n"
         "  endif()\n"
         "endif()\n")
  endforeach()
endif()
list(APPEND CMAKE_FIND_ROOT_PATH "${tolva_deps}")
set(Boost_DIR "${tolva_deps}/lib/cmake/Boost" CACHE PATH "" FORCE)
set(nlohmann_json_DIR "${tolva_deps}/lib/cmake/nlohmann_json" CACHE PATH "" FORCE)

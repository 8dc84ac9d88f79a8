# The browser build (emscripten): the app's modules with the web backend in place of the
# window, linked into alienlab.js + alienlab.wasm. Box2D comes prebuilt for WebAssembly from
# Debian's source package (build-box2d.sh, run by `make web`); nlohmann/json is header-only and
# comes from Debian's package as it is.
set(ALIEN_BOX2D_DIR "" CACHE PATH "Box2D built for WebAssembly (its install prefix)")
if(NOT EXISTS "${ALIEN_BOX2D_DIR}/lib/libbox2d.a")
  message(FATAL_ERROR "web: no Box2D for WebAssembly in \"${ALIEN_BOX2D_DIR}\" (make web builds it)")
endif()
if(NOT EXISTS /usr/include/nlohmann/json.hpp)
  message(FATAL_ERROR "web: nlohmann/json is missing (scripts/install-deps installs nlohmann-json3-dev)")
endif()

# Only nlohmann's folder, not all of /usr/include, reaches the compiler.
set(ALIEN_WEB_INCLUDE ${CMAKE_BINARY_DIR}/include)
file(MAKE_DIRECTORY ${ALIEN_WEB_INCLUDE})
if(NOT EXISTS ${ALIEN_WEB_INCLUDE}/nlohmann)
  file(CREATE_LINK /usr/include/nlohmann ${ALIEN_WEB_INCLUDE}/nlohmann SYMBOLIC)
endif()
add_library(web_json INTERFACE)
target_include_directories(web_json SYSTEM INTERFACE ${ALIEN_WEB_INCLUDE})
add_library(web_box2d STATIC IMPORTED)
set_target_properties(web_box2d PROPERTIES IMPORTED_LOCATION ${ALIEN_BOX2D_DIR}/lib/libbox2d.a
                      INTERFACE_INCLUDE_DIRECTORIES ${ALIEN_BOX2D_DIR}/include)

# Exceptions as native code has them (messages and exit codes kept); the Coroutines TS header
# stands in for <coroutine> (platform/core/coroutine.h).
add_compile_options(-fwasm-exceptions -fcoroutines-ts -Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions)

alien_module(al_platform platform platform/core platform/ui platform/anim platform/audio
             platform/tween platform/physics2d platform/render platform/stream platform/store)
target_link_libraries(al_platform PUBLIC web_json web_box2d)
alien_module(al_headless platform platform/backends/headless platform/host)
target_link_libraries(al_headless PUBLIC al_platform)
alien_module(al_app app framework scenes sound ui util)
target_link_libraries(al_app PUBLIC al_platform)

# Size against speed: the engine layer runs every frame and is compiled with -Os, which keeps
# its frame time where -O2 has it (about 1.3 ms at a quarter of a desktop's speed) for 80 KB
# less gzipped code; the app's scenes, utilities and the runner's parsers run now and then and
# are compiled for size, as is the link (wasm-opt).
target_compile_options(al_platform PRIVATE -Os)
target_compile_options(al_app PRIVATE -Oz)
target_compile_options(al_headless PRIVATE -Oz)

# The module's files are reached now and then, and are compiled for size.
set_source_files_properties(${CMAKE_SOURCE_DIR}/platform/backends/web/memory_files.cpp PROPERTIES COMPILE_OPTIONS -Oz)
# The backend is the engine's: it sees the platform's include folder only.
alien_module(al_web platform platform/backends/web)
target_link_libraries(al_web PUBLIC al_headless al_platform)
add_executable(alienlab_web ${CMAKE_SOURCE_DIR}/apps/web_main.cpp $<TARGET_OBJECTS:al_web>)
set_target_properties(alienlab_web PROPERTIES OUTPUT_NAME alienlab SUFFIX ".js")
target_link_libraries(alienlab_web PRIVATE al_app al_headless al_platform)
target_link_options(alienlab_web PRIVATE
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432 -sTOTAL_STACK=1048576
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString,stringToUTF8,lengthBytesUTF8
  -sMALLOC=emmalloc -sMINIFY_HTML=0 -Oz
  # No file system in the script: the module keeps its files itself (memory_files.cpp).
  -sFILESYSTEM=0)

# One more size pass over the linked module, repeated while it still shrinks the module, without
# the names and the producers section that emcc's own pass keeps (4 KB gzipped); the features
# are the ones the module uses.
# ALIEN_WEB_PROFILE=ON keeps the functions' names in the module, for a browser's profiler to
# show; a module built so is for measuring, not for the site.
option(ALIEN_WEB_PROFILE "keep function names in the module for profiling" OFF)
if(ALIEN_WEB_PROFILE)
  target_link_options(alienlab_web PRIVATE --profiling-funcs)
  set(ALIEN_WASM_STRIP -g --strip-producers)
else()
  set(ALIEN_WASM_STRIP --strip-debug --strip-producers)
endif()
find_program(ALIEN_WASM_OPT wasm-opt REQUIRED)
add_custom_command(TARGET alienlab_web POST_BUILD
  COMMAND ${ALIEN_WASM_OPT} --enable-exception-handling --enable-mutable-globals --enable-sign-ext -Oz --converge
          ${ALIEN_WASM_STRIP} $<TARGET_FILE_DIR:alienlab_web>/alienlab.wasm
          -o $<TARGET_FILE_DIR:alienlab_web>/alienlab.wasm
  VERBATIM)

# The module's own files, checked under node (ctest web_files runs it).
add_executable(memory_files_test ${CMAKE_SOURCE_DIR}/tests/web/memory_files_test.cpp
               ${CMAKE_SOURCE_DIR}/platform/backends/web/memory_files.cpp)
set_target_properties(memory_files_test PROPERTIES SUFFIX ".cjs")
target_include_directories(memory_files_test PRIVATE ${ALIEN_LAYERS_DIR}/platform)
target_link_options(memory_files_test PRIVATE -sENVIRONMENT=node -sFILESYSTEM=0 -sSINGLE_FILE=1)

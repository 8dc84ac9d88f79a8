# The native window backend: SDL2 for the window, input and sound, SDL2_ttf for text,
# zlib for screenshots. Only this folder sees those libraries.
find_package(SDL2_ttf QUIET)
if(NOT TARGET SDL2_ttf::SDL2_ttf)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
  add_library(SDL2_ttf::SDL2_ttf ALIAS PkgConfig::SDL2_TTF)
endif()
find_package(ZLIB REQUIRED)

alien_module(al_sdl platform platform/backends/sdl)
target_link_libraries(al_sdl PUBLIC al_headless al_platform SDL2::SDL2 SDL2_ttf::SDL2_ttf ZLIB::ZLIB)
target_link_libraries(alienlab PRIVATE al_sdl)

# The backend's own tests link it too; their program is made later, in tests/. With Xlib
# they also act as a desktop would on the window (keys, resizing, closing).
find_package(X11 QUIET)
function(al_sdl_link_tests)
  foreach(area sdl window)
    if(TARGET test_${area})
      target_link_libraries(test_${area} PRIVATE al_sdl)
      if(X11_FOUND)
        target_link_libraries(test_${area} PRIVATE X11::X11)
        target_compile_definitions(test_${area} PRIVATE ALIEN_TEST_X11=1)
      endif()
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL al_sdl_link_tests)

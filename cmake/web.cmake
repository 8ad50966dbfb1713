# The browser build's libraries, under the same target names the desktop
# build finds on the system: the C libraries built for wasm by
# scripts/build-web-deps (TRAWL_WEB_DEPS), the header-only ones from their
# Debian packages' include folders. Emscripten's sysroot must not search
# /usr/include (glibc's headers would shadow its libc), so those headers are
# linked one by one into an include folder of the build's own.
set(TRAWL_WEB_DEPS "${CMAKE_BINARY_DIR}/deps/prefix" CACHE PATH "Prefix holding the wasm builds of the C libraries")
if(NOT EXISTS "${TRAWL_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "no wasm libraries in ${TRAWL_WEB_DEPS}: run scripts/build-web-deps ${CMAKE_BINARY_DIR} (make web does)")
endif()
list(PREPEND CMAKE_FIND_ROOT_PATH "${TRAWL_WEB_DEPS}")
list(PREPEND CMAKE_PREFIX_PATH "${TRAWL_WEB_DEPS}")

# freetype (under SDL2_ttf) links zlib too: one copy for both.
find_package(ZLIB REQUIRED)
find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
# Static builds export their targets under -static names.
foreach(lib SDL2::SDL2 SDL2_mixer::SDL2_mixer SDL2_ttf::SDL2_ttf)
  if(NOT TARGET ${lib})
    add_library(${lib} ALIAS ${lib}-static)
  endif()
endforeach()

set(web_include "${CMAKE_BINARY_DIR}/web-include")
file(MAKE_DIRECTORY "${web_include}")
foreach(entry glm nlohmann tweeny CLI tiny_obj_loader.h
              stb/stb_image.h stb/stb_image_write.h stb/stb_rect_pack.h
              utf8cpp/utf8.h utf8cpp/utf8)
  get_filename_component(name "${entry}" NAME)
  if(NOT EXISTS "/usr/include/${entry}")
    message(FATAL_ERROR "/usr/include/${entry} is missing (bash scripts/install-deps)")
  endif()
  file(REMOVE "${web_include}/${name}")
  file(CREATE_LINK "/usr/include/${entry}" "${web_include}/${name}" SYMBOLIC)
endforeach()
# Emscripten's libc++ has the coroutine support only as a TS header.
file(REMOVE "${web_include}/coroutine")
file(CREATE_LINK "${CMAKE_SOURCE_DIR}/web/compat/coroutine" "${web_include}/coroutine" SYMBOLIC)

function(trawl_web_headers name)
  add_library(${name} INTERFACE IMPORTED)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${web_include}")
endfunction()
trawl_web_headers(glm::glm)
trawl_web_headers(nlohmann_json::nlohmann_json)
trawl_web_headers(CLI11::CLI11)
trawl_web_headers(utf8cpp)
set(TWEENY_INCLUDE_DIR "${web_include}")

# Debian ships stb and tinyobjloader as libraries; here they are compiled in.
file(WRITE "${CMAKE_BINARY_DIR}/web-impl/stb_impl.cpp"
     "#define STB_IMAGE_IMPLEMENTATION\n#define STB_IMAGE_WRITE_IMPLEMENTATION\n#define STB_RECT_PACK_IMPLEMENTATION\n"
     "#include <stb_image.h>\n#include <stb_image_write.h>\n#include <stb_rect_pack.h>\n")
file(WRITE "${CMAKE_BINARY_DIR}/web-impl/tinyobj_impl.cpp"
     "#define TINYOBJLOADER_IMPLEMENTATION\n#include <tiny_obj_loader.h>\n")
add_library(trawl_web_stb STATIC "${CMAKE_BINARY_DIR}/web-impl/stb_impl.cpp")
target_include_directories(trawl_web_stb PUBLIC "${web_include}")
add_library(PkgConfig::STB ALIAS trawl_web_stb)
add_library(trawl_web_tinyobj STATIC "${CMAKE_BINARY_DIR}/web-impl/tinyobj_impl.cpp")
target_include_directories(trawl_web_tinyobj PUBLIC "${web_include}")
add_library(tinyobjloader::tinyobjloader ALIAS trawl_web_tinyobj)

add_library(PkgConfig::BULLET INTERFACE IMPORTED)
set_target_properties(PkgConfig::BULLET PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${TRAWL_WEB_DEPS}/include/bullet"
  INTERFACE_LINK_LIBRARIES "${TRAWL_WEB_DEPS}/lib/libBulletSoftBody.a;${TRAWL_WEB_DEPS}/lib/libBulletDynamics.a;${TRAWL_WEB_DEPS}/lib/libBulletCollision.a;${TRAWL_WEB_DEPS}/lib/libLinearMath.a")
# WebGL 2 comes with the compiler's own headers and library.
add_library(OpenGL::GL INTERFACE IMPORTED)
set_target_properties(OpenGL::GL PROPERTIES INTERFACE_LINK_OPTIONS "-sMAX_WEBGL_VERSION=2;-sMIN_WEBGL_VERSION=2")
# No threads in the browser build: every load runs the way script mode runs it.
add_library(Threads::Threads INTERFACE IMPORTED)

# Symmetric transfer between the engine's sequences needs wasm tail calls.
add_compile_options(-mtail-call -fwasm-exceptions -Wno-deprecated-experimental-coroutine -Wno-dollar-in-identifier-extension
                    "SHELL:-include ${CMAKE_SOURCE_DIR}/web/compat/float_chars.h")
add_link_options(-mtail-call -fwasm-exceptions)

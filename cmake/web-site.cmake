# The browser build's two programs from the one set of libraries:
#   site/trawl.js  + .wasm + .data : the game in a web page (index.html), the
#                                    content packed into trawl.data, saves on
#                                    IndexedDB;
#   node/trawl.js  + .wasm         : the same program under Node, reading and
#                                    writing the real file system, for the
#                                    headless driver and its scripts.
set(web_common
  -O2 -fwasm-exceptions -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=128MB -sTOTAL_STACK=8MB
  -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,UTF8ToString)
file(GLOB_RECURSE web_content CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/content/*")
file(GLOB web_page CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/web/site/*")

set_target_properties(trawl PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/site"
  LINK_DEPENDS "${web_content};${web_page}")
target_link_options(trawl PRIVATE ${web_common}
  -sENVIRONMENT=web -sFORCE_FILESYSTEM=1 -lidbfs.js
  # What SDL2's browser code calls, as emscripten's own SDL2 port asks for it.
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/sdl-library-funcs.json"
  -sEXPORTED_FUNCTIONS=_main,_trawl_web_query,_trawl_web_autoplay,_trawl_web_client_point
  "--preload-file=${CMAKE_SOURCE_DIR}/content@/content"
  # The text face the desktop takes from fonts-dejavu-core, at the same place.
  "--preload-file=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
  "--preload-file=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
  "--pre-js=${CMAKE_SOURCE_DIR}/web/pre.js")
set_property(TARGET trawl APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/pre.js")
add_custom_command(TARGET trawl POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_directory "${CMAKE_SOURCE_DIR}/web/site" "${CMAKE_BINARY_DIR}/site"
  VERBATIM)

add_executable(trawl_node src/app/main.cpp)
target_link_libraries(trawl_node PRIVATE trawl_app trawl_warnings)
set_target_properties(trawl_node PROPERTIES OUTPUT_NAME trawl RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/node")
target_link_options(trawl_node PRIVATE ${web_common} -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)

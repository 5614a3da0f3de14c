# The program's layers: each a static library of listed sources in one folder, linked only to the
# layers below it, and a check at build time that its sources include nothing from a layer it
# does not link. A layer's folder holds no other layer's files, but for the folders of the layers
# inside it (src/console/terminal inside src/console).

define_property(GLOBAL PROPERTY MORVEX_LAYER_DIRS BRIEF_DOCS "folders of all layers")
define_property(TARGET PROPERTY MORVEX_LAYER_REACH BRIEF_DOCS "folders a layer may include from")

set(MORVEX_LAYER_MAP ${CMAKE_BINARY_DIR}/layer_folders.txt)

# The compiler's warnings, for every target of the project.
add_library(morvex_warnings INTERFACE)
target_compile_options(morvex_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                                 -Wno-sign-conversion)
if(MORVEX_WERROR)
  target_compile_options(morvex_warnings INTERFACE -Werror)
endif()

# morvex_layer(<target> DIRECTORY <folder> SOURCES <files...> [LINKS <layers...>]
#              [LIBRARIES <other libraries...>])
function(morvex_layer target)
  cmake_parse_arguments(LAYER "" "DIRECTORY" "SOURCES;LINKS;LIBRARIES" ${ARGN})
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR}/${LAYER_DIRECTORY} ABSOLUTE)
  list(TRANSFORM LAYER_SOURCES PREPEND ${folder}/)
  add_library(${target} STATIC ${LAYER_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC morvex_warnings ${LAYER_LINKS} ${LAYER_LIBRARIES})
  set_property(GLOBAL APPEND PROPERTY MORVEX_LAYER_DIRS ${folder})

  set(reach ${folder})
  foreach(below IN LISTS LAYER_LINKS)
    get_target_property(below_reach ${below} MORVEX_LAYER_REACH)
    list(APPEND reach ${below_reach})
  endforeach()
  list(REMOVE_DUPLICATES reach)
  set_target_properties(${target} PROPERTIES MORVEX_LAYER_REACH "${reach}")

  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}.includes-checked)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} "-DLAYER=${target}" "-DSOURCES=${LAYER_SOURCES}" "-DREACH=${reach}"
            "-DLAYER_MAP=${MORVEX_LAYER_MAP}" "-DROOTS=${PROJECT_SOURCE_DIR}/src;${PROJECT_SOURCE_DIR}/tools"
            "-DSTAMP=${stamp}" -P ${PROJECT_SOURCE_DIR}/cmake/check_layer_includes.cmake
    DEPENDS ${LAYER_SOURCES} ${MORVEX_LAYER_MAP} ${PROJECT_SOURCE_DIR}/cmake/check_layer_includes.cmake
    COMMENT "Checking the includes of ${target}"
    VERBATIM)
  add_custom_target(${target}_includes DEPENDS ${stamp})
  add_dependencies(${target} ${target}_includes)
endfunction()

# Called once every layer is declared: the check needs all folders to tell which layer owns a file.
function(morvex_write_layer_map)
  get_property(folders GLOBAL PROPERTY MORVEX_LAYER_DIRS)
  list(JOIN folders "\n" text)
  file(CONFIGURE OUTPUT ${MORVEX_LAYER_MAP} CONTENT "${text}\n")
endfunction()

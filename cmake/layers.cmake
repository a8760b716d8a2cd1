# The folders are the layers, and the compiler holds them: a library's users
# see the headers of its own folder and of nothing else. Each library gets an
# include root of its own in the build tree, holding a link to its folder
# alone, and exports only that root; a source can thus include a header of
# another folder only when its target links that folder's library. A header
# that includes another library's header makes that link PUBLIC; every other
# link is PRIVATE.
#
# Each layer's links are also written to layers.txt in the build tree
# (pt_write_layers), which tests/docs/include_rule_test.cpp checks every
# source's includes against.

set(PT_INCLUDE_ROOTS ${PROJECT_BINARY_DIR}/include)

# The include root of NAME, holding FOLDER (relative to the source tree).
function(pt_stage_headers name folder)
  set(link ${PT_INCLUDE_ROOTS}/${name}/${folder})
  get_filename_component(parent ${link} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${link} SYMBOLIC)
endfunction()

# What the include rule test is told: NAME is the library of FOLDER and
# uses the libraries given (libraries that are no layer, such as curses, are
# left out when the file is written).
function(pt_record_layer name folder)
  set_target_properties(${name} PROPERTIES PT_FOLDER ${folder} PT_USES "${ARGN}")
  set_property(GLOBAL APPEND PROPERTY PT_LAYERS ${name})
endfunction()

# NAME's sources may include FOLDER's headers although NAME does not link its
# library: they do so only in builds that have it (#ifdef).
function(pt_allow_include name folder)
  set_property(TARGET ${name} APPEND PROPERTY PT_ALSO_INCLUDES ${folder})
endfunction()

# pt_add_library(NAME FOLDER folder [STATIC | MODULE | INTERFACE]
#                [SOURCES source...] [PUBLIC lib...] [PRIVATE lib...])
# The library of one folder (STATIC unless said otherwise), its sources
# named relative to that folder. A module's headers are for no user, so its
# root stays its own.
function(pt_add_library name)
  cmake_parse_arguments(L "STATIC;MODULE;INTERFACE" "FOLDER" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  if(NOT L_FOLDER)
    message(FATAL_ERROR "pt_add_library(${name}): FOLDER is missing")
  endif()
  list(TRANSFORM L_SOURCES PREPEND ${PROJECT_SOURCE_DIR}/${L_FOLDER}/)
  pt_stage_headers(${name} ${L_FOLDER})
  set(root ${PT_INCLUDE_ROOTS}/${name})
  if(L_INTERFACE)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${root})
    target_link_libraries(${name} INTERFACE ${L_PUBLIC})
  else()
    if(L_MODULE)
      add_library(${name} MODULE ${L_SOURCES})
      target_include_directories(${name} PRIVATE ${root})
    else()
      add_library(${name} STATIC ${L_SOURCES})
      target_include_directories(${name} PUBLIC ${root})
    endif()
    target_link_libraries(${name} PUBLIC ${L_PUBLIC} PRIVATE ${L_PRIVATE})
  endif()
  pt_record_layer(${name} ${L_FOLDER} ${L_PUBLIC} ${L_PRIVATE})
endfunction()

# pt_add_program(NAME FOLDER folder LINKS lib...): a program of FOLDER's
# main.cpp, which includes only the libraries it links.
function(pt_add_program name)
  cmake_parse_arguments(P "" "FOLDER" "LINKS" ${ARGN})
  add_executable(${name} ${PROJECT_SOURCE_DIR}/${P_FOLDER}/main.cpp)
  target_link_libraries(${name} PRIVATE ${P_LINKS})
  pt_record_layer(${name} ${P_FOLDER}/main.cpp ${P_LINKS})
endfunction()

# layers.txt: a line for each layer, "FOLDER USED-FOLDER...", where a
# program's folder is its main.cpp. Called once every library is made.
function(pt_write_layers)
  get_property(layers GLOBAL PROPERTY PT_LAYERS)
  set(text "")
  foreach(layer ${layers})
    get_target_property(folder ${layer} PT_FOLDER)
    get_target_property(uses ${layer} PT_USES)
    get_target_property(also ${layer} PT_ALSO_INCLUDES)
    set(line ${folder})
    if(also)
      list(JOIN also " " also)
      string(APPEND line " ${also}")
    endif()
    foreach(used ${uses})
      if(TARGET ${used})
        get_target_property(used_folder ${used} PT_FOLDER)
        if(used_folder)
          string(APPEND line " ${used_folder}")
        endif()
      endif()
    endforeach()
    string(APPEND text "${line}\n")
  endforeach()
  file(WRITE ${PROJECT_BINARY_DIR}/layers.txt "${text}")
endfunction()

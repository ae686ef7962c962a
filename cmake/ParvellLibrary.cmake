# parvell_add_library(NAME SOURCES ... [PUBLIC ...] [PRIVATE ...])
#   One folder, one static library. Its headers are included as
#   "folder/Name.h", and a library exports only its own folder: the include
#   path it hands on is a folder in the build tree holding a single link to
#   this source folder. A file can reach another folder's headers only by
#   linking that folder's library, so the target graph is the layering.
#   Shared by the host build and the Windows engine's cross build, so that a
#   folder's CMakeLists.txt means the same in both.
function(parvell_add_library name)
  cmake_parse_arguments(L "" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  add_library(${name} STATIC ${L_SOURCES})
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(include_root ${CMAKE_BINARY_DIR}/include/${folder})
  file(MAKE_DIRECTORY ${include_root})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${include_root}/${folder} SYMBOLIC)
  target_include_directories(${name} PUBLIC ${include_root})
  target_link_libraries(${name} PUBLIC ${L_PUBLIC} PRIVATE ${L_PRIVATE})
endfunction()

# parvell_check_layers("library:allowed,allowed,..." ...)
#   Fails the configuration when a library links a library of ours that its
#   line does not name. Lines for libraries this build tree does not have
#   (the host build has no Windows engine library, and the other way round)
#   are checked by the tree that has them.
function(parvell_check_layers)
  foreach(layer ${ARGN})
    string(REPLACE ":" ";" parts "${layer}")
    list(GET parts 0 library)
    if(NOT TARGET ${library})
      continue()
    endif()
    list(LENGTH parts count)
    set(allowed "")
    if(count GREATER 1)
      list(GET parts 1 allowed)
      string(REPLACE "," ";" allowed "${allowed}")
    endif()
    get_target_property(links ${library} LINK_LIBRARIES)
    foreach(link ${links})
      if(link MATCHES "^parvell_" AND NOT link IN_LIST allowed)
        message(FATAL_ERROR "${library} must not use ${link}: it is not below it (see the README's layers)")
      endif()
    endforeach()
  endforeach()
endfunction()

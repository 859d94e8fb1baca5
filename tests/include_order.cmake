# Holds the source folders to one order: a file includes headers of its own folder and of
# folders before it only. Run as
#   cmake -DSOURCE_DIR=<src> -P include_order.cmake
# and fails with every offending file and include.

# Lowest first; folders on one line share a place and include none of each other.
# A new folder takes its place here before its first file.
set(FOLDER_ORDER
  "platform"
  "state"
  "core"
  "data"
  "download packs indicators"
  "signals"
  "chart"
  "macro"
  "controls"
  "lists"
  "screening"
  "commands"
  "macroui"
  "company"
  "pages"
  "mainwin")

cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR OR NOT IS_DIRECTORY "${SOURCE_DIR}")
  message(FATAL_ERROR "SOURCE_DIR must name the source folder")
endif()
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)

set(rank 0)
set(known "")
foreach(level IN LISTS FOLDER_ORDER)
  string(REPLACE " " ";" folders "${level}")
  foreach(folder IN LISTS folders)
    set(rank_${folder} ${rank})
    list(APPEND known ${folder})
  endforeach()
  math(EXPR rank "${rank} + 1")
endforeach()

# The folders before a folder, for the messages.
function(folders_before folder out)
  set(lower "")
  foreach(other IN LISTS known)
    if(rank_${other} LESS rank_${folder})
      list(APPEND lower ${other})
    endif()
  endforeach()
  if(NOT lower)
    set(lower "none")
  endif()
  string(REPLACE ";" ", " lower "${lower}")
  set(${out} "${lower}" PARENT_SCOPE)
endfunction()

set(problems "")
file(GLOB folders LIST_DIRECTORIES true RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*")
foreach(folder IN LISTS folders)
  if(IS_DIRECTORY "${SOURCE_DIR}/${folder}" AND NOT folder IN_LIST known)
    string(APPEND problems "src/${folder}/: the folder has no place in the order of include_order.cmake\n")
  endif()
endforeach()

file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
list(SORT files)
foreach(file IN LISTS files)
  if(NOT file MATCHES "^([^/]+)/")
    continue()
  endif()
  set(own ${CMAKE_MATCH_1})
  if(NOT own IN_LIST known)
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
  foreach(line IN LISTS includes)
    string(REGEX MATCH "\"([^\"/]+)/[^\"]*\"" target "${line}")
    set(folder ${CMAKE_MATCH_1})
    # Headers of folders outside the order (none today) are another library's.
    if(folder STREQUAL own OR NOT folder IN_LIST known)
      continue()
    endif()
    if(NOT rank_${folder} LESS rank_${own})
      folders_before(${own} lower)
      string(APPEND problems
             "src/${file}: #include ${target}: ${own} may include only its own folder and ${lower}\n")
    endif()
  endforeach()
endforeach()

if(problems)
  # Unformatted, one problem a line, so that each names its file and include whole.
  message("${problems}")
  message(FATAL_ERROR "Includes against the order of folders (above).")
endif()

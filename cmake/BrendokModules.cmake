# Our libraries ("modules"), one per folder of src/, and the rule of what each may use.
#
# brendok_module(<folder> [UI] [USES <folder>...] [LIBS <target>...] [PROGRAM <name>])
#   Builds the folder's .cpp files into the library brendok_<folder> ("/" becomes "_"). A
#   module may use the modules it names in USES and, through them, everything those may use;
#   modules are declared lowest first, so a cycle cannot be written down. Only UI modules may
#   link Qt Widgets or Gui. With PROGRAM, the folder's main.cpp becomes that executable, in
#   the build's bin/ folder. A folder without sources yet is an interface library, so its
#   place in the map holds.
#
# Two checks keep the map true: brendok_check_links() at the end of configuration refuses a
# link line outside a module's allowance, and the brendok_includes target, part of every
# build, refuses an #include of ours outside it (cmake/CheckIncludes.cmake).

set(BRENDOK_MODULES "" CACHE INTERNAL "")

function(brendok_module_target folder out)
  string(REPLACE "/" "_" name "brendok_${folder}")
  set(${out} ${name} PARENT_SCOPE)
endfunction()

function(brendok_module folder)
  cmake_parse_arguments(M "UI" "PROGRAM" "USES;LIBS" ${ARGN})
  brendok_module_target(${folder} name)

  set(allowed "")
  foreach(used IN LISTS M_USES)
    if(NOT used IN_LIST BRENDOK_MODULES)
      message(FATAL_ERROR "module ${folder} uses ${used}, which is not declared before it")
    endif()
    get_property(through GLOBAL PROPERTY BRENDOK_ALLOWED_${used})
    list(APPEND allowed ${used} ${through})
  endforeach()
  list(REMOVE_DUPLICATES allowed)
  set_property(GLOBAL PROPERTY BRENDOK_ALLOWED_${folder} "${allowed}")
  set_property(GLOBAL PROPERTY BRENDOK_UI_${folder} ${M_UI})
  set(BRENDOK_MODULES ${BRENDOK_MODULES} ${folder} CACHE INTERNAL "")

  set(used_targets "")
  foreach(used IN LISTS M_USES)
    brendok_module_target(${used} used_target)
    list(APPEND used_targets ${used_target})
  endforeach()

  set(dir ${PROJECT_SOURCE_DIR}/src/${folder})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  list(REMOVE_ITEM sources ${dir}/main.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${used_targets} ${M_LIBS} PRIVATE brendok_warnings)
    add_dependencies(${name} brendok_includes)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${used_targets} ${M_LIBS})
  endif()

  if(M_PROGRAM)
    add_executable(${M_PROGRAM} ${dir}/main.cpp)
    # Programs sit together in bin/: brendok writes its companion program next to itself.
    set_target_properties(${M_PROGRAM} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
    target_link_libraries(${M_PROGRAM} PRIVATE ${name} brendok_warnings)
  endif()
endfunction()

# Writes the map the include check reads (module_map.cmake in the build folder); the check
# itself is the brendok_includes step of src/CMakeLists.txt.
function(brendok_write_module_map)
  set(map "set(BRENDOK_MODULES \"${BRENDOK_MODULES}\")\n")
  foreach(folder IN LISTS BRENDOK_MODULES)
    get_property(allowed GLOBAL PROPERTY BRENDOK_ALLOWED_${folder})
    string(APPEND map "set(\"BRENDOK_ALLOWED_${folder}\" \"${allowed}\")\n")
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/module_map.cmake "${map}")
endfunction()

function(brendok_check_links)
  foreach(folder IN LISTS BRENDOK_MODULES)
    brendok_module_target(${folder} name)
    get_property(allowed GLOBAL PROPERTY BRENDOK_ALLOWED_${folder})
    get_property(ui GLOBAL PROPERTY BRENDOK_UI_${folder})
    get_target_property(libs ${name} LINK_LIBRARIES)
    get_target_property(ilibs ${name} INTERFACE_LINK_LIBRARIES)
    foreach(lib IN LISTS libs ilibs)
      if(lib MATCHES "Qt6?::(Widgets|Gui)" AND NOT ui)
        message(FATAL_ERROR "${name} links ${lib}; windows belong in a module under ui/")
      endif()
      if(NOT lib MATCHES "^brendok_" OR lib STREQUAL "brendok_warnings")
        continue()
      endif()
      set(ok FALSE)
      foreach(a IN LISTS allowed)
        brendok_module_target(${a} a_target)
        if(lib STREQUAL a_target)
          set(ok TRUE)
        endif()
      endforeach()
      if(NOT ok)
        message(FATAL_ERROR "${name} links ${lib}, which the module map in src/CMakeLists.txt "
                            "does not allow ${folder} to use")
      endif()
    endforeach()
  endforeach()
endfunction()

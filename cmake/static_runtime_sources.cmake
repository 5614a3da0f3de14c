# The Debian source packages of the runtime archives a program's link takes in, as a
# Static-Built-Using list ("gcc-12 (= 12.2.0-14)"): a fix to a static library reaches the program
# only when it is built again, and the field tells Debian's tools which fixes those are.
# Empty when the program links its runtime as shared libraries.
function(morvex_static_runtime_sources target result)
  get_target_property(link_options ${target} LINK_OPTIONS)
  set(archives)
  if("-static-libstdc++" IN_LIST link_options)
    list(APPEND archives libstdc++.a)
  endif()
  if("-static-libgcc" IN_LIST link_options)
    list(APPEND archives libgcc.a libgcc_eh.a)
  endif()
  set(owners)
  foreach(archive IN LISTS archives)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${archive}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    file(REAL_PATH ${path} path)
    # "libstdc++-12-dev:amd64: /usr/lib/gcc/x86_64-linux-gnu/12/libstdc++.a"
    execute_process(COMMAND dpkg-query -S ${path} OUTPUT_VARIABLE owner RESULT_VARIABLE failed
                    ERROR_QUIET)
    if(failed)
      message(WARNING "No Debian package holds ${path}, which ${target} links in: the package "
                      "will not name it in Static-Built-Using")
    else()
      string(REGEX REPLACE ":.*" "" owner "${owner}")
      list(APPEND owners ${owner})
    endif()
  endforeach()
  set(sources)
  if(owners)
    list(REMOVE_DUPLICATES owners)
    execute_process(COMMAND dpkg-query -W "-f=\${source:Package} (= \${source:Version})\n" ${owners}
                    OUTPUT_VARIABLE sources OUTPUT_STRIP_TRAILING_WHITESPACE
                    COMMAND_ERROR_IS_FATAL ANY)
    string(REPLACE "\n" ";" sources "${sources}")
    list(REMOVE_DUPLICATES sources)
  endif()
  list(JOIN sources ", " sources)
  set(${result} "${sources}" PARENT_SCOPE)
endfunction()

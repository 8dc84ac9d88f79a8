# Compiles a one-line file that includes one header, against the include folders a module
# compiles with (INCLUDES, separated by "|"): ALLOWED must compile, and each header of
# FORBIDDEN (separated by "|") must fail because the compiler cannot find it. Run by ctest
# (cmake -P); WORK is a scratch folder.
string(REPLACE "|" ";" includes "${INCLUDES}")
string(REPLACE "|" ";" forbidden "${FORBIDDEN}")
set(flags -std=c++20 -fsyntax-only)
foreach(dir IN LISTS includes)
  list(APPEND flags "-I${dir}")
endforeach()
file(MAKE_DIRECTORY "${WORK}")

function(compile header)
  file(WRITE "${WORK}/probe.cpp" "#include \"${header}\"\n")
  execute_process(COMMAND "${COMPILER}" ${flags} "${WORK}/probe.cpp"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(result "${result}" PARENT_SCOPE)
  set(output "${output}" PARENT_SCOPE)
endfunction()

compile("${ALLOWED}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${ALLOWED} does not compile against ${INCLUDES}:\n${output}")
endif()
set(reached)
foreach(header IN LISTS forbidden)
  compile("${header}")
  if(result EQUAL 0)
    list(APPEND reached "${header}")
  elseif(NOT output MATCHES "${header}")
    message(FATAL_ERROR "${header} failed for another reason than not being found:\n${output}")
  endif()
endforeach()
if(reached)
  list(JOIN reached ", " reached)
  message(FATAL_ERROR "reached from a lower layer: ${reached}")
endif()

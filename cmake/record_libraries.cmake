# zodikon's programs call SQLite and mdbtools only for the person records, which
# most runs never open.  Instead of linking them (and with mdbtools GLib and
# PCRE2), the programs carry a stub for each function the two libraries
# export; the first call of any of them loads its library (dlopen) and binds
# the stub to the real function (src/core/record_libraries.cpp).  The stubs
# are made here from the libraries' own export lists, so whatever function
# the records code comes to call is covered.
#
#   zk_record_library_stubs(<output.cpp> <prefix-regex> <library> [<prefix-regex> <library>]...)
function(zk_record_library_stubs out)
  set(names "")
  set(libraries "")
  set(sonames "")
  set(stubs "")
  set(count 0)
  set(lib_index 0)
  set(args ${ARGN})
  while(args)
    list(POP_FRONT args prefix library)
    execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${library} OUTPUT_VARIABLE headers RESULT_VARIABLE rc)
    string(REGEX MATCH "SONAME +([^ \n]+)" _ "${headers}")
    if(rc OR NOT CMAKE_MATCH_1)
      message(FATAL_ERROR "no SONAME in ${library}")
    endif()
    string(APPEND sonames "    \"${CMAKE_MATCH_1}\",\n")
    execute_process(COMMAND ${CMAKE_NM} -D --defined-only ${library} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
    if(rc)
      message(FATAL_ERROR "cannot list the symbols of ${library}")
    endif()
    string(REGEX MATCHALL "[0-9a-f]+ T ${prefix}[A-Za-z0-9_]*" found "${symbols}")
    list(SORT found)
    foreach(line IN LISTS found)
      string(REGEX REPLACE "^[0-9a-f]+ T " "" name "${line}")
      string(APPEND names "    \"${name}\",\n")
      string(APPEND libraries "${lib_index},")
      string(APPEND stubs
        "    .globl ${name}\\n    .hidden ${name}\\n    .type ${name}, @function\\n${name}:\\n"
        "    movq zk_record_slots+${count}*8(%rip), %r11\\n    testq %r11, %r11\\n    jz 1f\\n    jmp *%r11\\n"
        "1:  movl $${count}, %r11d\\n    jmp zk_record_bind\\n    .size ${name}, .-${name}\\n")
      math(EXPR count "${count} + 1")
    endforeach()
    math(EXPR lib_index "${lib_index} + 1")
  endwhile()
  if(count EQUAL 0)
    message(FATAL_ERROR "no functions found in the record libraries")
  endif()
  string(CONCAT text "// Made by cmake/record_libraries.cmake from the libraries' export lists.\n"
    "#include <cstddef>\n\n"
    "extern \"C\" {\n"
    "extern const char* const zk_record_sonames[] = {\n${sonames}    nullptr};\n"
    "extern const char* const zk_record_names[] = {\n${names}};\n"
    "extern const unsigned char zk_record_library[] = {${libraries}};\n"
    "extern const std::size_t zk_record_count = ${count};\n"
    "__attribute__((visibility(\"hidden\"))) void* zk_record_slots[${count}];\n"
    "}\n\n"
    "// Each stub jumps to its function once bound, else to the binder with its number.\n"
    "asm(\".text\\n\"\n\"${stubs}\");\n")
  file(WRITE ${out}.tmp "${text}")
  configure_file(${out}.tmp ${out} COPYONLY)
endfunction()

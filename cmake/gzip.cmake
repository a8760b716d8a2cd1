# pt_gzip(source output): output is source compressed with gzip -9n at build
# time (no name or time in the header, so two builds give the same bytes).
include_guard(GLOBAL)
find_program(PT_GZIP gzip REQUIRED)

function(pt_gzip source output)
  add_custom_command(OUTPUT ${output}
                     COMMAND sh -c "\"$0\" -9nc \"$1\" > \"$2\"" ${PT_GZIP} ${source} ${output}
                     DEPENDS ${source} VERBATIM)
endfunction()

# The hardening a Debian package is built with: checked string and memory
# functions where the optimizer can see the sizes, and the whole relocation
# table read-only once the program has started.
if(NOT PT_SANITIZE AND NOT PT_FUZZ)
  add_compile_options(
    "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
endif()
add_link_options(-Wl,-z,relro,-z,now)

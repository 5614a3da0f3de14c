# The hardening Debian builds its packages with (dpkg-buildflags, hardening=+all on bookworm):
# position-independent executables, the strong stack protector, glibc's checked functions, and a
# relocation table made read-only once every symbol is bound at start-up. The sanitizer and fuzz
# builds instrument the code their own way and take none of it.
option(MORVEX_HARDENING "Build with the hardening flags of Debian's packages" ON)
if(MORVEX_HARDENING AND NOT MORVEX_SANITIZE AND NOT MORVEX_FUZZ)
  include(CheckPIESupported)
  check_pie_supported()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
  # The checked functions need the optimiser; without it glibc only warns that they are off.
  add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()

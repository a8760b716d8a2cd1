# The Debian package of the two programs: cpack --config <build>/CPackConfig.cmake
# It holds what `cmake --install` installs (the programs, their manual pages,
# the demo league, the copyright, changelog and description of the league
# files, the desktop entries and the script they start the programs
# through, and the bash completion, see docs/ and dist/);
# its library dependencies (ncursesw, libcups, cairo, pango, fontconfig,
# libpaper, tomlplusplus) come from dpkg-shlibdeps (dpkg-dev). The PDF's default font is a
# file no library names: its package is named here.
set(PT_PACKAGE_MAINTAINER "League office team <league-office@example.org>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pintally-sheets)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "League office team")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "captain sheet maker and launcher of a bowling league office suite")
# Lines of the long description stay within 80 columns (lintian).
set(CPACK_PACKAGE_DESCRIPTION
    "ptsheet reads a league's .LDA and .BDA files and writes captain sheets,\n\
the forms the two captains of a match fill in on the lane, to the printer,\n\
to a .CAP or PDF file or to the screen; its command-line form makes the\n\
sheets of a night's matches at once. ptlaunch is the menu the suite's\n\
programs are started from. Both are full-screen programs for a terminal\n\
of at least 80 x 24.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PT_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
# ptsheet's completion is loaded by bash-completion (bash alone does not read
# /usr/share/bash-completion/completions).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "bash-completion")
# The printer needs a spooler; the completion asks lpstat for destinations.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups, cups-client")

# lintian's informational tags that stay:
# - binary-has-unneeded-section .comment: the compiler's version note, which
#   cpack's strip keeps; it costs a few hundred bytes and nothing else.

include(CPack)

# The Debian package of morvex: the program, morvex-dict, the starter dictionary and the manuals.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME morvex)
set(CPACK_PACKAGE_VENDOR "morvex")
set(CPACK_PACKAGE_CONTACT "morvex maintainers <morvex@localhost>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "drill of the English irregular verbs for Czech learners")
# CPack puts the summary on the Description line and indents these lines below it.
set(CPACK_PACKAGE_DESCRIPTION
    "morvex is a full-screen text-mode program in Czech. It keeps the base form,
the Czech meaning, the past simple and the past participle of each verb in
dictionaries, shows one form and judges the other three as the learner types
them. morvex-dict converts dictionaries to and from UTF-8 TSV text and checks
them. A starter dictionary of the most used irregular verbs is included.")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libtinfo6, libasound2")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)

# The Debian package, written by ./scripts/package.sh with CPack's DEB
# generator.  The installed tree is the one `cmake --install` writes under
# /usr, plus the AppStream metadata and the documents Debian asks for.
set(ZK_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/zodikon)
install(FILES desktop/org.zodikon.Zodikon.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES packaging/copyright DESTINATION ${ZK_DOC_DIR})
# Compressed without a time stamp, so the same sources give the same package.
configure_file(packaging/changelog ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
execute_process(COMMAND gzip -9nf ${CMAKE_BINARY_DIR}/packaging/changelog)
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION ${ZK_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zodikon)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Zodikon developers <dev@zodikon.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://zodikon.org/)
# The libraries come from dpkg-shlibdeps; the data read at run time does not
# show in them: the ephemeris files, the glyph font, the atlas and the zones,
# and the toolkit's own Bulgarian texts (its dialogs' buttons).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsqlite3-0, libmdb3, swe-basic-data, fonts-symbola, libgeonames-common, tzdata, qt6-translations-l10n")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "astrology calculator with a Bulgarian interface")
# The summary line, then the extended description in English and Bulgarian.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Zodikon computes natal charts with Swiss Ephemeris (positions of the
Sun, the Moon and the planets, Ascendant, MC and house cusps), lists them,
draws the chart wheel, and builds directions, progressions, transits, solar
and lunar returns, harmonics, aspect timing tables and ephemerides.
zodikon-cli runs the same commands from a script, without a display.

Зодикон: астрологичен калкулатор с български интерфейс. Изчислява рождени
карти със Swiss Ephemeris, показва ги като текст и кръг и строи дирекции,
прогресии, транзити, слънчеви и лунни завръщания, хармоници, таблици на
аспектите във времето и ефемериди.")
include(CPack)

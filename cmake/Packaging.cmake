# The Debian packages kestrix and kestrix-service, made by `cpack` in a build folder from the
# install components of cmake/Install.cmake (scripts/package.sh runs it). Each package's
# dependencies come from its binaries (dpkg-shlibdeps), plus what the programs open by name.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrix)
set(CPACK_PACKAGE_VENDOR "The kestrix developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The kestrix developers <kestrix@example.org>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_RELEASE ${KX_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_SOURCE kestrix)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# kx_foundation belongs to the package itself (relative to the package's staging folder).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS usr/${KX_INSTALL_APP_DIR}/lib)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)

if(KX_GUI)
  set(CPACK_COMPONENTS_ALL client service)
else()
  set(CPACK_COMPONENTS_ALL service)
endif()

set(CPACK_DEBIAN_CLIENT_PACKAGE_NAME kestrix)
set(CPACK_DEBIAN_CLIENT_PACKAGE_SECTION misc)
# libcurl is opened at run time by its soname; without a platform plugin Qt shows no window.
# QtKeychain opens libsecret by name to reach the desktop's secret store; without it the
# passwords stay in the settings file. Both programs load Qt's Chinese catalogues by name
# (qt6-translations-l10n); without them Qt's own dialogs and menus would be English.
set(CPACK_DEBIAN_CLIENT_PACKAGE_DEPENDS "libcurl4, qt6-qpa-plugins, qt6-translations-l10n")
set(CPACK_DEBIAN_CLIENT_PACKAGE_RECOMMENDS "fonts-noto-cjk, libsecret-1-0")
set(CPACK_COMPONENT_CLIENT_DESCRIPTION
"desktop client of the QuorvelVantelo stock market information service
QuorvelVantelo is a subscription information service for private investors on
the stock markets of mainland China. Its client shows four dated channels
(investment calendar, monthly forward-looking information, reference
information, highlights review) with a lunar calendar, searches them, and
keeps a personal workspace on the server: watched stocks, reminders,
favourites and a work log. Reminders pop up while it runs.
.
The package also holds Pendrix, a calculator of ex-rights and ex-dividend
reference prices. Everything the programs show is in Simplified Chinese.")

# One instance per address on a shared PostgreSQL database: the template unit.
install(FILES "${KX_PACKAGING_DIR}/service/kestrix-service@.service"
        DESTINATION /lib/systemd/system COMPONENT service)
# The service's access logs are rotated by logrotate, which sends SIGHUP to start a new file.
install(FILES ${KX_PACKAGING_DIR}/service/kestrix-service.logrotate
        DESTINATION /etc/logrotate.d RENAME kestrix-service COMPONENT service)

set(CPACK_DEBIAN_SERVICE_PACKAGE_NAME kestrix-service)
set(CPACK_DEBIAN_SERVICE_PACKAGE_SECTION net)
set(CPACK_DEBIAN_SERVICE_PACKAGE_DEPENDS "adduser")
# PostgreSQL: the database several instances share (--database).
set(CPACK_DEBIAN_SERVICE_PACKAGE_SUGGESTS "logrotate, postgresql")
set(CPACK_DEBIAN_SERVICE_PACKAGE_CONTROL_EXTRA
    ${KX_PACKAGING_DIR}/debian/kestrix-service/postinst
    ${KX_PACKAGING_DIR}/debian/kestrix-service/prerm
    ${KX_PACKAGING_DIR}/debian/kestrix-service/postrm
    ${KX_PACKAGING_DIR}/debian/kestrix-service/conffiles)
set(CPACK_COMPONENT_SERVICE_DESCRIPTION
"stand-in for the QuorvelVantelo information service
kestrix-service answers everything the kestrix client asks of the
QuorvelVantelo service: logins, the information channels and their pages,
search, and each user's workspace, kept in an SQLite database or, for several
instances behind a balancer, in PostgreSQL. It runs as a
sandboxed systemd service under its own system user, with a demo account
(demo / demo123) from the first start.")

include(CPack)

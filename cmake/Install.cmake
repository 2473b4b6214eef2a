# What `cmake --install` puts where, in two components that become the two Debian packages
# (cmake/Packaging.cmake):
#
#   client   kestrix          the program folder /usr/lib/kestrix/ laid out as build/bin/ is
#                             (kestrix, lib/, app/Pendrix, app/help/, images/, config/, dll/),
#                             the launchers /usr/bin/kestrix and /usr/bin/pendrix (links: both
#                             programs find their folder through /proc/self/exe), menu entries,
#                             icons, the AppStream entry and manual pages
#   service  kestrix-service  /usr/sbin/kestrix-service, its systemd unit and options file
#
# Relative destinations lie below the install prefix (/usr in the packages). The unit and the
# options file go to the absolute places Debian gives them.

set(KX_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(KX_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)
set(KX_INSTALL_APP_DIR lib/kestrix)

# The packages' version is the project's with a Debian revision; the changelog that goes into
# both packages must name it.
set(KX_DEBIAN_REVISION 1)
file(STRINGS ${KX_PACKAGING_DIR}/debian/changelog kx_changelog_head LIMIT_COUNT 1)
if(NOT kx_changelog_head MATCHES "^kestrix \\(${PROJECT_VERSION}-${KX_DEBIAN_REVISION}\\) ")
  message(FATAL_ERROR "packaging/debian/changelog starts with \"${kx_changelog_head}\"; "
                      "its first entry must be version ${PROJECT_VERSION}-${KX_DEBIAN_REVISION}")
endif()

# Compressed as Debian wants them (gzip -9n: no name or time inside, so the same bytes each time).
set(kx_gzipped)
function(kx_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND gzip -9nc ${source} > ${output}
    DEPENDS ${source}
    VERBATIM)
  set(kx_gzipped ${kx_gzipped} ${output} PARENT_SCOPE)
endfunction()
kx_gzip(${KX_PACKAGING_DIR}/debian/changelog ${KX_PACKAGING_OUT}/changelog.Debian.gz)
kx_gzip(${KX_PACKAGING_DIR}/man/kestrix-service.8 ${KX_PACKAGING_OUT}/kestrix-service.8.gz)
if(KX_GUI)
  kx_gzip(${KX_PACKAGING_DIR}/man/kestrix.1 ${KX_PACKAGING_OUT}/kestrix.1.gz)
  kx_gzip(${KX_PACKAGING_DIR}/man/pendrix.1 ${KX_PACKAGING_OUT}/pendrix.1.gz)
endif()
add_custom_target(kx_package_files ALL DEPENDS ${kx_gzipped})

# --- kestrix-service --------------------------------------------------------------------------
install(TARGETS kestrix-service RUNTIME DESTINATION sbin COMPONENT service)
install(FILES ${KX_PACKAGING_DIR}/service/kestrix-service.service
        DESTINATION /lib/systemd/system COMPONENT service)
# Read by systemd as root before the service starts; nobody else needs to see it.
install(FILES ${KX_PACKAGING_DIR}/service/kestrix-service.conf
        DESTINATION /etc/kestrix-service PERMISSIONS OWNER_READ OWNER_WRITE COMPONENT service)
install(FILES ${KX_PACKAGING_DIR}/debian/copyright ${KX_PACKAGING_OUT}/changelog.Debian.gz
              ${PROJECT_SOURCE_DIR}/stand_in/README.md
        DESTINATION share/doc/kestrix-service COMPONENT service)
install(FILES ${KX_PACKAGING_OUT}/kestrix-service.8.gz DESTINATION share/man/man8 COMPONENT service)

if(NOT KX_GUI)
  return()
endif()

# --- kestrix ------------------------------------------------------------------------------------
# The program finds lib/ beside itself, the pages module finds kx_foundation beside itself.
set_target_properties(kestrix PROPERTIES INSTALL_RPATH "$ORIGIN/lib")
set_target_properties(kx_pages PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS kestrix RUNTIME DESTINATION ${KX_INSTALL_APP_DIR} COMPONENT client)
install(TARGETS kx_foundation kx_pages
        LIBRARY DESTINATION ${KX_INSTALL_APP_DIR}/lib COMPONENT client)
install(TARGETS Pendrix RUNTIME DESTINATION ${KX_INSTALL_APP_DIR}/app COMPONENT client)
# From the sources, not from build/bin/: there config/ also holds the developer's own settings.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/images ${PROJECT_SOURCE_DIR}/assets/config
                  ${PROJECT_SOURCE_DIR}/assets/dll
        DESTINATION ${KX_INSTALL_APP_DIR} COMPONENT client)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/app/help
        DESTINATION ${KX_INSTALL_APP_DIR}/app COMPONENT client)

# The launchers on the PATH are relative links into the program folder.
file(MAKE_DIRECTORY ${KX_PACKAGING_OUT}/bin)
file(CREATE_LINK ../${KX_INSTALL_APP_DIR}/kestrix ${KX_PACKAGING_OUT}/bin/kestrix SYMBOLIC)
file(CREATE_LINK ../${KX_INSTALL_APP_DIR}/app/Pendrix ${KX_PACKAGING_OUT}/bin/pendrix SYMBOLIC)
install(FILES ${KX_PACKAGING_OUT}/bin/kestrix ${KX_PACKAGING_OUT}/bin/pendrix
        DESTINATION bin COMPONENT client)

install(FILES ${KX_PACKAGING_DIR}/desktop/org.example.kestrix.desktop
              ${KX_PACKAGING_DIR}/desktop/org.example.pendrix.desktop
        DESTINATION share/applications COMPONENT client)
install(DIRECTORY ${KX_PACKAGING_DIR}/icons/hicolor DESTINATION share/icons COMPONENT client)
install(FILES ${KX_PACKAGING_DIR}/metainfo/org.example.kestrix.metainfo.xml
        DESTINATION share/metainfo COMPONENT client)
install(FILES ${KX_PACKAGING_DIR}/debian/copyright ${KX_PACKAGING_OUT}/changelog.Debian.gz
        DESTINATION share/doc/kestrix COMPONENT client)
install(FILES ${KX_PACKAGING_OUT}/kestrix.1.gz ${KX_PACKAGING_OUT}/pendrix.1.gz
        DESTINATION share/man/man1 COMPONENT client)

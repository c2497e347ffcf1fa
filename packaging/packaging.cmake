# Install rules and the Debian packages that scripts/package builds with CPack: tovan (the workstation's
# programs, desktop entries, icon and documentation) and tovan-relay (the message relay and its unit).

# The program icon for the desktop's icon theme, drawn by the same code as the windows' icon.
add_executable(program_icon_png tools/program_icon_png.cpp)
target_link_libraries(program_icon_png PRIVATE ward_gui)
set(program_icon_pngs)
foreach(size 48 128 256)
    set(png ${CMAKE_BINARY_DIR}/icons/${size}x${size}/tovan.png)
    add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
        COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:program_icon_png> ${png} ${size}
        DEPENDS program_icon_png
        COMMENT "Drawing the program icon at ${size} pixels"
        VERBATIM)
    list(APPEND program_icon_pngs ${png})
    install(FILES ${png} DESTINATION share/icons/hicolor/${size}x${size}/apps COMPONENT tovan)
endforeach()
add_custom_target(program_icons ALL DEPENDS ${program_icon_pngs})

# The workstation. The settings program is build/bin/setup in the build tree (the tests run it there)
# and tovan-setup once installed, beside the other programs in /usr/bin.
install(TARGETS tovan tovanctl RUNTIME DESTINATION bin COMPONENT tovan)
install(PROGRAMS $<TARGET_FILE:setup> DESTINATION bin RENAME tovan-setup COMPONENT tovan)
install(FILES packaging/tovan.desktop packaging/tovan-setup.desktop
        DESTINATION share/applications COMPONENT tovan)
install(FILES README.md packaging/copyright DESTINATION share/doc/tovan COMPONENT tovan)

# The relay on the database host; systemd reads its units from /lib/systemd/system whatever the prefix.
set(TOVAN_SYSTEMD_UNIT_DIR /lib/systemd/system CACHE PATH "Where the relay's systemd unit is installed")
# Linked as needed, so the relay's package does not depend on libraries only the workstation uses.
target_link_options(tovan-relay PRIVATE LINKER:--as-needed)
install(TARGETS tovan-relay RUNTIME DESTINATION bin COMPONENT relay)
install(FILES packaging/tovan-relay.service DESTINATION ${TOVAN_SYSTEMD_UNIT_DIR} COMPONENT relay)
install(FILES packaging/copyright DESTINATION share/doc/tovan-relay COMPONENT relay)

set(TOVAN_PACKAGE_MAINTAINER "tovan maintainers <tovan@example.org>"
    CACHE STRING "The Maintainer field of the Debian packages")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tovan)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Vexbel")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL tovan relay)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${TOVAN_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends from the libraries the programs link (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEBIAN_TOVAN_PACKAGE_NAME tovan)
set(CPACK_DEBIAN_TOVAN_PACKAGE_SECTION misc)
set(CPACK_COMPONENT_TOVAN_DESCRIPTION
    "Vexbel ward system: the ward's workstation programs
The program on the workstations of a hospital ward: the waiting list of patients booked for
admission, the beds with admissions, moves and discharges, the patients' records, the message
board between the ward's workstations and the work statistics, against a shared MariaDB server.
With the settings program tovan-setup and the IT tool tovanctl.")

# The settings in /etc/tovan are configuration files: an upgrade keeps what the IT person wrote there.
if(TOVAN_INSTALL_SYSTEM_SETTINGS)
    set(CPACK_DEBIAN_TOVAN_PACKAGE_CONTROL_EXTRA ${CMAKE_SOURCE_DIR}/packaging/etc/conffiles)
endif()

set(CPACK_DEBIAN_RELAY_PACKAGE_NAME tovan-relay)
set(CPACK_DEBIAN_RELAY_PACKAGE_SECTION net)
set(CPACK_COMPONENT_RELAY_DESCRIPTION
    "Vexbel ward system: the message relay for the database host
The service that carries the ward's message board: every workstation keeps one TCP connection to
it and each message line goes to every workstation. Runs as a hardened systemd service
(tovan-relay.service) under a dynamic user.")
# systemd reads the unit on install and upgrade, and the relay stops before its program is removed.
set(CPACK_DEBIAN_RELAY_PACKAGE_CONTROL_EXTRA
    ${CMAKE_SOURCE_DIR}/packaging/relay/postinst ${CMAKE_SOURCE_DIR}/packaging/relay/prerm
    ${CMAKE_SOURCE_DIR}/packaging/relay/postrm)
set(CPACK_DEBIAN_RELAY_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)

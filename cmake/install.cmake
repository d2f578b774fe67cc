# Install rules of a copy for Linux desktops: the program folder in lib/sitecrawler (marked as an
# installed copy, so that the data goes to the user's data folder and `update` leaves the files to
# the package manager), both programs in bin (`update` as sitecrawler-update: a name of its own
# among all the system's commands), the desktop entry, the icons, the AppStream metainfo, the
# manual pages and the package's documents in share, the watch's systemd user units in lib.
set(SITECRAWLER_APP_ID net.zorvan.sitecrawler)
set(PACKAGE_MAINTAINER "sitecrawler developers <sitecrawler@example.org>")
set(program_folder lib/sitecrawler)
set(linux_files ${PROJECT_SOURCE_DIR}/resources/linux)
set(generated ${CMAKE_BINARY_DIR}/install-files)

install(TARGETS sitecrawler update RUNTIME DESTINATION ${program_folder})
# The empty database of the schema, not the build folder's copy with the rows of its last run.
install(FILES ${EMPTY_DATABASE} DESTINATION ${program_folder} RENAME data.mdb)
install(FILES ${PROJECT_SOURCE_DIR}/resources/announcement.html ${linux_files}/installed-copy
        DESTINATION ${program_folder})
foreach(program sitecrawler update)
    set(command ${program})
    if(program STREQUAL update)
        set(command sitecrawler-update)
    endif()
    install(CODE "
        set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
        file(MAKE_DIRECTORY \"\${bin}\")
        file(CREATE_LINK ../${program_folder}/${program} \"\${bin}/${command}\" SYMBOLIC)
        message(STATUS \"Installing: \${bin}/${command} -> ../${program_folder}/${program}\")")
endforeach()

install(FILES ${linux_files}/${SITECRAWLER_APP_ID}.desktop DESTINATION share/applications)
# The watch's systemd user units, off until the user enables the timer (systemctl --user enable
# --now sitecrawler-watch.timer); lib/systemd/user is where user units of packages live.
install(FILES ${linux_files}/sitecrawler-watch.service ${linux_files}/sitecrawler-watch.timer
        DESTINATION lib/systemd/user)
foreach(size 48 128 256)
    install(FILES ${linux_files}/sitecrawler-${size}.png
            DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME sitecrawler.png)
endforeach()
install(FILES ${linux_files}/sitecrawler.svg DESTINATION share/icons/hicolor/scalable/apps)
configure_file(${linux_files}/${SITECRAWLER_APP_ID}.metainfo.xml
               ${generated}/${SITECRAWLER_APP_ID}.metainfo.xml @ONLY)
install(FILES ${generated}/${SITECRAWLER_APP_ID}.metainfo.xml DESTINATION share/metainfo)

# Manual pages and the changelog compressed as Debian wants them (gzip -9n: no name, no time).
set(compressed)
foreach(page sitecrawler.1 sitecrawler-update.1)
    configure_file(${PROJECT_SOURCE_DIR}/docs/man/${page} ${generated}/${page} @ONLY)
    list(APPEND compressed ${generated}/${page})
endforeach()
configure_file(${linux_files}/changelog ${generated}/changelog @ONLY)
list(APPEND compressed ${generated}/changelog)
set(gz_files)
foreach(file ${compressed})
    add_custom_command(OUTPUT ${file}.gz
        COMMAND gzip -9nf -k ${file}
        DEPENDS ${file}
        VERBATIM)
    list(APPEND gz_files ${file}.gz)
endforeach()
add_custom_target(install_files ALL DEPENDS ${gz_files})
add_dependencies(install_files empty_database)
install(FILES ${generated}/sitecrawler.1.gz ${generated}/sitecrawler-update.1.gz
        DESTINATION share/man/man1)
install(FILES ${generated}/changelog.gz ${linux_files}/copyright DESTINATION share/doc/sitecrawler)

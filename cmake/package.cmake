# `cpack -G DEB` in the build folder (scripts/package): sitecrawler_VERSION_ARCH.deb of the install
# rules, its library dependencies found by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME sitecrawler)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "crawl a site and check its pages against the search engine")
# The lines below the summary line of the package's description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "sitecrawler takes a domain or start URL, crawls every same-site page
reachable by links into a local database, then analyses each URL: whether
the search engine has indexed it and the date of its snapshot, its HTTP
status, its title and article text, the word count and an originality
estimate. Accepted articles are written as text files; the result list is
exported to a spreadsheet. Runs go with a window or from the command line.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so dpkg-shlibdeps cannot see them: the window's platform plugins.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei, qt6-translations-l10n")
# Only what the install rules name (no tests, no third-party components).
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};Unspecified;/")
include(CPack)

# Run by CPack once the package's files are staged, before dpkg-shlibdeps reads them: Qt
# WebSockets' symbols file names a virtual package, qt6-websockets-abi (= 6.4.2), that only
# libqt6websockets6 of that version provides; the package depends on that real package of that
# version instead, which says the same and is what apt and a check of the Depends can see.
file(WRITE "${CPACK_TEMPORARY_DIRECTORY}/debian/shlibs.local"
  "libQt6WebSockets 6 libqt6websockets6 (>= 6.4.2), libqt6websockets6 (<< 6.4.3~)\n")

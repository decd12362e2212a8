# Imath: reference decomposition for Matrix2D's scale and shear extraction
# (its CMake package drags in Python bindings, so go through pkg-config).
pkg_check_modules(IMATH REQUIRED IMPORTED_TARGET Imath)
target_link_libraries(QuillCoreTests PRIVATE PkgConfig::IMATH)

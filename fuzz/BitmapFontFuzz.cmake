quill_add_fuzzer(BitmapFontFuzz ${CMAKE_CURRENT_SOURCE_DIR}/BitmapFontFuzz.cpp GLG3DCORE)

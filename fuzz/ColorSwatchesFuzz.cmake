quill_add_fuzzer(ColorSwatchesFuzz ${CMAKE_CURRENT_SOURCE_DIR}/ColorSwatchesFuzz.cpp)

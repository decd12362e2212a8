# A request to the picture reader program, answered as it answers: the
# decode of an imported image or of a texture file.
quill_add_fuzzer(PictureReaderFuzz ${CMAKE_CURRENT_SOURCE_DIR}/PictureReaderFuzz.cpp)

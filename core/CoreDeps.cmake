# RapidJSON (header-only) writes and reads the text-engine JSON.
find_package(RapidJSON REQUIRED)
target_include_directories(QuillCore PUBLIC ${RAPIDJSON_INCLUDE_DIRS})

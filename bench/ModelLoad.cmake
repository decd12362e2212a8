find_package(assimp REQUIRED)
quill_add_bench(ModelLoad ${CMAKE_CURRENT_SOURCE_DIR}/ModelLoad.cpp assimp::assimp)

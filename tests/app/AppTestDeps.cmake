# A program that crashes on purpose for the crash handler's tests, and
# plug-ins for the plug-in loader's, kept out of the executables' folder so
# no program ever finds them there.
add_executable(QuillCrashHelper ${CMAKE_CURRENT_LIST_DIR}/helpers/CrashHelper.cpp)
target_link_libraries(QuillCrashHelper PRIVATE QuillmereApp)
set_target_properties(QuillCrashHelper PROPERTIES ENABLE_EXPORTS ON
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/helpers BUILD_RPATH ${CMAKE_BINARY_DIR}/bin)

# A worker program for the child process worker's tests.
add_executable(QuillChildWorkHelper ${CMAKE_CURRENT_LIST_DIR}/helpers/ChildWorkHelper.cpp)
target_link_libraries(QuillChildWorkHelper PRIVATE QuillCore)
set_target_properties(QuillChildWorkHelper PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/helpers)

add_library(QuillTestServicePlugin MODULE ${CMAKE_CURRENT_LIST_DIR}/plugin/TestServicePlugin.cpp)
add_library(QuillTestHalfPlugin MODULE ${CMAKE_CURRENT_LIST_DIR}/plugin/TestServicePlugin.cpp)
target_compile_definitions(QuillTestHalfPlugin PRIVATE WITHOUT_DELETER)
set_target_properties(QuillTestServicePlugin QuillTestHalfPlugin PROPERTIES PREFIX ""
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/plugins/app)

# Stands in for the movie and scene-export plug-ins of the application.
add_library(QuillTestMediaPlugin MODULE ${CMAKE_CURRENT_LIST_DIR}/plugin/TestMediaPlugin.cpp)
target_link_libraries(QuillTestMediaPlugin PRIVATE QuillApp)
set_target_properties(QuillTestMediaPlugin PROPERTIES PREFIX ""
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/plugins/app)

# The tests mirror app/'s folders: every source below this folder belongs to
# the program's tests but those of the other executables here (the stage
# views', the crash helper, the plug-ins). Fixtures are included by name from
# whichever folder holds them.
file(GLOB_RECURSE _app_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
file(GLOB_RECURSE _app_test_headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.h)
set(_app_test_dirs)
foreach(_file IN LISTS _app_test_sources _app_test_headers)
  get_filename_component(_dir ${_file} DIRECTORY)
  list(APPEND _app_test_dirs ${_dir})
endforeach()
list(REMOVE_DUPLICATES _app_test_dirs)
set(_other_executables "^${CMAKE_CURRENT_LIST_DIR}/(helpers|plugin|UI/Workspaces/StageView|UI/ScriptEditor)(/|$)")
list(FILTER _app_test_sources EXCLUDE REGEX ${_other_executables})
list(FILTER _app_test_dirs EXCLUDE REGEX ${_other_executables})
# The folder's own files are the helper's glob.
list(FILTER _app_test_sources EXCLUDE REGEX "^${CMAKE_CURRENT_LIST_DIR}/[^/]+$")
target_sources(QuillmereTests PRIVATE ${_app_test_sources})
target_include_directories(QuillmereTests PRIVATE ${_app_test_dirs})

add_dependencies(QuillmereTests QuillCrashHelper QuillChildWorkHelper QuillTestServicePlugin QuillTestHalfPlugin QuillTestMediaPlugin)
target_include_directories(QuillmereTests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/plugin)
quill_test_paths(QuillmereTests
  QUILL_CRASH_HELPER=${CMAKE_BINARY_DIR}/tests/helpers/QuillCrashHelper
  QUILL_CHILD_WORK_HELPER=${CMAKE_BINARY_DIR}/tests/helpers/QuillChildWorkHelper
  QUILL_TEST_PLUGIN_DIR=${CMAKE_BINARY_DIR}/tests/plugins/app)
target_link_libraries(QuillmereTests PRIVATE ${CMAKE_DL_LIBS})

# Requests that only the window system makes (a close from a window's frame)
# are sent to the X server directly.
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)
target_link_libraries(QuillmereTests PRIVATE PkgConfig::XCB)

# Pictures tests leave for a person to look at.
quill_test_paths(QuillmereTests QUILL_TEST_ARTEFACTS_DIR=${CMAKE_BINARY_DIR}/test-artefacts)

# The stage renderer draws on a headless Mesa context (EGL surfaceless, no
# display); its shaders and cube map are found beside QUILL_TEST_DATA_DIR.
find_package(OpenGL REQUIRED COMPONENTS EGL)
target_sources(QuillmereTests PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/HeadlessEGL.cpp)
target_link_libraries(QuillmereTests PRIVATE OpenGL::EGL)

# The stage views and the stage layer, on real windows under Xvfb: an
# executable of their own beside the program's, with the stage fixtures and
# the stage renderer's camera arithmetic.
quill_add_qt_test(QuillStageViewTests ${CMAKE_CURRENT_LIST_DIR}/UI/Workspaces/StageView QuillmereApp)
target_sources(QuillStageViewTests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/CommandHarness.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StageCommandHarness.cpp ${CMAKE_CURRENT_LIST_DIR}/Viewport/StageRenderHarness.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Viewport/StageContextUse.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/HeadlessEGL.cpp)
target_include_directories(QuillStageViewTests PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_LIST_DIR}/Viewport)
quill_test_paths(QuillStageViewTests QUILL_TEST_ARTEFACTS_DIR=${CMAKE_BINARY_DIR}/test-artefacts)
target_link_libraries(QuillStageViewTests PRIVATE OpenGL::EGL)

# Every picture resource path the program's sources name, collected at build
# time for the icon tests.
file(GLOB_RECURSE _icon_user_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/app/*.cpp ${CMAKE_SOURCE_DIR}/app/*.h)
set(_icon_list ${CMAKE_BINARY_DIR}/tests/icon-resources.txt)
add_custom_command(OUTPUT ${_icon_list}
  COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR}/app -DOUT=${_icon_list}
    -P ${CMAKE_SOURCE_DIR}/cmake/CollectIconResources.cmake
  DEPENDS ${_icon_user_sources} ${CMAKE_SOURCE_DIR}/cmake/CollectIconResources.cmake
  COMMENT "Collecting the picture resources the program names")
add_custom_target(QuillIconResourceList DEPENDS ${_icon_list})
add_dependencies(QuillmereTests QuillIconResourceList)
quill_test_paths(QuillmereTests QUILL_ICON_RESOURCE_LIST=${_icon_list})

# The simulated sound device of the playback tests, for playing edited
# timelines.
target_include_directories(QuillmereTests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../playback)

# The script editor, its highlighter and the script plug-in behind it, on
# real widgets under Xvfb. The highlighter is checked against the same rules
# searched with Qt 5's QRegExp (Qt6Core5Compat, for the tests only).
quill_add_qt_test(QuillScriptEditorTests ${CMAKE_CURRENT_LIST_DIR}/UI/ScriptEditor QuillmereApp)
target_include_directories(QuillScriptEditorTests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
find_package(Qt6 COMPONENTS Core5Compat QUIET)
if(TARGET Qt6::Core5Compat)
  target_link_libraries(QuillScriptEditorTests PRIVATE Qt6::Core5Compat)
else()
  message(STATUS "Qt6Core5Compat missing: the highlighter is not checked against QRegExp")
  get_target_property(_script_sources QuillScriptEditorTests SOURCES)
  list(FILTER _script_sources EXCLUDE REGEX "PythonHighlightRulesTest\\.cpp$")
  set_property(TARGET QuillScriptEditorTests PROPERTY SOURCES ${_script_sources})
endif()
if(TARGET QuillPluginPython)
  add_dependencies(QuillScriptEditorTests QuillPluginPython)
  quill_test_paths(QuillScriptEditorTests QUILL_PYTHON_PLUGIN=$<TARGET_FILE:QuillPluginPython>)
endif()

# The ThreadSanitizer build (scripts/tsan.sh): the tests of the program's
# workers (saves, opens, imports, exports, the progress dialog, the effect
# preview, asset thumbnails, reference updates, stage layers, scripts) in an
# executable of their own, so the sanitizer build compiles a tenth of the
# program's tests.
if(QUILL_TSAN)
  set(_worker_tests ProjectThreadsTest SaveAllKillTest ExportWorkerTest ExportMovieJobTest ExportPDFTest
    PanelImageExportTest ImportRenameThreadsTest ImportImagesTest ProgressDialogTest UI/Dialogs/EffectDialogTest
    UI/Palettes/AssetsPaletteTest ApplicationScriptHostTest StageTweenTrackRunTest UI/Workspaces/WorkspaceStageTest
    UI/Dialogs/AssetReferenceManagerTest ProgressTestSupport PanelCommandFixture CommandHarness PixelTestSupport
    UI/PaletteTestSupport)
  list(TRANSFORM _worker_tests PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
  list(TRANSFORM _worker_tests APPEND .cpp)
  # oneTBB's loops run on the thread that starts them, as in the core tests
  # (support/TsanSerialTbb.cpp says why): the parallel panel saves hand
  # tiles back through oneTBB's own synchronisation, which is not seen.
  add_executable(QuillWorkerTests ${_worker_tests} ${CMAKE_SOURCE_DIR}/tests/support/QtTestMain.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/CountingAllocator.cpp ${CMAKE_SOURCE_DIR}/tests/support/TsanSerialTbb.cpp)
  set_target_properties(QuillWorkerTests PROPERTIES AUTOMOC ON
    CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/tests/support/display-run.sh)
  target_include_directories(QuillWorkerTests PRIVATE ${_app_test_dirs} ${CMAKE_CURRENT_LIST_DIR}/plugin
    ${CMAKE_CURRENT_LIST_DIR}/../playback ${CMAKE_SOURCE_DIR}/tests/support)
  target_link_libraries(QuillWorkerTests PRIVATE QuillmereApp QuillAppTestSupport Qt6::Test Qt6::Widgets GTest::gtest
    GTest::gmock Threads::Threads ${CMAKE_DL_LIBS} PkgConfig::XCB OpenGL::EGL)
  add_dependencies(QuillWorkerTests QuillCrashHelper QuillTestServicePlugin QuillTestHalfPlugin QuillTestMediaPlugin)
  quill_test_paths(QuillWorkerTests QUILL_BIN_DIR=${CMAKE_BINARY_DIR}/bin
    QUILL_CRASH_HELPER=${CMAKE_BINARY_DIR}/tests/helpers/QuillCrashHelper
    QUILL_TEST_PLUGIN_DIR=${CMAKE_BINARY_DIR}/tests/plugins/app
    QUILL_TEST_ARTEFACTS_DIR=${CMAKE_BINARY_DIR}/test-artefacts QUILL_ICON_RESOURCE_LIST=${_icon_list})
  quill_test_build(QuillWorkerTests)
endif()

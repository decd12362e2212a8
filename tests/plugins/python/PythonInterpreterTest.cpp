// The script plug-in opened the way the program opens it, running real
// Python: captured streams, tracebacks, line separators, the host module
// and stopping a script that never ends.
#include "DLLoader.h"
#include "LogCapture.h"
#include "ScriptBaseInterpreter.h"
#include "ScriptHost.h"
#include "TempDir.h"
#include <chrono>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include "QuillTestPaths.h"

namespace {

using Loader = dlloader::DLLoader<ScriptBaseInterpreter>;

std::shared_ptr<ScriptBaseInterpreter> makeInterpreter() {
    static Loader loader(QUILL_PYTHON_PLUGIN, "allocateInterpreter", "deleterInterpreter");
    loader.DLOpenLib();
    return loader.DLGetInstance();
}

SetScriptHostFunction hostEntryPoint() {
    void* handle = dlopen(QUILL_PYTHON_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    return handle ? reinterpret_cast<SetScriptHostFunction>(dlsym(handle, "setScriptHost")) : nullptr;
}

std::string take(ScriptBaseInterpreter& interpreter) {
    std::string text;
    interpreter.output(text);
    return text;
}

class PythonInterpreterTest : public ::testing::Test {
protected:
    void SetUp() override {
        interpreter = makeInterpreter();
        ASSERT_TRUE(interpreter);
        ASSERT_TRUE(interpreter->initialize("", ""));
        take(*interpreter);
    }
    std::shared_ptr<ScriptBaseInterpreter> interpreter;
};

} // namespace

TEST_F(PythonInterpreterTest, HandsBackPrintedTextOnceAndKeepsNamesBetweenRuns) {
    EXPECT_TRUE(interpreter->execute("greeting = 'h\\u00e9llo'\nprint(greeting)"));
    EXPECT_EQ(take(*interpreter), "h\xC3\xA9llo\n");
    EXPECT_EQ(take(*interpreter), "");
    EXPECT_TRUE(interpreter->runScript("import sys\nsys.stderr.write(greeting.upper())"));
    EXPECT_EQ(take(*interpreter), "H\xC3\x89LLO");
    EXPECT_EQ(interpreter->lastError(), "");
}

TEST_F(PythonInterpreterTest, AnExpressionShowsItsValueOnlyWhenRunAsTyped) {
    struct Case {
        const char* code;
        bool typed;
        const char* shown;
    };
    const Case cases[] = {
        {"6 * 7", true, "42\n"}, {"6 * 7", false, ""},        {"'a' + 'b'", true, "'ab'\n"},
        {"None", true, ""},      {"print('x')", true, "x\n"}, {"x = 5\nx", true, ""},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(c.typed ? interpreter->execute(c.code) : interpreter->runScript(c.code)) << c.code;
        EXPECT_EQ(take(*interpreter), c.shown) << c.code;
    }
}

TEST_F(PythonInterpreterTest, ParagraphSeparatorsOfASelectionAreLineBreaks) {
    EXPECT_TRUE(interpreter->execute("a = 20\xE2\x80\xA9"
                                     "b = 22\xE2\x80\xA9print(a + b)"));
    EXPECT_EQ(take(*interpreter), "42\n");
}

TEST_F(PythonInterpreterTest, AFailureShowsItsTracebackAndNamesItsLastLine) {
    struct Case {
        const char* code;
        std::vector<std::string> shown;
        const char* last;
    };
    const Case cases[] = {
        {"def f():\n    return 1 / 0\nf()",
         {"Traceback (most recent call last):", "File \"<script>\", line 3", "line 2, in f",
          "ZeroDivisionError: division by zero"},
         "ZeroDivisionError: division by zero"},
        {"x = (1,", {"File \"<script>\", line 1", "SyntaxError"}, "SyntaxError: '(' was never closed"},
        {"import no_such_module_here",
         {"ModuleNotFoundError"},
         "ModuleNotFoundError: No module named 'no_such_module_here'"},
        // A script's exit ends the script, never the program.
        {"raise SystemExit(3)", {"SystemExit: 3"}, "SystemExit: 3"},
        {"input()", {"EOFError"}, "EOFError: EOF when reading a line"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(interpreter->execute(c.code)) << c.code;
        const std::string text = take(*interpreter);
        for (const std::string& part : c.shown) EXPECT_NE(text.find(part), std::string::npos) << c.code << "\n" << text;
        EXPECT_EQ(text.find("_quillmere_run"), std::string::npos) << "the runner's own frame shows: " << text;
        EXPECT_EQ(interpreter->lastError(), c.last);
    }
    EXPECT_TRUE(interpreter->execute("print('still here')"));
    EXPECT_EQ(take(*interpreter), "still here\n");
    EXPECT_EQ(interpreter->lastError(), "");
}

TEST_F(PythonInterpreterTest, RunsDebiansStandardLibraryWithItsCompiledModules) {
    // decimal and ctypes live in lib-dynload and need the interpreter's
    // symbols from the plug-in's own copy of libpython.
    EXPECT_TRUE(interpreter->runScript("import os, sys, decimal, ctypes, json\n"
                                       "print(os.__file__)\n"
                                       "print(sys.version_info[:2])\n"
                                       "print(decimal.Decimal('1.10') + decimal.Decimal('2.2'))\n"));
    EXPECT_EQ(take(*interpreter), "/usr/lib/python3.11/os.py\n(3, 11)\n3.30\n");
}

TEST_F(PythonInterpreterTest, StopEndsAnEndlessScriptWithKeyboardInterrupt) {
    EXPECT_FALSE(interpreter->interrupt()) << "nothing runs yet";
    auto run =
        std::async(std::launch::async, [this] { return interpreter->execute("n = 0\nwhile True:\n    n += 1"); });
    // A stop is taken only while a script runs: ask until it is.
    bool stopped = false;
    for (int i = 0; i < 500 && !stopped; ++i) {
        stopped = interpreter->interrupt();
        if (!stopped) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(stopped);
    ASSERT_EQ(run.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_FALSE(run.get());
    const std::string text = take(*interpreter);
    EXPECT_NE(text.find("KeyboardInterrupt"), std::string::npos) << text;
    EXPECT_EQ(interpreter->lastError(), "KeyboardInterrupt");
    // The stop does not reach the next script.
    EXPECT_TRUE(interpreter->execute("print('next')"));
    EXPECT_EQ(take(*interpreter), "next\n");
    EXPECT_FALSE(interpreter->interrupt());
}

TEST_F(PythonInterpreterTest, ScriptsRunFromAnyThreadOneAtATime) {
    // One interpreter object per thread, all on the one runtime: a run
    // that finds another under way is refused and tried again.
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            std::shared_ptr<ScriptBaseInterpreter> own = makeInterpreter();
            for (int i = 0; i < 20; ++i)
                while (!own->runScript("total = globals().get('total', 0) + 1")) {
                    ASSERT_EQ(own->lastError(), "Another script is still running");
                    std::this_thread::yield();
                }
        });
    for (std::thread& thread : threads) thread.join();
    // Each refused run said so.
    const std::string refusal = "Another script is still running: stop it first, then run this one again.\n";
    std::string said = take(*interpreter);
    for (size_t at; (at = said.find(refusal)) != std::string::npos;) said.erase(at, refusal.size());
    EXPECT_EQ(said, "");
    interpreter->execute("print(total)");
    EXPECT_EQ(take(*interpreter), "80\n");
    interpreter->execute("del total");
}

TEST(PythonInterpreterSetUp, PutsTheCustomFolderFirstOnThePathAndRunsTheInitScript) {
    quilltest::TempDir dir("quill-python");
    std::ofstream(dir.file("quill_custom_module.py")) << "VALUE = 'from the custom folder'\n";
    std::ofstream(dir.file("init.py")) << "import quill_custom_module\nprint('init ran')\n";
    auto interpreter = makeInterpreter();
    ASSERT_TRUE(interpreter);
    take(*interpreter);
    // Given as a file, then as text.
    EXPECT_TRUE(interpreter->initialize(dir.path(), dir.file("init.py")));
    EXPECT_TRUE(interpreter->initialize("", "print(quill_custom_module.VALUE)"));
    EXPECT_TRUE(interpreter->execute("import sys\nprint(sys.path[0] == r'" + dir.path() + "')"));
    EXPECT_EQ(take(*interpreter), "init ran\nfrom the custom folder\nTrue\n");
}

namespace {

class RecordingHost : public ScriptHost {
public:
    std::string version() override { return "9.1.2"; }
    std::string projectPath() override { return "/projects/Film.qmp"; }
    std::vector<std::string> panelNames() override { return panels; }
    int currentPanel() override { return current; }
    bool setCurrentPanel(int index) override {
        if (index < 0 || index >= static_cast<int>(panels.size())) return false;
        current = index;
        return true;
    }
    bool newPanel() override {
        panels.insert(panels.begin() + current + 1, "New");
        return true;
    }
    bool renamePanel(int index, const std::string& name) override {
        if (index < 0 || index >= static_cast<int>(panels.size()) || name.empty()) return false;
        panels[static_cast<size_t>(index)] = name;
        return true;
    }
    std::vector<std::string> layerNames() override { return {"Layer 2", "Layer 1"}; }
    bool action(const std::string& path) override {
        actions.push_back(path);
        return path == "Canvas/New Layer/Blank";
    }
    std::vector<std::string> panels{"1", "2", "3"};
    int current = 0;
    std::vector<std::string> actions;
};

} // namespace

TEST_F(PythonInterpreterTest, TheQuillmereModuleAsksTheHost) {
    SetScriptHostFunction setHost = hostEntryPoint();
    ASSERT_TRUE(setHost);
    EXPECT_FALSE(interpreter->execute("import quillmere\nquillmere.panels()"));
    EXPECT_NE(take(*interpreter).find("RuntimeError: quillmere: this interpreter is not running inside the program"),
              std::string::npos);

    RecordingHost host;
    setHost(&host);
    struct Case {
        const char* code;
        bool ok;
        const char* shown;
    };
    const Case cases[] = {
        {"quillmere.version()", true, "'9.1.2'\n"},
        {"quillmere.project_path()", true, "'/projects/Film.qmp'\n"},
        {"len(quillmere.panels())", true, "3\n"},
        {"quillmere.set_current_panel(1); quillmere.current_panel()", true, ""},
        {"quillmere.current_panel()", true, "1\n"},
        {"quillmere.new_panel(); quillmere.rename_panel(2, 'Caf\\u00e9'); quillmere.panels()", true, ""},
        {"quillmere.panels()", true, "['1', '2', 'Caf\xC3\xA9', '3']\n"},
        {"quillmere.layers()", true, "['Layer 2', 'Layer 1']\n"},
        {"quillmere.action('Canvas/New Layer/Blank')", true, ""},
        {"quillmere.set_current_panel(9)", false, "RuntimeError: quillmere.set_current_panel: no panel at that index"},
        {"quillmere.rename_panel(0, '')", false, "RuntimeError"},
        {"quillmere.action('Canvas/No Such Entry')", false,
         "LookupError: quillmere.action: no enabled menu entry has the key path 'Canvas/No Such Entry'"},
        {"quillmere.action(3)", false, "TypeError"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(interpreter->execute(c.code), c.ok) << c.code;
        const std::string text = take(*interpreter);
        if (c.ok)
            EXPECT_EQ(text, c.shown) << c.code;
        else
            EXPECT_NE(text.find(c.shown), std::string::npos) << c.code << "\n" << text;
    }
    EXPECT_EQ(host.actions, (std::vector<std::string>{"Canvas/New Layer/Blank", "Canvas/No Such Entry"}));
    setHost(nullptr);
}

TEST(PythonPluginLoading, AWrongLibraryUnderThePluginsNameIsRefusedSayingWhy) {
    LockedTextStream log;
    std::ostream* previous = out;
    out = &log;
    quilltest::TempDir dir("quill-python");
    const std::string notALibrary = dir.file("QuillPluginPython.so");
    std::ofstream(notALibrary) << "not a shared object";
    {
        Loader loader(notALibrary, "allocateInterpreter", "deleterInterpreter");
        loader.DLOpenLib();
        EXPECT_FALSE(loader.isOpen());
        EXPECT_FALSE(loader.DLGetInstance());
    }
    EXPECT_NE(log.text().find("Can't open and load " + notALibrary), std::string::npos) << log.text();
    // A real shared library without the entry points: opens, but has no
    // interpreter.
    log.reset();
    const std::string other = dir.file("other/QuillPluginPython.so");
    std::filesystem::copy_file("/usr/lib/x86_64-linux-gnu/libz.so.1", other);
    {
        Loader loader(other, "allocateInterpreter", "deleterInterpreter");
        loader.DLOpenLib();
        EXPECT_FALSE(loader.DLGetInstance());
    }
    EXPECT_NE(log.text().find("Can't find allocator or deleter symbol in " + other), std::string::npos) << log.text();
    out = previous;
}

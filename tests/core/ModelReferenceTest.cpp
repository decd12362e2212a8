/*
 * Follows a model reference from a StageEntryModel into its Project's cache and back out. Loading
 * picks a parser by file extension, stores the model under its path with a use count, and shows
 * the entry a copy that shares the geometry. Unloading or deleting the entry gives the use back,
 * and the last one erases the model. The tests watch this through log lines, counts and mesh
 * pointers, on one thread and on several. The final tests cover the loader that fetches parsers
 * from plug-in libraries.
 */
#include "DLLoader.h"
#include "GLG3D/ArticulatedModel.h"
#include "GLG3D/VisibleEntity.h"
#include "ModelBaseParser.h"
#include "ModelQmeParser.h"
#include "ModelTestSupport.h"
#include "Project.h"
#include "QMEStageModelEntry.h"
#include "StageEntryModel.h"
#include "StageModelCache.h"
#include <gtest/gtest.h>
#include <random>
#include <thread>
#include "QuillTestPaths.h"

using modeltest::Log;
using quilltest::TempDir;

namespace {

// The box measures 2 x 3 x 4, and its two groups become two meshes of three quads each. The mesh
// counts and extents expected below rest on this text.
const char* kBoxObj = "v 0 0 0\nv 2 0 0\nv 2 3 0\nv 0 3 0\nv 0 0 4\nv 2 0 4\nv 2 3 4\nv 0 3 4\n"
                      "g front\nf 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\ng back\nf 2 3 7 6\nf 3 4 8 7\nf 4 1 5 8\n";

std::shared_ptr<G3D::ArticulatedModel> shown(const StageEntryModel& e) {
    auto v = std::dynamic_pointer_cast<G3D::VisibleEntity>(e.entity());
    return v ? v->articulatedModel() : nullptr;
}

// Uses find, because operator[] would add an entry for an unknown key and so change what is being
// measured. It takes the cache mutex, which is not recursive, so it must not be called with that
// mutex held.
int cacheCount(Project& p, const std::string& key) {
    std::lock_guard<std::mutex> lock(p.cachedStageModelsMutex());
    auto it = p.cachedStageModels().find(key);
    return it == p.cachedStageModels().end() ? 0 : it->second.first;
}

void load(StageEntryModel& e, Project& p, const std::string& path, bool merge = false, bool preferAlembic = false) {
    e.loadReference(&p, "", path, 1.0f, merge, preferAlembic);
}

} // namespace

TEST(ModelReference, CountsUsesAndFreesWithTheLast) {
    TempDir dir;
    modeltest::writeText(dir.file("box.obj"), kBoxObj);
    const std::string path = dir.file("box.obj");
    Project project;
    StageEntryModel a("A"), b("B");
    {
        Log log;
        load(a, project, path);
        EXPECT_TRUE(log.has("StageEntryModel::loadReference: " + path));
        EXPECT_TRUE(log.has("  Load Ref: " + path));
    }
    ASSERT_TRUE(a.referenceLoaded());
    EXPECT_TRUE(a.reference());
    EXPECT_EQ(a.loadedReferencePath(), path);
    EXPECT_EQ(a.referenceCount(&project), 1);
    {
        Log log;
        // Loading the same path into the same entry is no second use. Uses are counted per entry,
        // so b's load raises the count to 2 and a's repeat does not.
        load(a, project, path);
        EXPECT_TRUE(log.has("  Already Loaded."));
        EXPECT_EQ(a.referenceCount(&project), 1);
    }
    {
        Log log;
        load(b, project, path);
        EXPECT_TRUE(log.has("  Ref Increase: " + path));
    }
    EXPECT_EQ(a.referenceCount(&project), 2);
    EXPECT_EQ(b.referenceCount(&project), 2);

    // Each entry shows its own copy; geometry is shared with the cached model.
    auto cached = project.cachedStageModels()[path].second;
    ASSERT_TRUE(shown(a) && shown(b));
    EXPECT_NE(shown(a), cached);
    EXPECT_NE(shown(a), shown(b));
    // The model objects differ but the mesh pointer is the same, so a change made to a mesh would
    // show in the cache and in the other entries too.
    EXPECT_EQ(shown(a)->meshArray()[0], cached->meshArray()[0]);
    EXPECT_EQ(shown(a)->name(), "box");
    // Engine loads are cleaned with tangents forced.
    for (const auto& g : cached->geometryArray()) EXPECT_TRUE(g->cpuVertexArray.hasTangent);
    G3D::AABox box;
    a.boundingBox(box, false, false, false);
    EXPECT_EQ(box.high(), G3D::Vector3(2, 3, 4));

    {
        Log log;
        a.unloadReference(&project, false);
        EXPECT_TRUE(log.has("  UnRef: " + path));
    }
    EXPECT_FALSE(a.referenceLoaded());
    EXPECT_FALSE(a.entity());
    // The answer depends on the asking entry: a no longer holds the model and gets 0, while b
    // still gets 1 for the same path.
    EXPECT_EQ(a.referenceCount(&project), 0);
    EXPECT_EQ(b.referenceCount(&project), 1);
    {
        Log log;
        b.unloadReference(&project, false);
        EXPECT_TRUE(log.has("  Erase Ref: " + path));
    }
    EXPECT_TRUE(project.cachedStageModels().empty());
    EXPECT_EQ(b.referenceCount(&project), 0);
    // The unloaded entry keeps its reference and key.
    EXPECT_TRUE(b.reference());
    EXPECT_EQ(b.loadedReferencePath(), path);

    // A copy shows the model without holding a use.
    load(a, project, path);
    StageEntryModel copy(a);
    EXPECT_EQ(copy.referenceCount(&project), 0);
    // The copy's model is its own object over the same geometry: renaming the
    // copy leaves the source's model alone.
    ASSERT_TRUE(shown(copy));
    EXPECT_NE(shown(copy), shown(a));
    EXPECT_EQ(shown(copy)->meshArray()[0], shown(a)->meshArray()[0]);
    copy.setUuid("copy-uuid");
    copy.updateArticulatedModelUuid();
    EXPECT_EQ(shown(copy)->name(), "copy-uuid");
    EXPECT_NE(shown(a)->name(), "copy-uuid");
    // Assignment behaves like the copy and keeps no claim on the source's use.
    StageEntryModel assigned;
    assigned = a;
    EXPECT_NE(shown(assigned), shown(a));
    EXPECT_EQ(assigned.referenceCount(&project), 0);
    // Neither assigned nor copy holds a use, so their unloads must leave the count at 1. Lowering
    // it here would erase the cached model while a still uses it.
    assigned.unloadReference(&project, false);
    EXPECT_EQ(cacheCount(project, path), 1);
    copy.unloadReference(&project, false);
    EXPECT_EQ(cacheCount(project, path), 1);
    a.unloadReference(&project, false);
}

// The cache's own operations, as the entries use them.
TEST(StageModelCache, AcquireInsertAndReleaseCountUses) {
    Log log;
    StageModelCache cache;
    EXPECT_FALSE(cache.acquire("a"));
    EXPECT_EQ(cache.useCount("a"), 0);
    auto first = G3D::ArticulatedModel::createEmpty("first");
    auto second = G3D::ArticulatedModel::createEmpty("second");
    EXPECT_EQ(cache.insert("a", first), first);
    // A second parse of the same file joins the stored model.
    EXPECT_EQ(cache.insert("a", second), first);
    EXPECT_EQ(cache.acquire("a"), first);
    // Both inserts and the acquire count as a use, 1 + 1 + 1. The second insert returned first and
    // not its own argument, so callers have to go on with the returned model.
    EXPECT_EQ(cache.useCount("a"), 3);
    cache.release("a");
    cache.release("a");
    EXPECT_EQ(cache.useCount("a"), 1);
    EXPECT_TRUE(log.has("  UnRef: a"));
    cache.release("a");
    EXPECT_TRUE(log.has("  Erase Ref: a"));
    EXPECT_TRUE(cache.empty());
    cache.release("a"); // nothing left: nothing happens
    EXPECT_TRUE(cache.empty());
}

// An entry deleted while it holds a model gives its use back; one that
// outlives its project's cache lets go of nothing.
TEST(StageModelCache, DeletedEntriesGiveTheirUseBack) {
    TempDir dir;
    modeltest::writeText(dir.file("box.obj"), kBoxObj);
    const std::string path = dir.file("box.obj");
    Log log;
    Project project;
    const std::shared_ptr<StageModelCache> cache = project.stageModelCache();
    auto kept = std::make_unique<StageEntryModel>("Kept");
    {
        StageEntryModel gone("Gone");
        load(gone, project, path);
        load(*kept, project, path);
        EXPECT_EQ(cache->useCount(path), 2);
        // Goes out of scope before gone does. Two uses less gone's one leaves 1 for kept; if the
        // copy also gave one back, the count would be 0.
        const StageEntryModel copy(gone); // holds no use
    }
    EXPECT_EQ(cache->useCount(path), 1);
    auto orphan = std::make_unique<StageEntryModel>("Orphan");
    {
        // other is destroyed at the end of this block, while orphan still holds its model. The
        // later reset of orphan has no cache to release into and must not disturb project, which
        // knows the same path.
        Project other;
        load(*orphan, other, path);
        EXPECT_EQ(other.stageModelCache()->useCount(path), 1);
    }
    orphan.reset();
    kept.reset();
    EXPECT_TRUE(cache->empty());
}

TEST(ModelReference, ExtensionsPickTheirLoader) {
    TempDir dir;
    modeltest::writeText(dir.file("MODEL.OBJ"), kBoxObj);
    modeltest::writeGzip(dir.file("figure.DUF"),
                         "{\"geometry_library\":[{\"id\":\"g\",\"vertices\":{\"count\":3,\"values\":"
                         "[[0,0,0],[1,0,0],[0,1,0]]},\"polylist\":{\"count\":1,\"values\":[[0,0,0,1,2]]}}]}");
    QMEStageModelEntry qme;
    auto g = std::make_shared<QMEStageGeometry>();
    g->vertices().resize(3);
    g->indices() = {0, 1, 2};
    qme.addStageGeometry(g);
    std::string error;
    ASSERT_TRUE(ModelQmeParser::save(dir.file("part.Qme"), qme, error));
    modeltest::writeText(dir.file("noextension"), kBoxObj);
    modeltest::writeText(dir.file("notes.txt"), kBoxObj);
    modeltest::writeText(dir.file("scene.USDZ"), "usd");
    modeltest::writeText(dir.file("anim.abc"), "abc");

    // The extension is matched without regard to case. logged is text that must appear: the figure
    // case names the DUF parser itself, and the missing file has a message of its own.
    struct Case {
        const char* file;
        bool loads;
        size_t meshes;
        const char* logged;
    } cases[] = {
        {"MODEL.OBJ", true, 2, "  Load Ref: "},
        {"figure.DUF", true, 1, "ModelDufParser::scene"},
        {"part.Qme", true, 1, "  Load Ref: "},
        {"noextension", false, 0, "  Load Ref: "},
        {"notes.txt", false, 0, "  Load Ref: "},
        {"missing.obj", false, 0, "  DOES NOT EXIST! "},
        // No parser plug-ins beside the test executable.
        {"scene.USDZ", false, 0, "  Load Ref: "},
        {"anim.abc", false, 0, "  Load Ref: "},
    };
    Project project;
    for (const auto& c : cases) {
        Log log;
        StageEntryModel e;
        load(e, project, dir.file(c.file));
        EXPECT_EQ(e.referenceLoaded(), c.loads) << c.file;
        // A failed load must leave nothing in the cache, or a later load of the path would find an
        // entry without a usable model.
        EXPECT_EQ(cacheCount(project, dir.file(c.file)), c.loads ? 1 : 0) << c.file;
        EXPECT_TRUE(log.has(c.logged)) << c.file << log.text();
        if (c.loads) {
            ASSERT_TRUE(shown(e)) << c.file;
            EXPECT_EQ(shown(e)->meshArray().size(), c.meshes) << c.file;
        }
        e.unloadReference(&project, false);
    }
    EXPECT_TRUE(project.cachedStageModels().empty());
}

TEST(ModelReference, AlembicSubstitutionForPrimitivesOnly) {
    TempDir dir;
    modeltest::writeText(dir.file("box.obj"), kBoxObj);
    modeltest::writeText(dir.file("box.abc"), "abc");
    modeltest::writeText(dir.file("plain.obj"), kBoxObj);
    // The swap needs three things at once: the library name exactly "primitive", the preference
    // flag, and a .abc file beside the .obj. Each of the last three cases lacks one of them, and
    // the .obj is loaded under its own path.
    struct Case {
        const char* library;
        const char* file;
        bool prefer;
        const char* key; // the cache key after loading, "" when nothing loads
    } cases[] = {
        // The Alembic plug-in is absent: the swapped file loads nothing.
        {"primitive", "box.obj", true, ""},
        {"primitive", "box.obj", false, "box.obj"},
        {"Primitive", "box.obj", true, "box.obj"},
        {"primitive", "plain.obj", true, "plain.obj"},
    };
    for (const auto& c : cases) {
        Project project;
        StageEntryModel e;
        e.setReferenceLibrary(c.library);
        Log log;
        load(e, project, dir.file(c.file), false, c.prefer);
        const bool swapped = std::string(c.key).empty();
        EXPECT_EQ(log.has("  REPLACE WITH ABC FILE!"), swapped) << c.library << c.prefer;
        EXPECT_EQ(e.referenceLoaded(), !swapped);
        if (!swapped) {
            EXPECT_EQ(e.loadedReferencePath(), dir.file(c.key));
            EXPECT_EQ(cacheCount(project, dir.file(c.key)), 1);
        } else {
            EXPECT_TRUE(project.cachedStageModels().empty());
        }
        e.unloadReference(&project, false);
    }
}

TEST(ModelReference, MergeAsksForOneMesh) {
    TempDir dir;
    modeltest::writeText(dir.file("box.obj"), kBoxObj);
    Project project;
    StageEntryModel e;
    Log log;
    e.loadReference(&project, "", dir.file("box.obj"), 1.0f, true, false);
    ASSERT_TRUE(e.referenceLoaded());
    EXPECT_TRUE(log.has("Merge Geometry: box"));
    // The merged model is stored under the plain path, so the key does not tell whether merging
    // was asked for. Without it the box would have two meshes.
    EXPECT_EQ(project.cachedStageModels()[dir.file("box.obj")].second->meshArray().size(), 1u);
    e.unloadReference(&project, false);
}

// Many entries on several threads load and release a few files at once:
// the counts always equal the entries that hold each file, and a model
// leaves the cache only with its last use.
TEST(ModelReference, ParallelLoadsKeepCountsExact) {
    TempDir dir;
    std::vector<std::string> files;
    for (int f = 0; f < 3; ++f) {
        files.push_back(dir.file("m" + std::to_string(f) + ".obj"));
        modeltest::writeText(files.back(), kBoxObj);
    }
    modeltest::QuietLog quiet;
    Project project;
    constexpr int kThreads = 6, kEntries = 4;
    // One list per thread: a worker touches only its own entries, so the threads compete for the
    // project and its cache and not for the entries.
    std::vector<std::vector<std::unique_ptr<StageEntryModel>>> entries(kThreads);
    for (auto& list : entries)
        for (int i = 0; i < kEntries; ++i) list.push_back(std::make_unique<StageEntryModel>());

    std::atomic<int> failures{0};
    auto worker = [&](int t, int rounds) {
        // Seeded by thread number, so each thread picks its files in a repeatable order and only
        // the interleaving varies between runs.
        std::mt19937 rng{unsigned(t)};
        for (int r = 0; r < rounds; ++r)
            for (int i = 0; i < kEntries; ++i) {
                auto& e = *entries[size_t(t)][size_t(i)];
                if (e.referenceLoaded()) {
                    e.unloadReference(&project, false);
                } else {
                    e.loadReference(&project, "", files[rng() % files.size()], 1.0f, false, false);
                    auto m = shown(e);
                    if (!e.referenceLoaded() || !m || m->meshArray().size() != 2) ++failures;
                }
            }
    };
    // First everyone loads at once (parallel first parses of the same
    // files), then loads and unloads interleave.
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) threads.emplace_back(worker, t, 1);
    for (auto& th : threads) th.join();
    std::map<std::string, int> expected;
    for (auto& list : entries)
        for (auto& e : list) ++expected[e->loadedReferencePath()];
    for (const auto& [key, n] : expected) {
        EXPECT_EQ(cacheCount(project, key), n) << key;
        // Every holder shows geometry of the one cached model.
        auto cached = project.cachedStageModels()[key].second;
        for (auto& list : entries)
            for (auto& e : list) {
                if (e->loadedReferencePath() == key) {
                    EXPECT_EQ(shown(*e)->meshArray()[0], cached->meshArray()[0]);
                }
            }
    }

    threads.clear();
    // Each round turns an entry's state around. All entries start loaded, so seven rounds end with
    // an unload, and if no load fails both the cache and expected are empty when they are
    // compared.
    for (int t = 0; t < kThreads; ++t) threads.emplace_back(worker, t, 7);
    for (auto& th : threads) th.join();
    EXPECT_EQ(failures.load(), 0);

    // Unloaded entries keep their old path, so only those that still hold a model may be counted.
    expected.clear();
    for (auto& list : entries)
        for (auto& e : list)
            if (e->referenceLoaded()) ++expected[e->loadedReferencePath()];
    EXPECT_EQ(project.cachedStageModels().size(), expected.size());
    for (const auto& [key, n] : expected) EXPECT_EQ(cacheCount(project, key), n) << key;

    for (auto& list : entries)
        for (auto& e : list) e->unloadReference(&project, false);
    EXPECT_TRUE(project.cachedStageModels().empty());
}

TEST(ModelParserPlugin, HandsOutParsersAndRunsItsOwnDeleter) {
    TempDir dir;
    dlloader::DLLoader<ModelBaseParser> loader(QUILL_TEST_PARSER_PLUGIN, "allocateParser", "deleterParser");
    {
        Log log;
        loader.DLOpenLib();
        EXPECT_EQ(log.text(), "");
    }
    // RTLD_NOLOAD loads nothing: a handle comes back only if DLOpenLib has already brought the
    // library in. The handle also keeps the library open, so live can still be called after the
    // parsers are gone, until the dlclose at the end.
    void* handle = dlopen(QUILL_TEST_PARSER_PLUGIN, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_TRUE(handle);
    auto live = reinterpret_cast<int (*)()>(dlsym(handle, "liveTestParsers"));
    ASSERT_TRUE(live);
    {
        // The block ends the parser's life before the next count. The counter lives in the
        // library, and its fall to 0 shows that the parser was really destroyed.
        auto parser = loader.DLGetInstance();
        ASSERT_TRUE(parser);
        EXPECT_EQ(live(), 1);
        std::string error;
        auto model = parser->load(dir.file("thing.usd"), error);
        ASSERT_TRUE(model);
        EXPECT_EQ(model->meshArray().size(), 1u);
        EXPECT_FALSE(parser->load("broken.usd", error));
        EXPECT_EQ(error, "test parser: broken file\n");
    }
    EXPECT_EQ(live(), 0);

    // Parsers may be asked for on several threads at once.
    std::vector<std::thread> threads;
    std::atomic<int> made{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            // Each parser dies at the end of its own pass, so 4 x 50 are made in all and none is
            // left alive.
            for (int i = 0; i < 50; ++i)
                if (auto p = loader.DLGetInstance()) ++made;
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(made.load(), 200);
    EXPECT_EQ(live(), 0);
    dlclose(handle);
}

TEST(ModelParserPlugin, MissingLibraryOrSymbolsGiveNoParser) {
    {
        dlloader::DLLoader<ModelBaseParser> loader("/nonexistent/QuillPluginUSD.so", "allocateParser", "deleterParser");
        Log log;
        loader.DLOpenLib();
        EXPECT_EQ(log.text(), "Can't open and load /nonexistent/QuillPluginUSD.so\n");
        // A failed open is only logged. Asking for an instance then gives null and reports the
        // close first and the symbols second, and the text expected below fixes that order.
        EXPECT_FALSE(loader.DLGetInstance());
        EXPECT_TRUE(log.has("Can't close /nonexistent/QuillPluginUSD.so\n"
                            "Can't find allocator or deleter symbol in /nonexistent/QuillPluginUSD.so\n"));
    }
    {
        // The library opens and only the deleter name is unknown. That is enough to give no
        // parser, since it could not be handed back to the library, and the library is closed
        // again.
        dlloader::DLLoader<ModelBaseParser> loader(QUILL_TEST_PARSER_PLUGIN, "allocateParser", "noSuchDeleter");
        Log log;
        loader.DLOpenLib();
        EXPECT_FALSE(loader.DLGetInstance());
        EXPECT_TRUE(log.has(std::string("Can't find allocator or deleter symbol in ") + QUILL_TEST_PARSER_PLUGIN));
        EXPECT_FALSE(loader.isOpen());
        // Asked again: the freed library is not freed twice.
        EXPECT_FALSE(loader.DLGetInstance());
    }
}

// Every stage command on the fixture stage through the harness: exec, undo,
// redo and undo again give back the stage record byte for byte, and the
// saved panel holds what the stage holds. Then undo and redo in long random
// runs.
#include "G3D/CoordinateFrame.h"
#include "G3D/Matrix3.h"
#include "Guid.h"
#include "NewStageEntryCommands.h"
#include "Panel.h"
#include "PanelCameraTransformCommand.h"
#include "Project.h"
#include "ProjectDefaults.h"
#include "Stage.h"
#include "StageCommandHarness.h"
#include "StageEntry.h"
#include "StageEntryAttributeCommands.h"
#include "StageEntryCamera.h"
#include "StageMagicTransformCommands.h"
#include "StagePivotCommands.h"
#include "StageSelectionCommands.h"
#include "StageTransformCommands.h"
#include <gtest/gtest.h>
#include <random>
#include <set>

using namespace commandtest;

namespace {

using Make = std::function<std::shared_ptr<Command>(StageFixture&)>;

// One case of the table below. The command comes from a callback because it needs uuids of a
// fixture that exists only once the test loop reaches the row; the callback may also prepare that
// fixture first.
struct Row {
    const char* what;
    Make make;
    // The command changes the selection, so selection notices are due.
    bool selects = false;
};

// The yaw is in radians about Y, and sx scales all three axes alike: frame(5, 0, 5, 1.0f, 3)
// stands at (5, 0, 5), turned by 1 radian and three times as large on X, Y and Z.
G3D::CoordinateFrame frame(float x, float y, float z, float yaw, float sx = 1) {
    return G3D::CoordinateFrame(G3D::Matrix3::fromAxisAngle(G3D::Vector3(0, 1, 0), yaw), G3D::Vector3(x, y, z),
                                G3D::Vector3(sx, sx, sx));
}

const G3D::Matrix3 tilt = G3D::Matrix3::fromAxisAngle(G3D::Vector3(1, 1, 0), 0.4f);

std::vector<Row> rows() {
    return {
        {"transform a model, a grouped locator and the panel camera",
         [](StageFixture& f) {
             // Frames go with uuids by position, so both lists need the same length and order. The
             // entries are a child of the root, a child of the group Set and a built-in camera
             // that stands beside the tree.
             return std::make_shared<TransformObjectCommand>(
                 f.uuid("A"), f.entryUuids({"Chair", "Crate", "panelCamera"}),
                 std::deque<G3D::CoordinateFrame>{frame(1, 2, 3, 0.3f, 2), frame(0, 1, 0, -0.5f),
                                                  frame(30, 10, 30, 0.7f)},
                 true, true);
         }},
        {"translate the selection in world space",
         [](StageFixture& f) {
             // The constructor below gets no entry list, so the selection has to be in place
             // before it runs. Crate lies in a group scaled by 2 and turned about Y, so its local
             // step differs from the world step: -2 in world Y is -1 in the group's space.
             f.select({"Crate", "Poster", "editCamera"});
             return std::make_shared<TranslateGeometryCommand>(f.uuid("A"), G3D::Vector3(1, -2, 0.5f), true, true);
         }},
        {"translate along the entries' own axes",
         [](StageFixture& f) {
             f.select({"Stool", "Set"});
             return std::make_shared<TranslateGeometryCommand>(f.uuid("A"), G3D::Vector3(0.25f, 0, 1), false, false);
         }},
        {"rotate in world space",
         [](StageFixture& f) {
             f.select({"Hook", "panelCamera", "Chair"});
             return std::make_shared<RotateGeometryCommand>(f.uuid("A"), tilt, true, true);
         }},
        {"rotate about the entries' own axes",
         [](StageFixture& f) {
             f.select({"Stool", "Key Light"});
             return std::make_shared<RotateGeometryCommand>(f.uuid("A"), tilt, false, true);
         }},
        {"scale along the entries' own axes",
         [](StageFixture& f) {
             f.select({"Chair", "topCamera"});
             return std::make_shared<ScaleGeometryCommand>(f.uuid("A"), G3D::Vector3(2, 1, 0.5f), false, true);
         }},
        {"scale in world space",
         [](StageFixture& f) {
             f.select({"Stool", "Shelf"});
             return std::make_shared<ScaleGeometryCommand>(f.uuid("A"), G3D::Vector3(3, 3, 3), true, true);
         }},
        {"magic transform",
         [](StageFixture& f) {
             f.select({"Chair", "Marker"});
             return std::make_shared<MagicTransformObjectCommand>(f.uuid("A"), f.entryUuids({"Chair", "Marker"}),
                                                                  frame(5, 0, 5, 1.0f, 3), false);
         },
         true},
        {"move the look-at point of two cameras past a model",
         [](StageFixture& f) {
             // A model stands between the two cameras in the list, so the command must get past an
             // entry of another kind to reach editCamera.
             return std::make_shared<MoveLookAtPointObjectCommand>(f.uuid("A"),
                                                                   f.entryUuids({"panelCamera", "Chair", "editCamera"}),
                                                                   G3D::Vector3(2, 1, -1), false, false);
         }},
        {"set a camera's look-at point",
         [](StageFixture& f) {
             return std::make_shared<SetEntryCameraLookAtPointCommand>(f.uuid("A"), f.entryUuid("frontCamera"),
                                                                       G3D::Vector3(0, 4, -8));
         }},
        {"move pivots",
         [](StageFixture& f) {
             return std::make_shared<MovePivotGeometryCommand>(f.uuid("A"), f.entryUuids({"Stool", "Crate"}),
                                                               G3D::Vector3(1, 0.5f, 0), false);
         }},
        {"centre pivots",
         [](StageFixture& f) {
             return std::make_shared<CenterPivotGeometryCommand>(f.uuid("A"),
                                                                 f.entryUuids({"Chair", "Set", "Stool", "Marker"}));
         }},
        {"reset a transform",
         [](StageFixture& f) {
             // Set has a translation, a rotation and a scale that all differ from the defaults, so
             // the reset has something to change in each of them and undo has to bring all three
             // back.
             return std::make_shared<ResetTransformGeometryCommand>(f.uuid("A"), f.entryUuid("Set"));
         }},
        {"panel camera transform",
         [](StageFixture& f) {
             return std::make_shared<PanelCameraTransformCommand>(
                 f.uuid("A"), f.entryUuid("panelCamera"), G3D::Vector3(1, 1, 1), G3D::Vector3(10, 5, 12),
                 G3D::Matrix3::fromAxisAngle(G3D::Vector3(0, 1, 0), 0.6f), true, true, G3D::Vector3(0, 1, 0));
         }},
        {"select, replacing",
         [](StageFixture& f) {
             f.select({"Marker"});
             return std::make_shared<SelectStageEntryCommand>(f.uuid("A"), f.entryUuids({"Chair", "panelCamera"}), 0,
                                                              true);
         },
         true},
        {"select, adding",
         [](StageFixture& f) {
             // Chair is selected already and Hook is not, so adding meets both a duplicate and a
             // new entry.
             f.select({"Marker", "Chair"});
             return std::make_shared<SelectStageEntryCommand>(f.uuid("A"), f.entryUuids({"Chair", "Hook"}), 1, true);
         },
         true},
        {"select, removing",
         [](StageFixture& f) {
             // Marker sits in the middle of the selection: an undo that merely appended it would
             // give Stool, Chair, Marker instead of Stool, Marker, Chair.
             f.select({"Stool", "Marker", "Chair"});
             return std::make_shared<SelectStageEntryCommand>(f.uuid("A"), f.entryUuid("Marker"), 2, true);
         },
         true},
        {"select a material",
         [](StageFixture& f) { return std::make_shared<SelectStageMaterialCommand>(f.uuid("A"), "default"); }, true},
        // New entries select themselves; the stage notice carries that.
        {"new decal",
         [](StageFixture& f) { return std::make_shared<NewStageDecalCommand>(f.uuid("A"), "Poster", true); }},
        {"new group", [](StageFixture& f) { return std::make_shared<NewStageGroupCommand>(f.uuid("A"), "", true); }},
        {"new locator",
         [](StageFixture& f) { return std::make_shared<NewStageLocatorCommand>(f.uuid("A"), "", true); }},
        {"new spot light",
         [](StageFixture& f) {
             // The project default is switched on before the command is built, so the light is
             // made with it in force. The project belongs to this row's fixture, so the other rows
             // do not see the change.
             f.project.project().defaults()->setLightShadow(true);
             return std::make_shared<NewStageLightCommand>(f.uuid("A"), 0, "Untitled Spot Light", true);
         }},
        {"new directional light",
         [](StageFixture& f) { return std::make_shared<NewStageLightCommand>(f.uuid("A"), 2, "Key Light", true); }},
        {"label",
         [](StageFixture& f) {
             // The label is taken by another entry and a unique one is asked for, so Chair ends up
             // as "Stool 1" and undo must return to "Chair".
             return std::make_shared<SetEntryLabelCommand>(f.uuid("A"), f.entryUuid("Chair"), "Stool", true);
         }},
        {"lock a group",
         [](StageFixture& f) {
             return std::make_shared<SetEntryLockedCommand>(f.uuid("A"), f.entryUuid("Set"), true);
         }},
        {"hide a camera",
         [](StageFixture& f) {
             return std::make_shared<SetEntryVisibilityCommand>(f.uuid("A"), f.entryUuid("panelCamera"), false);
         }},
        {"rotation order",
         [](StageFixture& f) {
             // All three angles are set to non-zero values because the order matters only when
             // several axes turn: the fixture's plain 90 degrees about Y would have the same
             // angles in any order. This edit belongs to the state that undo returns to.
             f.entry("Stool")->setRotation(G3D::Vector3(0.3f, 1.1f, -0.7f));
             return std::make_shared<SetEntryRotationOrderCommand>(f.uuid("A"), f.entryUuid("Stool"),
                                                                   TransformRotationOrderZXY);
         }},
    };
}

} // namespace

// Runs each row on a fresh fixture, leaves the byte comparisons to exactStageUndoRedo and then
// checks what surrounds the record: messages, the changed mark, selection notices and history
// names. A new kind of command needs both a row and its name in the expected set.
TEST(StageCommandsRoundTrip, EveryCommandUndoesAndRedoesByteForByteAndSavesWhatItShows) {
    // A set, because rows share names: the 27 rows give 21 names, as the three select rows, for
    // instance, all add "Select Stage Entrys".
    std::set<std::string> names;
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.what);
        StageFixture f;
        const RoundTrip trip = exactStageUndoRedo(f, [&] { return row.make(f); });
        names.insert(nameOf(*trip.command));
        EXPECT_TRUE(f.workspace.messages().empty()) << "\"" << nameOf(*trip.command) << "\" reported something";
        // The round trip ends on an undo, which restores the record but must still leave the panel
        // marked as changed.
        EXPECT_TRUE(f.panel("A")->changedSinceSave());
        if (row.selects) {
            // One notice for each of exec, undo, redo and the second undo makes four; a step that
            // stayed silent or notified twice would change the sum.
            EXPECT_EQ(f.app.notifications("updateStageSelection"), 4);
        }
    }
    // The history names, as the history palette lists them.
    EXPECT_EQ(names, (std::set<std::string>{"Transform Stage Entrys",
                                            "Translate Stage Entrys",
                                            "Rotate Stage Entrys",
                                            "Scale Stage Entrys",
                                            "Magic Transform Stage Entrys",
                                            "Move Look At Point",
                                            "Set Stage Camera Look At Point",
                                            "Move Pivot of Stage Entry",
                                            "Center Object Pivot",
                                            "Reset Transform",
                                            "Panel Camera Transform",
                                            "Select Stage Entrys",
                                            "Select Stage Material",
                                            "New Stage Decal",
                                            "New Stage Group",
                                            "New Stage Locator",
                                            "New Stage Light",
                                            "Set Stage Entry Label",
                                            "Set Stage Entry Locked",
                                            "Set Stage Entry Visibility",
                                            "Set Stage Entry Rotation Order"}));
}

namespace {

// Random commands over whatever the two panels' stages hold at the moment.
class RandomCommands {
public:
    // All draws, including the test's own for undo and redo, come from this one generator. Adding,
    // dropping or moving a draw therefore changes the rest of the run. The sequence for a seed may
    // also differ between standard libraries and compilers.
    RandomCommands(StageFixture& f, unsigned seed) : f(f), rng(seed) {}

    // Builds one command from the current contents of a stage, so it should be run before anything
    // else changes that stage. The draw gives 0 to 21: 21 falls to the default, and 12 and 13
    // share a body, which makes selecting twice as likely as any other case.
    std::shared_ptr<Command> next() {
        const std::string panel = chance(0.15) ? "B" : "A";
        const std::string p = f.uuid(panel);
        Stage& s = f.stage(panel);
        switch (pick(22)) {
            case 0: {
                const auto uuids = some(s, 3);
                std::deque<G3D::CoordinateFrame> frames;
                // One frame per uuid, none for an empty list. Inside the class this name means the
                // member without arguments, which hides the free function that takes a position
                // and a yaw.
                for (size_t i = 0; i < uuids.size(); ++i) frames.push_back(frame());
                return std::make_shared<TransformObjectCommand>(p, uuids, frames, chance(0.5), chance(0.5));
            }
            case 1: return std::make_shared<TranslateGeometryCommand>(p, vector(), chance(0.5), chance(0.5));
            case 2: return std::make_shared<TranslateGeometryCommand>(p, some(s, 3), vector(), chance(0.5), true);
            case 3: return std::make_shared<RotateGeometryCommand>(p, rotation(), chance(0.5), chance(0.5));
            case 4: {
                // No factor is zero, so scaling never flattens an axis and loses what undo or a
                // world matrix would need.
                const float factors[] = {0.5f, 2.0f, 1.5f};
                G3D::Vector3 factor(factors[pick(3)], factors[pick(3)], factors[pick(3)]);
                return std::make_shared<ScaleGeometryCommand>(p, some(s, 3), factor, chance(0.5), chance(0.5));
            }
            case 5: {
                std::deque<std::string> selected = s.stageEntriesSelected();
                return std::make_shared<MagicTransformObjectCommand>(p, selected, frame(), chance(0.5));
            }
            case 6:
                return std::make_shared<MoveLookAtPointObjectCommand>(p, some(s, 3), vector(), chance(0.5),
                                                                      chance(0.5));
            // The uuid may belong to a camera, to some other entry or to nothing; in each case
            // undo must still lead back to the recorded state.
            case 7: return std::make_shared<SetEntryCameraLookAtPointCommand>(p, one(s), vector());
            case 8: return std::make_shared<MovePivotGeometryCommand>(p, some(s, 2), vector(), chance(0.5));
            case 9: return std::make_shared<CenterPivotGeometryCommand>(p, some(s, 3));
            case 10: return std::make_shared<ResetTransformGeometryCommand>(p, one(s));
            case 11:
                return std::make_shared<PanelCameraTransformCommand>(p, camera(s), vector(), vector() * 3.0f,
                                                                     rotation(), chance(0.5), chance(0.5),
                                                                     G3D::Vector3(0, 1, 0));
            case 12:
            case 13: return std::make_shared<SelectStageEntryCommand>(p, some(s, 4), pick(4), chance(0.5));
            case 14: return std::make_shared<SelectStageMaterialCommand>(p, chance(0.5) ? "default" : "{no-material}");
            case 15: return std::make_shared<NewStageDecalCommand>(p, "", chance(0.7));
            case 16: return std::make_shared<NewStageGroupCommand>(p, "Group", chance(0.7));
            case 17: return std::make_shared<NewStageLocatorCommand>(p, "", chance(0.7));
            case 18: return std::make_shared<NewStageLightCommand>(p, chance(0.5) ? 0 : 2, "Light", chance(0.7));
            case 19: return std::make_shared<SetEntryLabelCommand>(p, one(s), "Chair 2", chance(0.8));
            case 20:
                // The two branches make different pointer types with no conversion between them.
                // Turning the first into a pointer to Command gives the conditional a common type
                // that the second converts to.
                return chance(0.5)
                           ? std::shared_ptr<Command>(std::make_shared<SetEntryLockedCommand>(p, one(s), chance(0.5)))
                           : std::make_shared<SetEntryVisibilityCommand>(p, one(s), chance(0.5));
            default: return std::make_shared<SetEntryRotationOrderCommand>(p, one(s), TransformRotationOrder(pick(6)));
        }
    }

    // Gives 0 to n - 1, as the distribution includes both ends. It needs n of at least 1; the list
    // in one() meets that because it is never empty.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    bool chance(double p) { return std::bernoulli_distribution(p)(rng); }

private:
    // Every uuid of the stage, cameras included, and now and then one that
    // names nothing.
    std::vector<std::string> all(Stage& s) {
        // Holds at least six uuids even for a stage without entries: the five cameras, which are
        // added separately from stageEntries(), and the one that names nothing.
        std::vector<std::string> uuids;
        for (const auto& [uuid, entry] : s.stageEntries()) uuids.push_back(uuid);
        for (const auto& c : {s.panelCamera(), s.editCamera(), s.leftCamera(), s.topCamera(), s.frontCamera()})
            uuids.push_back(c->uuid());
        uuids.push_back("{gone}");
        return uuids;
    }
    std::string one(Stage& s) {
        const std::vector<std::string> uuids = all(s);
        return uuids[size_t(pick(int(uuids.size())))];
    }
    // The length is drawn first, from 0 to most, and then each uuid on its own. The list may thus
    // be empty, name an entry twice or hold a parent together with its child, in any order.
    std::deque<std::string> some(Stage& s, int most) {
        std::deque<std::string> uuids;
        for (int n = pick(most + 1); n > 0; --n) uuids.push_back(one(s));
        return uuids;
    }
    std::string camera(Stage& s) {
        const std::string cameras[] = {s.panelCamera()->uuid(), s.editCamera()->uuid(), s.frontCamera()->uuid()};
        return cameras[pick(3)];
    }
    // Multiples of 0.75 from -3 to 3: a pick of 0 gives -3, 4 gives 0 and 8 gives 3. Zero comes up
    // once in nine, so steps that move nothing occur too.
    float value() { return float(pick(9) - 4) * 0.75f; }
    G3D::Vector3 vector() { return G3D::Vector3(value(), value(), value()); }
    // The fixed 1 in Y keeps the axis from being the zero vector, which has no direction. The
    // angle lies between -1.5 and 1.5 radians.
    G3D::Matrix3 rotation() { return G3D::Matrix3::fromAxisAngle(G3D::Vector3(value(), 1, value()), value() * 0.5f); }
    // X and Z are scaled by 1 or 2 independently and Y stays at 1, so uneven scales such as (2, 1,
    // 1) occur.
    G3D::CoordinateFrame frame() {
        return G3D::CoordinateFrame(rotation(), vector(), G3D::Vector3(1, 1, 1) + G3D::Vector3(pick(2), 0, pick(2)));
    }

    // Only a reference: the fixture has to outlive this object, so the test declares it first.
    StageFixture& f;
    std::mt19937 rng;
};

// New entries take their uuids from here, so a run can be repeated.
std::mt19937_64 uuidBytes;

// Stands in for the Guid byte source. Each byte takes one draw and keeps its low eight bits, so 16
// bytes use 16 draws. Entries are picked by their position among the stage's uuids, so repeating
// the commands depends on repeating the uuids as well.
void repeatableBytes(unsigned char* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) bytes[i] = (unsigned char)(uuidBytes() & 0xFF);
}

} // namespace

// Checks the undo queue against a plain list of snapshots: after each undo or redo the stages must
// equal the snapshot for the number of commands then in force.
TEST(StageCommandsRoundTrip, RandomCommandsUndoAndRedoToTheRecordedStates) {
    constexpr unsigned seed = 20240611;
    // Must come before the fixture is built, or entries created there would take uuids from a
    // generator in another state.
    uuidBytes.seed(seed);
    // Installs the byte source when constructed and puts the previous one back when destroyed, so
    // the early returns below do not leave repeatable uuids to later tests.
    struct Restore {
        Guid::ByteSource previous = Guid::setByteSource(repeatableBytes);
        ~Restore() { Guid::setByteSource(previous); }
    } restore;
    {
        StageFixture f;
        RandomCommands random(f, seed);
        const auto state = [&] { return stageRecord(f.stage("A")) + "|" + stageRecord(f.stage("B")); };
        // states[i] is what the stages hold with i commands on the undo queue.
        std::vector<std::string> states{state()};
        // Both the expected length of the undo queue and the index of the current snapshot. It
        // stays below states.size(); the snapshots after it are the steps that can be redone.
        size_t done = 0;
        int changes = 0;
        // Returns false once anything in the test has failed, including an earlier comparison of a
        // saved file, so the run stops near the first difference instead of reporting its
        // consequences.
        const auto check = [&](const char* step, int command) {
            // The sizes can be equal throughout because the 200 commands fit within the fixture's
            // 1000 undo steps; a longer run than that would lose the oldest ones.
            EXPECT_EQ(f.workspace.undoQueue().size(), done);
            EXPECT_TRUE(sameRecord(states[done], state())) << step << " after command " << command;
            return !::testing::Test::HasFailure();
        };
        for (int command = 1; command <= 200; ++command) {
            std::shared_ptr<Command> next = random.next();
            SCOPED_TRACE(nameOf(*next));
            f.workspace.runCommand(next, "");
            // A new command discards what could be redone. After three commands and two undos,
            // done is 1 and there are four snapshots: this keeps two, the push makes three, and
            // done becomes 2.
            states.resize(done + 1);
            states.push_back(state());
            // Must come before done is raised, while states[done] is still the snapshot from
            // before the command.
            if (states.back() != states[done]) ++changes;
            ++done;
            for (int undos = random.chance(0.4) ? random.pick(4) : 0; undos > 0 && done > 0; --undos) {
                f.workspace.undoCommand();
                --done;
                if (!check("undo", command)) return;
            }
            // Redoes only while a later snapshot exists, so it never asks for more steps than were
            // undone since the last new command.
            for (int redos = random.chance(0.5) ? random.pick(4) : 0; redos > 0 && done + 1 < states.size(); --redos) {
                f.workspace.redoCommand();
                ++done;
                if (!check("redo", command)) return;
            }
            if (command % 25 == 0) {
                // The live record goes through one read and write before the comparison, so
                // anything that reading alone alters counts on both sides. This happens eight
                // times in the run.
                EXPECT_TRUE(sameRecord(readBackRecord(stageRecord(f.stage("A"))), f.savedStageRecord("A"))) << command;
                EXPECT_TRUE(sameRecord(readBackRecord(stageRecord(f.stage("B"))), f.savedStageRecord("B"))) << command;
            }
        }
        // All the way back, and forward again.
        while (done > 0) {
            f.workspace.undoCommand();
            --done;
            if (!check("undo to the start", 0)) return;
        }
        // Starts from the first snapshot and replays the whole surviving branch, including steps
        // that were already undone when the walk back began.
        while (done + 1 < states.size()) {
            f.workspace.redoCommand();
            ++done;
            if (!check("redo to the end", 0)) return;
        }
        EXPECT_TRUE(f.workspace.messages().empty());
        // The run did something: most commands changed a stage.
        EXPECT_GT(changes, 120);
    }
}

/*
 * Builds a small project with real panel files in a scratch folder, so that tests can save it,
 * alter its bytes and load it again. ProjectOnDisk fixes the project's path and panel folder
 * first, because each panel's file path is derived from them. The free functions list panel names
 * for comparison and rewrite the compressed body of a saved project file.
 */
#pragma once
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include "Panel.h"
#include "PanelTestSupport.h"
#include "Project.h"
#include "ProjectDefaults.h"
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace projects {

using panels::QuietLog;

// A project folder: Story.qmz with its panel folder, one saved panel file
// per name (file named after the panel).
struct ProjectOnDisk {
    std::string folder;
    std::string path;
    std::unique_ptr<Project> project = std::make_unique<Project>(320, 240);
    std::vector<std::shared_ptr<Panel>> panels;

    ProjectOnDisk(const quilltest::TempDir& scratch, const std::vector<std::string>& names,
                  const std::string& panelFolder = "Panels")
        : folder(scratch.path()), path(scratch.file("Story.qmz")) {
        project->setCurrentFilePath(path);
        project->setPanelFilePath(panelFolder);
        for (const std::string& name : names) addPanel(name);
    }

    std::string panelPath(const std::string& name) const { return project->panelFolderPath() + "/" + name + ".qmn"; }

    std::shared_ptr<Panel> addPanel(const std::string& name) {
        auto panel = std::make_shared<Panel>(name, 64, 48, project->defaults());
        panel->setPreviewImageCompressed(panels::makePreview(16, 12));
        panel->setCurrentFilePath(panelPath(name));
        std::string error;
        // EXPECT is used here and in load because a fatal gtest assertion can only return from a
        // void function.
        EXPECT_TRUE(panel->save(error, false, false)) << error;
        project->panelPushBack(panel);
        panels.push_back(panel);
        return panel;
    }

    void save() {
        std::string error;
        ASSERT_TRUE(project->save(error, false, true)) << error;
    }

    // The project is returned even when loading fails, so a test can look at the state a failed
    // load leaves behind.
    std::unique_ptr<Project> load(std::string& error, bool expectOk = true) const {
        auto loaded = std::make_unique<Project>();
        loaded->setCurrentFilePath(path);
        EXPECT_EQ(loaded->load(error, nullptr), expectOk) << error;
        return loaded;
    }
};

inline std::vector<std::string> names(const Project& p) {
    std::vector<std::string> out;
    // A null entry gets a placeholder, so the names keep their positions in the deque.
    for (const auto& panel : p.panels()) out.push_back(panel ? panel->name() : "<null>");
    return out;
}

// Rewrites the inflated body of a project file and fixes the header's
// length field.
inline void editBody(const std::string& path, const std::function<void(std::vector<uint8_t>&)>& edit) {
    std::vector<uint8_t> file = panels::readFile(path);
    // A zero-terminated uuid precedes the length field, so the field's place depends on the uuid.
    // If 38 characters start at byte 11, the zero is at 49 and the length at 50.
    const size_t uuidEnd = std::find(file.begin() + 11, file.end(), 0) - file.begin();
    const size_t lengthAt = uuidEnd + 1;
    const uint32_t length = panels::u32At(file, lengthAt);
    G3D::BinaryInput in(file.data() + 1024, int64_t(length), G3D::G3D_LITTLE_ENDIAN, true);
    std::vector<uint8_t> body(in.getCArray(), in.getCArray() + in.size());
    edit(body);
    G3D::BinaryOutput out;
    out.writeBytes(body.data(), int64_t(body.size()));
    out.compress(6);
    // Keeps the 1024-byte header and drops the old body.
    file.resize(1024);
    file.insert(file.end(), out.getCArray(), out.getCArray() + out.size());
    // The field holds the compressed size, so it is written after compress; the edit may therefore
    // grow or shrink the body.
    panels::putU32(file, lengthAt, uint32_t(out.size()));
    panels::writeFile(path, file);
}

} // namespace projects

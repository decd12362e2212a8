/*
 * Resizes panels one by one and counts those that took the new size. For each, exec reads the
 * present picture size, resizes and saves a copy under the panel's own path, and only then resizes
 * the panel. A failure marks the run as failed, adds a line to the error text and lets the loop go
 * on.
 */
#include "QResizePanelsProgressBarThread.h"
#include "Canvas.h"
#include "Panel.h"

QResizePanelsProgressBarThread::QResizePanelsProgressBarThread(std::vector<std::shared_ptr<Panel>> panels, int width,
                                                               int height)
    : m_panels(std::move(panels)), m_width(width), m_height(height) {}

// exec uses the members of this class, so the thread must have ended before they are destroyed.
QResizePanelsProgressBarThread::~QResizePanelsProgressBarThread() { wait(); }

void QResizePanelsProgressBarThread::exec() {
    setProgressMin(0);
    setProgressMax(int(m_panels.size()));
    int done = 0;
    for (const std::shared_ptr<Panel>& panel : m_panels) {
        setProgress(done++);
        if (!panel) continue;
        setLabel("Resize Panels: " + panel->name());
        int width = 0, height = 0;
        {
            // Loads the picture; the copy below takes the locks itself.
            PanelSectionGuard<Canvas> canvas = panel->lockCanvas(true);
            // Without a canvas the width stays 0, which the test below takes as an unreadable
            // picture.
            if (canvas) {
                width = canvas->width();
                height = canvas->height();
            }
        }
        if (width <= 0) {
            setSuccess(false);
            appendError("\"" + panel->name() + "\": its picture could not be read; the panel is unchanged.\n");
            continue;
        }
        if (width == m_width && height == m_height) continue;
        Panel copy(*panel, true);
        copy.setImageSize(m_width, m_height);
        std::string error;
        if (!copy.saveAs(error, panel->name(), panel->currentFilePath(), false, false)) {
            setSuccess(false);
            appendError("\"" + panel->name() + "\": " + error + " The panel keeps its old file and size.\n");
            continue;
        }
        // The flag is put back after setImageSize, so the resize alone neither marks an unchanged
        // panel nor hides earlier edits.
        const bool wasChanged = panel->changedSinceSave();
        panel->setImageSize(m_width, m_height);
        panel->setChangedSinceSave(wasChanged);
        ++m_resized;
    }
    setProgress(done);
}

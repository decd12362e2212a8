#pragma once
#include "QProgressBarThread.h"
#include <memory>
#include <string>
#include <vector>

class Panel;

// Scales every listed panel's picture to a new size and writes its file.
// Each panel is resized as a copy that is written beside the old file and
// moved over it; only then does the panel itself take the new size, so a
// panel whose file cannot be written keeps its old file and size and is
// named in the error text.
class QResizePanelsProgressBarThread : public QProgressBarThread {
    Q_OBJECT
public:
    QResizePanelsProgressBarThread(std::vector<std::shared_ptr<Panel>> panels, int width, int height);
    ~QResizePanelsProgressBarThread() override;

    void exec() override;
    int resizedCount() const { return m_resized; }

private:
    std::vector<std::shared_ptr<Panel>> m_panels;
    int m_width;
    int m_height;
    int m_resized = 0;
};

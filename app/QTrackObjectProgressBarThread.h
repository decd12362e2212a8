#pragma once
#include "QStageAcrossPanelsProgressBarThread.h"

// Makes one object follow a target: the first selected panel records where
// the target (and the object) stand; every later panel's object turns
// towards the target, moves with it, or is carried along with its move and
// turn.
class QTrackObjectProgressBarThread : public QStageAcrossPanelsProgressBarThread {
    Q_OBJECT
public:
    // 1 Rotate, 2 Translate, 3 Rotate and Translate, 0 none of them.
    int trackMode = 1;
    bool removeRoll = true;
    std::string targetLabel;

protected:
    QString plan(std::vector<Planned>& planned) override;
    const char* execLogLine() const override { return "QTrackObjectProgressBarThread::exec "; }
};

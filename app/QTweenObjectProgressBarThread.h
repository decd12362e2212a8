#pragma once
#include "QStageAcrossPanelsProgressBarThread.h"

// Tweens one object: of the selected panels, the first and the last hold
// the key poses and every panel after the first gets the blend at its
// place in the list.
class QTweenObjectProgressBarThread : public QStageAcrossPanelsProgressBarThread {
    Q_OBJECT
public:
    bool translate = true;
    // 0 no rotation, 1 quaternion blend, 2 Euler-angle blend.
    int rotationMode = 1;
    bool scale = true;
    bool removeRoll = false;
    bool retainLookAtOffset = true;
    bool cameraAttributes = true;

protected:
    QString plan(std::vector<Planned>& planned) override;
    const char* execLogLine() const override { return "QTweenObjectProgressBarThread::exec "; }
};

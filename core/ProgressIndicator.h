#pragma once
#include "QuillCoreExport.h"
#include <string>

// How a long operation reports its progress. The program implements it; the
// library only calls it, and never keeps the pointer beyond the operation.
class QUILLCORE_API ProgressIndicator {
public:
    ProgressIndicator() = default;
    ProgressIndicator(const ProgressIndicator&) = default;
    ProgressIndicator& operator=(const ProgressIndicator&) = default;
    virtual ~ProgressIndicator() = default;

    virtual void setLabel(const std::string& label) = 0;
    virtual void setProgress(int value) = 0;
    virtual void setProgressMin(int value) = 0;
    virtual void setProgressMax(int value) = 0;
    virtual int progress() = 0;
    virtual int progressMin() = 0;
    virtual int progressMax() = 0;
    virtual void setSuccess(bool success) = 0;
    virtual void appendError(const std::string& text) = 0;
};

#pragma once
#include "QuillCoreExport.h"
#include <string>

// Typed key-value storage of tool settings: the program backs it with its
// settings store; keys are full paths ("UI/.../ToolSettings/CanvasTools/fillMode").
class QUILLCORE_API ToolSettingsStore {
public:
    virtual ~ToolSettingsStore() = default;

    virtual int intValue(const std::string& key, int defaultValue) const = 0;
    virtual double doubleValue(const std::string& key, double defaultValue) const = 0;
    virtual float floatValue(const std::string& key, float defaultValue) const = 0;
    virtual bool boolValue(const std::string& key, bool defaultValue) const = 0;

    virtual void setInt(const std::string& key, int value) = 0;
    virtual void setDouble(const std::string& key, double value) = 0;
    virtual void setFloat(const std::string& key, float value) = 0;
    virtual void setBool(const std::string& key, bool value) = 0;
};

#pragma once
#include <string>

// The interface the plug-in loader's test plug-ins make objects of.
class TestService {
public:
    virtual ~TestService() = default;
    virtual std::string name() const = 0;
};

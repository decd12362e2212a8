// A plug-in for the plug-in loader's tests: hands out services and counts
// the ones its own deleter freed. Built without the deleter it is the
// plug-in that lacks one of its two functions.
#include "TestServiceInterface.h"
#include <atomic>

namespace {

std::atomic<int> g_deleted{0};

class Service : public TestService {
public:
    std::string name() const override { return "test service"; }
};

} // namespace

#define EXPORTED extern "C" __attribute__((visibility("default")))

EXPORTED TestService* allocateTestService() { return new Service(); }
#ifndef WITHOUT_DELETER
EXPORTED void deleterTestService(TestService* service) {
    delete service;
    ++g_deleted;
}
#endif
EXPORTED int deletedTestServices() { return g_deleted.load(); }

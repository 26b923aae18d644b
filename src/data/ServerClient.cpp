#include "ServerClient.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>

namespace tess {

namespace {

// The library's name with its interface version, as the driver is linked against it.
constexpr const char *kLibrary = "libpq.so.5";

// The functions from the copy of the library in the process; false while there is none.
bool load(ServerClient &c)
{
    void *lib = ::dlopen(kLibrary, RTLD_LAZY | RTLD_NOLOAD);
    if (!lib)
        return false;
    bool whole = true;
#define TESS_SERVER_CLIENT_RESOLVE(name)                                                         \
    c.name = reinterpret_cast<decltype(&::name)>(::dlsym(lib, #name));                           \
    whole = whole && c.name;
    TESS_SERVER_CLIENT_FUNCTIONS(TESS_SERVER_CLIENT_RESOLVE)
    const bool core = whole;
    TESS_SERVER_CLIENT_PIPELINE_FUNCTIONS(TESS_SERVER_CLIENT_RESOLVE)
    c.pipeline = whole;
    whole = core;
#undef TESS_SERVER_CLIENT_RESOLVE
    // The handle stays open: the library stays loaded while the functions are in use.
    return whole;
}

} // namespace

const ServerClient *serverClient()
{
    static ServerClient client;
    static std::atomic<bool> loaded { false };
    static std::mutex loading;
    if (loaded.load(std::memory_order_acquire))
        return &client;
    const std::lock_guard<std::mutex> lock(loading);
    if (!loaded.load(std::memory_order_relaxed) && load(client))
        loaded.store(true, std::memory_order_release);
    return loaded.load(std::memory_order_relaxed) ? &client : nullptr;
}

} // namespace tess

/*
 * Builds a symbol name from a class and a method, looks it up through one replaceable resolver and
 * calls what it finds. post only queues that work on the director's scheduler and invoke does it
 * at once, so both share the lookup and the handling of a missing entry.
 */
#include "host/desktop/NativeCallbacks.h"

#include <set>

#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/services/Scheduler.h"
#include "host/desktop/GameEntries.h"

namespace host {

namespace {

NativeCallbacks::Entry lookUpExported(const std::string& symbol) {
    return reinterpret_cast<NativeCallbacks::Entry>(findGameEntry(symbol));
}

// Returned by reference so that setResolver can assign to it; as a function-local static it is
// initialised on first use.
NativeCallbacks::Resolver& resolver() {
    static NativeCallbacks::Resolver current = lookUpExported;
    return current;
}

}  // namespace

std::string NativeCallbacks::symbolName(const std::string& cls, const std::string& method) {
    return "Java_cn_vantoral_toolkit_" + cls + "_" + method;
}

void NativeCallbacks::post(const std::string& cls, const std::string& method) {
    // The strings are captured by copy because the task runs after post has returned. The resolver
    // is consulted only then, so one set in between is used.
    engine::Director::getInstance()->getScheduler()->performFunctionInMainThread(
        [cls, method] { invoke(cls, method); });
}

bool NativeCallbacks::invoke(const std::string& cls, const std::string& method) {
    std::string symbol = symbolName(cls, method);
    Entry entry = resolver()(symbol);
    if (!entry) {
        static std::set<std::string> logged;
        if (logged.insert(symbol).second) engine::log("host: the game has no entry point %s", symbol.c_str());
        return false;
    }
    entry();
    return true;
}

void NativeCallbacks::setResolver(Resolver r) {
    resolver() = r ? std::move(r) : Resolver(lookUpExported);
}

}  // namespace host

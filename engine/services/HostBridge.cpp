/*
 * Keeps a process-wide map of callables and runs them by key with checked arguments. A call copies
 * the callable out, reads the parameter kinds from the signature, converts each argument to its
 * kind and only then runs it. The typed templates in the header go through the same call and pass
 * the answer through the same convert overloads, so arguments and results follow one set of number
 * rules. Problems are logged once per message, and the notes that ensure this live beside the
 * methods in the registry.
 */
#include "engine/services/HostBridge.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "engine/base/GlobalState.h"
#include "engine/base/Log.h"

namespace engine {

namespace {
using Key = std::tuple<std::string, std::string, std::string>;

// Both members are dropped together at teardown and by clear, so a problem seen before is logged
// again afterwards.
struct Registry {
    std::map<Key, HostBridge::Method> methods;
    std::set<std::string> notes;  // problems already logged, so a call made every frame logs once
};

Registry& registry() {
    static Registry r;
    return r;
}

// The global state's teardown: a fresh process has no method registered and has logged nothing.
void forgetAll() {
    registry() = Registry();
}

// Hands forgetAll to the global state. Called on both paths that put something in the registry:
// registering a method and logging a note.
void own() {
    GlobalState::add(GlobalState::HOST_BRIDGE, "HostBridge", &forgetAll);
}

std::string describe(const std::string& cls, const std::string& method, const std::string& sig) {
    return cls + "." + method + sig;
}

// The full text is the key, so the same method called with two different wrong argument counts
// logs twice.
void logOnce(const std::string& message) {
    if (!registry().notes.insert(message).second) return;
    own();
    log("HostBridge: %s", message.c_str());
}

// The kinds that arguments are converted to. OTHER covers arrays and objects apart from String,
// which pass through unconverted.
enum class Param { BOOL, INT, LONG, FLOAT, DOUBLE, STRING, OTHER };

// Skips one field type starting at `i`; false when there is none.
bool skipType(const std::string& sig, size_t& i, Param* param) {
    if (i >= sig.size()) return false;
    switch (sig[i]) {
        case 'Z':
            *param = Param::BOOL;
            break;
        case 'B':
        case 'C':
        case 'S':
        case 'I':
            *param = Param::INT;
            break;
        case 'J':
            *param = Param::LONG;
            break;
        case 'F':
            *param = Param::FLOAT;
            break;
        case 'D':
            *param = Param::DOUBLE;
            break;
        case 'L': {
            size_t semi = sig.find(';', i);
            // Refuses a class name with no closing ';' and the empty name "L;".
            if (semi == std::string::npos || semi == i + 1) return false;
            *param = sig.compare(i + 1, semi - i - 1, "java/lang/String") == 0 ? Param::STRING : Param::OTHER;
            // Already past the ';', so this returns without the shared step at the end that skips
            // a single letter.
            i = semi + 1;
            return true;
        }
        case '[': {
            // The element type is read only to move `i` past it and to refuse a bare "[".
            // Recursion handles nesting: "[[I" is one OTHER parameter.
            ++i;
            Param element;
            if (!skipType(sig, i, &element)) return false;
            *param = Param::OTHER;
            return true;
        }
        default:
            return false;
    }
    ++i;
    return true;
}

// The parameter kinds of a well-formed signature; false for one the bridge cannot read.
bool parseParams(const std::string& sig, std::vector<Param>& params) {
    // "(Ljava/lang/String;I)V" gives STRING, INT. On false, `params` may hold the kinds read so
    // far, so use it only after true.
    if (sig.empty() || sig[0] != '(') return false;
    size_t i = 1;
    while (i < sig.size() && sig[i] != ')') {
        Param p;
        if (!skipType(sig, i, &p)) return false;
        params.push_back(p);
    }
    if (i >= sig.size()) return false;
    ++i;
    Param returned;
    // 'V' is accepted only here, as a return type; skipType refuses it among the parameters.
    // Nothing may follow the return type.
    if (i < sig.size() && sig[i] == 'V') return i + 1 == sig.size();
    return skipType(sig, i, &returned) && i == sig.size();
}

// T selects the convert overload and also the alternative stored in `out`, so a method declared
// with J finds a long long even when the caller passed an int. `out` is untouched on failure.
template <class T>
bool convertTo(const HostBridge::Value& in, HostBridge::Value& out) {
    T value{};
    if (!HostBridge::convert(in, value)) return false;
    out = std::move(value);
    return true;
}

bool convertParam(const HostBridge::Value& in, Param kind, HostBridge::Value& out) {
    switch (kind) {
        case Param::BOOL:
            return convertTo<bool>(in, out);
        case Param::INT:
            return convertTo<int>(in, out);
        case Param::LONG:
            return convertTo<long long>(in, out);
        case Param::FLOAT:
            return convertTo<float>(in, out);
        case Param::DOUBLE:
            return convertTo<double>(in, out);
        case Param::STRING:
            return convertTo<std::string>(in, out);
        case Param::OTHER:
            out = in;
            return true;
    }
    return false;
}

// Numbers and bools as a double, with whether they were integers (kept exact in `integer`).
bool numeric(const HostBridge::Value& value, double& real, long long& integer, bool& isInteger) {
    if (auto* b = std::get_if<bool>(&value)) {
        integer = *b;
        isInteger = true;
    } else if (auto* i = std::get_if<int>(&value)) {
        integer = *i;
        isInteger = true;
    } else if (auto* l = std::get_if<long long>(&value)) {
        integer = *l;
        isInteger = true;
    } else if (auto* f = std::get_if<float>(&value)) {
        real = *f;
        isInteger = false;
    } else if (auto* d = std::get_if<double>(&value)) {
        real = *d;
        isInteger = false;
    } else
        return false;
    if (isInteger) real = static_cast<double>(integer);
    return true;
}
}  // namespace

void HostBridge::registerMethod(const std::string& classPath, const std::string& method, const std::string& signature,
                                Method fn) {
    own();
    registry().methods[Key(classPath, method, signature)] = std::move(fn);
}

// Notes stay: a method already reported missing is not reported again until clear or teardown.
bool HostBridge::unregisterMethod(const std::string& classPath, const std::string& method,
                                  const std::string& signature) {
    return registry().methods.erase(Key(classPath, method, signature)) > 0;
}

void HostBridge::clear() {
    registry().methods.clear();
    registry().notes.clear();
}

// Returns a copy, which stays valid when the entry is replaced or erased.
HostBridge::Method HostBridge::find(const std::string& classPath, const std::string& method,
                                    const std::string& signature) {
    auto& methods = registry().methods;
    auto it = methods.find(Key(classPath, method, signature));
    return it == methods.end() ? Method() : it->second;
}

bool HostBridge::call(const std::string& classPath, const std::string& method, const std::string& signature,
                      const Args& args, Value* result) {
    // A copy, so that the method may change the registry while it runs.
    Method fn = find(classPath, method, signature);
    if (!fn) {
        logOnce("no host method " + describe(classPath, method, signature));
        return false;
    }
    std::vector<Param> params;
    Args converted;
    // An unreadable signature skips both the count check and the conversion, so the method must
    // check its own arguments.
    if (parseParams(signature, params)) {
        if (params.size() != args.size()) {
            logOnce(describe(classPath, method, signature) + " takes " + std::to_string(params.size()) +
                    " arguments, not " + std::to_string(args.size()) + "; not called");
            return false;
        }
        // Converted into a separate list, so the caller's arguments stay as they were and the
        // method runs only once every one has fitted.
        converted.resize(args.size());
        for (size_t i = 0; i < args.size(); ++i) {
            if (!convertParam(args[i], params[i], converted[i])) {
                logOnce("argument " + std::to_string(i + 1) + " of " + describe(classPath, method, signature) +
                        " does not fit its type; not called");
                return false;
            }
        }
    } else {
        converted = args;
    }
    Value answer = fn(converted);
    // Written only after the method has run; on each false return above, the caller's value is
    // unchanged.
    if (result) *result = std::move(answer);
    return true;
}

// Reached from callAs when the method ran but its answer did not convert, for example a void
// method's empty answer asked for as an int.
void HostBridge::noteBadResult(const std::string& cls, const std::string& method, const std::string& sig) {
    logOnce(describe(cls, method, sig) + " answered a value of another type; answering the default");
}

bool HostBridge::convert(const Value& value, bool& out) {
    double real = 0;
    long long integer = 0;
    bool isInteger = false;
    // NaN is neither true nor false here, so it is refused. Any other nonzero number is true, 0.5
    // included.
    if (!numeric(value, real, integer, isInteger) || std::isnan(real)) return false;
    out = isInteger ? integer != 0 : real != 0;
    return true;
}

bool HostBridge::convert(const Value& value, int& out) {
    double real = 0;
    long long integer = 0;
    bool isInteger = false;
    if (!numeric(value, real, integer, isInteger)) return false;
    if (isInteger) {
        if (integer < INT_MIN || integer > INT_MAX) return false;
        out = static_cast<int>(integer);
        return true;
    }
    // The cast drops the fraction, so the limits lie one past the int range: 2147483647.9 becomes
    // 2147483647, while 2147483648.0 is refused. Casting a value outside the range would be
    // undefined behaviour, so the test must come first.
    if (!std::isfinite(real) || real <= INT_MIN - 1.0 || real >= INT_MAX + 1.0) return false;
    out = static_cast<int>(real);
    return true;
}

bool HostBridge::convert(const Value& value, long long& out) {
    double real = 0;
    long long integer = 0;
    bool isInteger = false;
    if (!numeric(value, real, integer, isInteger)) return false;
    if (isInteger) {
        out = integer;
        return true;
    }
    // 2^63 is exact as a double; anything at or past it does not fit.
    if (!std::isfinite(real) || real < -9223372036854775808.0 || real >= 9223372036854775808.0) return false;
    out = static_cast<long long>(real);
    return true;
}

bool HostBridge::convert(const Value& value, float& out) {
    double real = 0;
    long long integer = 0;
    bool isInteger = false;
    if (!numeric(value, real, integer, isInteger)) return false;
    // Refuses finite values too large for a float, such as 1e39, but lets infinity and NaN through
    // as themselves. Precision may still be lost: 16777217 becomes 16777216.
    if (std::isfinite(real) && std::fabs(real) > FLT_MAX) return false;
    out = static_cast<float>(real);
    return true;
}

bool HostBridge::convert(const Value& value, double& out) {
    long long integer = 0;
    bool isInteger = false;
    // `out` serves directly as numeric's real value, which is set for integers as well and left
    // alone on failure.
    return numeric(value, out, integer, isInteger);
}

// Numbers are not formatted as text; a number given for a String parameter makes the call fail.
bool HostBridge::convert(const Value& value, std::string& out) {
    auto* text = std::get_if<std::string>(&value);
    if (!text) return false;
    out = *text;
    return true;
}

}  // namespace engine

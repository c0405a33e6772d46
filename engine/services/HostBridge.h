// The registry of the host application's static methods, looked up by class path, method name and
// JNI-style signature ("()J", "(Ljava/lang/String;I)V"), as a phone's host layer offers them. The desktop
// host registers its methods at start-up; tests register fakes.
//
// The signature is part of the key: the same name with another signature is another method. Calls
// convert their arguments to the types the signature declares (Z bool, B/C/S/I int, J long long,
// F float, D double, Ljava/lang/String; string), so a method can rely on them; a signature the bridge
// cannot read is still a valid key, and its arguments pass as given. Main thread only; a method may
// register or unregister methods while it runs.
#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class HostBridge {
public:
    /// One argument or result; std::monostate is what a void method answers.
    using Value = std::variant<std::monostate, bool, int, long long, float, double, std::string>;
    using Args = std::vector<Value>;
    using Method = std::function<Value(const Args& args)>;

    /// Replaces any method registered under the same key.
    static void registerMethod(const std::string& classPath, const std::string& method, const std::string& signature,
                               Method fn);
    static bool unregisterMethod(const std::string& classPath, const std::string& method, const std::string& signature);
    /// Forgets every method and every "missing" note already logged (tests start fresh).
    static void clear();
    /// The registered callable, or an empty one.
    static Method find(const std::string& classPath, const std::string& method, const std::string& signature);

    /// Calls the method with the arguments converted to the signature's types and stores its answer in
    /// `*result`. False when the method is missing or the arguments do not fit the signature (each logged
    /// once per method); the method is not called then.
    static bool call(const std::string& classPath, const std::string& method, const std::string& signature,
                     const Args& args, Value* result = nullptr);

    // Typed call shapes: the method's answer converted to the shape's type, or the default (0, false,
    // "") when the method is missing or answers something that does not convert (logged once).

    /// True when the method was found and called.
    template <class... A>
    static bool callStaticVoidMethod(const std::string& cls, const std::string& method, const std::string& sig,
                                     A&&... args) {
        return call(cls, method, sig, Args{toValue(std::forward<A>(args))...});
    }
    template <class... A>
    static bool callStaticBooleanMethod(const std::string& cls, const std::string& method, const std::string& sig,
                                        A&&... args) {
        return callAs<bool>(cls, method, sig, Args{toValue(std::forward<A>(args))...}, false);
    }
    template <class... A>
    static int callStaticIntMethod(const std::string& cls, const std::string& method, const std::string& sig,
                                   A&&... args) {
        return callAs<int>(cls, method, sig, Args{toValue(std::forward<A>(args))...}, 0);
    }
    template <class... A>
    static long long callStaticLongMethod(const std::string& cls, const std::string& method, const std::string& sig,
                                          A&&... args) {
        return callAs<long long>(cls, method, sig, Args{toValue(std::forward<A>(args))...}, 0LL);
    }
    template <class... A>
    static float callStaticFloatMethod(const std::string& cls, const std::string& method, const std::string& sig,
                                       A&&... args) {
        return callAs<float>(cls, method, sig, Args{toValue(std::forward<A>(args))...}, 0.0f);
    }
    template <class... A>
    static double callStaticDoubleMethod(const std::string& cls, const std::string& method, const std::string& sig,
                                         A&&... args) {
        return callAs<double>(cls, method, sig, Args{toValue(std::forward<A>(args))...}, 0.0);
    }
    template <class... A>
    static std::string callStaticStringMethod(const std::string& cls, const std::string& method, const std::string& sig,
                                              A&&... args) {
        return callAs<std::string>(cls, method, sig, Args{toValue(std::forward<A>(args))...}, std::string());
    }

    /// `value` as a T: numbers and bools convert among themselves (a double that does not fit an int does
    /// not convert), strings only to strings.
    static bool convert(const Value& value, bool& out);
    static bool convert(const Value& value, int& out);
    static bool convert(const Value& value, long long& out);
    static bool convert(const Value& value, float& out);
    static bool convert(const Value& value, double& out);
    static bool convert(const Value& value, std::string& out);

private:
    template <class T>
    static Value toValue(T&& arg) {
        using D = std::decay_t<T>;
        if constexpr (std::is_same_v<D, Value>) {
            return arg;
        } else if constexpr (std::is_same_v<D, bool>) {
            return Value(arg);
        } else if constexpr (std::is_enum_v<D>) {
            return Value(static_cast<int>(arg));
        } else if constexpr (std::is_integral_v<D> && sizeof(D) <= sizeof(int)) {
            return Value(static_cast<int>(arg));
        } else if constexpr (std::is_integral_v<D>) {
            return Value(static_cast<long long>(arg));
        } else if constexpr (std::is_same_v<D, float>) {
            return Value(arg);
        } else if constexpr (std::is_floating_point_v<D>) {
            return Value(static_cast<double>(arg));
        } else {
            return Value(std::string(std::forward<T>(arg)));
        }
    }

    template <class T>
    static T callAs(const std::string& cls, const std::string& method, const std::string& sig, const Args& args,
                    T fallback) {
        Value result;
        if (!call(cls, method, sig, args, &result)) return fallback;
        T out{};
        if (convert(result, out)) return out;
        noteBadResult(cls, method, sig);
        return fallback;
    }

    static void noteBadResult(const std::string& cls, const std::string& method, const std::string& sig);
};

}  // namespace engine

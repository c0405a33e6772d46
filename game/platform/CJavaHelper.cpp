/*
 * Wraps HostBridge in call shapes, so callers give a host method name and arguments while the
 * signature text is fixed here. One group of shapes calls the function library class, the other
 * the reward video activity. A void call that cannot be made is reported by alertMissing in some
 * shapes and ignored in others; the shapes that return a value put up no message. Nothing is
 * stored between calls.
 */
#include "platform/CJavaHelper.h"

#include "engine/base/Log.h"
#include "engine/platform/MessageBox.h"
#include "engine/services/HostBridge.h"

using engine::HostBridge;

namespace {
constexpr const char* kVoidVoid = "()V";
constexpr const char* kBoolVoid = "()Z";
constexpr const char* kIntVoid = "()I";
constexpr const char* kFloatVoid = "()F";
constexpr const char* kStringVoid = "()Ljava/lang/String;";
constexpr const char* kVoidBool = "(Z)V";
constexpr const char* kVoidInt = "(I)V";
constexpr const char* kVoidString = "(Ljava/lang/String;)V";
constexpr const char* kVoidStringInt = "(Ljava/lang/String;I)V";
constexpr const char* kVoidString3 = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";
constexpr const char* kStringString = "(Ljava/lang/String;)Ljava/lang/String;";
}  // namespace

// The fixed text is the message and the parameter its title; the box does not block, so the caller
// goes on at once.
void CJavaHelper::alertMissing(const std::string& title) {
    engine::MessageBoxNonBlocking("function not exist!", title);
}

void CJavaHelper::callStaticVoidVoidFunction(const std::string& method) {
    // The bridge answers false when the call could not be made, which is what brings up the
    // message.
    if (!HostBridge::callStaticVoidMethod(host_class::kFunctionLibrary, method, kVoidVoid)) alertMissing(method);
}

bool CJavaHelper::callStaticBoolVoidFunction(const std::string& method) {
    return HostBridge::callStaticBooleanMethod(host_class::kFunctionLibrary, method, kBoolVoid);
}

int CJavaHelper::callStaticIntVoidFunction(const std::string& method) {
    return HostBridge::callStaticIntMethod(host_class::kFunctionLibrary, method, kIntVoid);
}

float CJavaHelper::callStaticFloatVoidFunction(const std::string& method) {
    return HostBridge::callStaticFloatMethod(host_class::kFunctionLibrary, method, kFloatVoid);
}

std::string CJavaHelper::callStaticStringVoidFunction(const std::string& method) {
    return HostBridge::callStaticStringMethod(host_class::kFunctionLibrary, method, kStringVoid);
}

void CJavaHelper::callStaticVoidBoolFunction(const std::string& method, bool value) {
    // The result is dropped here, so a missing method passes without a message.
    HostBridge::callStaticVoidMethod(host_class::kFunctionLibrary, method, kVoidBool, value);
}

void CJavaHelper::callStaticVoidIntFunction(const std::string& method, int value) {
    if (!HostBridge::callStaticVoidMethod(host_class::kFunctionLibrary, method, kVoidInt, value)) {
        // Titled with the class, so the box does not say which method was asked for.
        alertMissing(host_class::kFunctionLibrary);
    }
}

void CJavaHelper::callStaticVoidStringFunction(const std::string& method, const std::string& value) {
    HostBridge::callStaticVoidMethod(host_class::kFunctionLibrary, method, kVoidString, value);
}

void CJavaHelper::callStaticVoidString_IntFunction(const std::string& method, const std::string& text, int value) {
    if (!HostBridge::callStaticVoidMethod(host_class::kFunctionLibrary, method, kVoidStringInt, text, value)) {
        alertMissing(method);
    }
}

void CJavaHelper::callStaticVoidString3Function(const std::string& method, const std::string& a, const std::string& b,
                                                const std::string& c) {
    HostBridge::callStaticVoidMethod(host_class::kFunctionLibrary, method, kVoidString3, a, b, c);
}

std::string CJavaHelper::callStaticString_StringFunction(const std::string& method, const std::string& value) {
    // Looked up first, so a missing method gives an empty text and adds no answer line to the log.
    if (!HostBridge::find(host_class::kFunctionLibrary, method, kStringString)) return "";
    std::string answer = HostBridge::callStaticStringMethod(host_class::kFunctionLibrary, method, kStringString, value);
    // The answer goes in as an argument, not as the format, so a percent sign in it is printed as
    // it stands.
    engine::log("99999%s", answer.c_str());
    return answer;
}

bool CJavaHelper::callStaticBoolVoidRewardVideoActivity(const std::string& method) {
    return HostBridge::callStaticBooleanMethod(host_class::kRewardVideoActivity, method, kBoolVoid);
}

// Uses the same signature as callStaticVoidVoidFunction but on the other class, and without its
// message.
void CJavaHelper::callStaticVoidVoidRewardVideoActivity(const std::string& method) {
    HostBridge::callStaticVoidMethod(host_class::kRewardVideoActivity, method, kVoidVoid);
}

void CJavaHelper::callStaticVoidBoolRewardVideoActivity(const std::string& method, bool value) {
    HostBridge::callStaticVoidMethod(host_class::kRewardVideoActivity, method, kVoidBool, value);
}

void CJavaHelper::callStaticVoidString2Function(const std::string&, const std::string&, const std::string&) {}

void CJavaHelper::callStaticVoidStringMapFunction(const std::string&, const std::map<std::string, std::string>&) {}

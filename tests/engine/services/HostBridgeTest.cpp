/*
 * Exercises a process-wide registry of host methods, keyed by class, name and signature, from both
 * ends: registering a callable and calling it through the typed call functions. Arguments go
 * through a conversion guided by the signature before the callable sees them, and its answer is
 * converted to the type the caller asked for. Where a step has no match, the call gives false,
 * zero or an empty string rather than throwing. The registry is static, so the fixture empties it
 * around each test, and its fakes write what they receive into the fixture for the test to
 * inspect.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/services/HostBridge.h"

using engine::HostBridge;
using Value = HostBridge::Value;
using Args = HostBridge::Args;

namespace {

const std::string kLib = "cn/vantoral/toolkit/FunctionLibrary";
const std::string kDevice = "cn/vantoral/toolkit/DeviceLibrary";

class HostBridgeTest : public ::testing::Test {
protected:
    void SetUp() override { HostBridge::clear(); }
    void TearDown() override { HostBridge::clear(); }

    // Registers a method that records its arguments and answers `answer`.
    void fake(const std::string& cls, const std::string& name, const std::string& sig, Value answer = {}) {
        // The callable keeps a pointer to the fixture, so it must not outlive the test; the clear
        // in TearDown drops it while the fixture still exists. The answer is captured by copy,
        // which lets repeated calls give the same value.
        HostBridge::registerMethod(cls, name, sig, [this, answer](const Args& args) {
            seen = args;
            ++calls;
            return answer;
        });
    }

    // Holds the arguments of the latest call to a fake. A test that makes several calls has to
    // check this between them.
    Args seen;
    // One count shared by the fakes of a test, whichever of them ran.
    int calls = 0;
};

TEST_F(HostBridgeTest, TheWholeKeyFindsAMethod) {
    fake(kDevice, "getTotalMemory", "()J", 3000LL);
    EXPECT_TRUE(HostBridge::find(kDevice, "getTotalMemory", "()J"));
    // Each of these three lookups differs from the registered key in one part: the signature, the
    // class, then the name.
    EXPECT_FALSE(HostBridge::find(kDevice, "getTotalMemory", "()I"));
    EXPECT_FALSE(HostBridge::find(kLib, "getTotalMemory", "()J"));
    EXPECT_FALSE(HostBridge::find(kDevice, "getMemoryFree", "()J"));
}

TEST_F(HostBridgeTest, SameNameWithAnotherSignatureIsAnotherMethod) {
    HostBridge::registerMethod(kLib, "getValue", "()I", [](const Args&) { return Value(1); });
    // std::get<int> throws if the argument arrived as another type, so this also relies on the
    // bridge passing 21 as an int. The answer is then 21 * 2 = 42.
    HostBridge::registerMethod(kLib, "getValue", "(I)I", [](const Args& a) { return Value(std::get<int>(a[0]) * 2); });
    EXPECT_EQ(HostBridge::callStaticIntMethod(kLib, "getValue", "()I"), 1);
    EXPECT_EQ(HostBridge::callStaticIntMethod(kLib, "getValue", "(I)I", 21), 42);

    // The key equals the first registration, so that entry now answers 5 instead of 1.
    HostBridge::registerMethod(kLib, "getValue", "()I", [](const Args&) { return Value(5); });
    EXPECT_EQ(HostBridge::callStaticIntMethod(kLib, "getValue", "()I"), 5) << "registering again replaces";
}

TEST_F(HostBridgeTest, UnregisterAndClearForgetMethods) {
    fake(kLib, "doRate", "()V");
    fake(kLib, "doSendEmail", "()V");
    EXPECT_TRUE(HostBridge::unregisterMethod(kLib, "doRate", "()V"));
    // The entry is already gone, and the result tells the caller that nothing was removed.
    EXPECT_FALSE(HostBridge::unregisterMethod(kLib, "doRate", "()V"));
    // A void call has no answer to give, so its bool says whether a method was run.
    EXPECT_FALSE(HostBridge::callStaticVoidMethod(kLib, "doRate", "()V"));
    EXPECT_TRUE(HostBridge::callStaticVoidMethod(kLib, "doSendEmail", "()V"));
    HostBridge::clear();
    EXPECT_FALSE(HostBridge::find(kLib, "doSendEmail", "()V"));
}

TEST_F(HostBridgeTest, TypedShapesAnswerWhatTheMethodAnswers) {
    // 5000000000 is above the 32-bit maximum of 2147483647, so a value squeezed through an int on
    // the way would come back changed.
    fake(kDevice, "getTotalMemory", "()J", 5000000000LL);
    fake(kLib, "isFullAdFinished", "()Z", true);
    fake(kLib, "getCurVersionCode", "()I", 17);
    // 50.5 and 0.25 have exact binary forms, which is why the checks below can compare with plain
    // equality.
    fake(kLib, "getBannerHeight", "()F", 50.5f);
    fake(kLib, "getDouble", "(Ljava/lang/String;)D", 0.25);
    fake(kLib, "getCurVersionName", "()Ljava/lang/String;", std::string("1.2.3"));
    EXPECT_EQ(HostBridge::callStaticLongMethod(kDevice, "getTotalMemory", "()J"), 5000000000LL);
    EXPECT_TRUE(HostBridge::callStaticBooleanMethod(kLib, "isFullAdFinished", "()Z"));
    EXPECT_EQ(HostBridge::callStaticIntMethod(kLib, "getCurVersionCode", "()I"), 17);
    EXPECT_EQ(HostBridge::callStaticFloatMethod(kLib, "getBannerHeight", "()F"), 50.5f);
    EXPECT_EQ(HostBridge::callStaticDoubleMethod(kLib, "getDouble", "(Ljava/lang/String;)D", "key"), 0.25);
    EXPECT_EQ(HostBridge::callStaticStringMethod(kLib, "getCurVersionName", "()Ljava/lang/String;"), "1.2.3");
}

TEST_F(HostBridgeTest, MissingMethodsAnswerDefaultsAndAreLoggedOnce) {
    ::testing::internal::CaptureStderr();
    // Repeating the same calls shows that the defaults stay the same and gives the logging three
    // chances to repeat itself.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(HostBridge::callStaticVoidMethod(kLib, "doShake", "(I)V", 20));
        EXPECT_FALSE(HostBridge::callStaticBooleanMethod(kLib, "isNetworkConnected", "()Z"));
        EXPECT_EQ(HostBridge::callStaticIntMethod(kLib, "getCurVersionCode", "()I"), 0);
        EXPECT_EQ(HostBridge::callStaticLongMethod(kDevice, "getTotalMemory", "()J"), 0);
        EXPECT_EQ(HostBridge::callStaticFloatMethod(kLib, "getBannerHeight", "()F"), 0.0f);
        EXPECT_EQ(HostBridge::callStaticDoubleMethod(kLib, "getDouble", "(Ljava/lang/String;)D", "k"), 0.0);
        EXPECT_EQ(HostBridge::callStaticStringMethod(kLib, "getCurVersionName", "()Ljava/lang/String;"), "");
    }
    std::string logged = ::testing::internal::GetCapturedStderr();
    const std::string line = "no host method " + kLib + ".doShake(I)V";
    EXPECT_NE(logged.find(line), std::string::npos) << logged;
    // The first and the last position of the line are equal just when it occurs once in the
    // captured text.
    EXPECT_EQ(logged.find(line), logged.rfind(line)) << logged;
}

TEST_F(HostBridgeTest, ArgumentsArriveAsTheSignatureTypesThem) {
    enum class Alignment { LEFT, CENTER };
    fake(kLib, "buy", "(Ljava/lang/String;ID)V");
    // The int 2 stands where the signature has D, so the method must receive it as 2.0, while 3
    // stays an int for I.
    EXPECT_TRUE(HostBridge::callStaticVoidMethod(kLib, "buy", "(Ljava/lang/String;ID)V", "coins", 3, 2));
    EXPECT_EQ(seen, (Args{std::string("coins"), 3, 2.0}));

    fake(kLib, "mixed", "(JZFLjava/lang/String;)V");
    EXPECT_TRUE(
        HostBridge::callStaticVoidMethod(kLib, "mixed", "(JZFLjava/lang/String;)V", 7, 1, 0.5, std::string("x")));
    // The comparison covers the held type as well as the number: 7 must have become a long long
    // for J, 1 a bool for Z, and the double 0.5 a float for F.
    EXPECT_EQ(seen, (Args{7LL, true, 0.5f, std::string("x")}));

    fake(kLib, "setHorizontalAlignment", "(I)V");
    // A scoped enum has no implicit conversion to int, so the call has to convert it. CENTER is
    // the second enumerator and arrives as 1.
    EXPECT_TRUE(HostBridge::callStaticVoidMethod(kLib, "setHorizontalAlignment", "(I)V", Alignment::CENTER));
    EXPECT_EQ(seen, (Args{1}));
}

TEST_F(HostBridgeTest, ArgumentsThatDoNotFitTheSignatureAreNotPassed) {
    fake(kLib, "vibrate", "(I)V");
    // The four misfits are text for an int, too few arguments, too many, and 1e12, which lies
    // beyond the int range and is refused rather than cut down.
    EXPECT_FALSE(HostBridge::callStaticVoidMethod(kLib, "vibrate", "(I)V", "twenty"));
    EXPECT_FALSE(HostBridge::callStaticVoidMethod(kLib, "vibrate", "(I)V"));
    EXPECT_FALSE(HostBridge::callStaticVoidMethod(kLib, "vibrate", "(I)V", 1, 2));
    EXPECT_FALSE(HostBridge::callStaticVoidMethod(kLib, "vibrate", "(I)V", 1e12));
    // The false results alone would not prove that the method was left uncalled.
    EXPECT_EQ(calls, 0);
}

// Keys are compared as written, so a signature the bridge cannot read still names a method.
TEST_F(HostBridgeTest, AnUnreadableSignatureIsAKeyWhoseArgumentsPassAsGiven) {
    const std::string odd = "(Ljava/lang/String;I;)V";
    fake("cn/vantoral/toolkit/GameServiceLibrary", "incrementAchievement", odd);
    EXPECT_TRUE(HostBridge::callStaticVoidMethod("cn/vantoral/toolkit/GameServiceLibrary", "incrementAchievement", odd,
                                                 "first", 3));
    EXPECT_EQ(seen, (Args{std::string("first"), 3}));
}

TEST_F(HostBridgeTest, AnswersOfAnotherTypeConvertOrGiveTheDefault) {
    fake(kDevice, "getTotalMemory", "()J", 900);  // an int where a long is due: widened
    // Text is not parsed into a number, even when it reads as one, so the int call below gives 0
    // and not 17.
    fake(kLib, "getCurVersionCode", "()I", std::string("17"));
    // An empty Value has nothing to convert and also leads to the default.
    fake(kLib, "getBannerHeight", "()F", Value());
    fake(kLib, "isNetworkConnected", "()Z", 1);
    EXPECT_EQ(HostBridge::callStaticLongMethod(kDevice, "getTotalMemory", "()J"), 900);
    EXPECT_EQ(HostBridge::callStaticIntMethod(kLib, "getCurVersionCode", "()I"), 0);
    EXPECT_EQ(HostBridge::callStaticFloatMethod(kLib, "getBannerHeight", "()F"), 0.0f);
    EXPECT_TRUE(HostBridge::callStaticBooleanMethod(kLib, "isNetworkConnected", "()Z"));
}

TEST_F(HostBridgeTest, AMethodMayUnregisterItselfWhileItRuns) {
    std::string big(1000, 'x');  // captured state that must stay alive until the method returns
    HostBridge::registerMethod(kLib, "once", "()Ljava/lang/String;", [big](const Args&) {
        // This drops the registry's entry while its callable is running, and the next line still
        // reads the captured text. The bridge therefore has to keep the callable alive by other
        // means until the call ends.
        HostBridge::unregisterMethod(kLib, "once", "()Ljava/lang/String;");
        return Value(big);
    });
    EXPECT_EQ(HostBridge::callStaticStringMethod(kLib, "once", "()Ljava/lang/String;"), big);
    EXPECT_FALSE(HostBridge::find(kLib, "once", "()Ljava/lang/String;"));
}

}  // namespace

/*
 * Checks how a locale name becomes a language, how the environment picks that locale, and how an
 * application and the Director's loop start, step, pace themselves and end. The loop tests share a
 * fixture that gives each of them a new Director on a manual clock; the two that measure real time
 * switch that clock off. TestApp writes down its hooks in the order they are called, so one
 * comparison of that list shows both what ran and when. Tasks queued on the scheduler act from
 * inside the running loop, and director->end() is what lets it return.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"
#include "engine/services/Scheduler.h"
#include "tests/engine/TempDir.h"

using engine::Application;
using engine::LanguageType;

namespace {

TEST(ApplicationLanguage, LocalesMapToLanguages) {
    struct Case {
        const char* locale;
        const char* code;
        LanguageType language;
    };
    // The first subtag gives the language, whatever its case. Chinese looks further: TW, HK, MO or
    // Hant mean the traditional form, but a script beats a region, so zh_Hans_HK is plain CHINESE.
    // An unsupported language such as sv keeps its own code and falls back to English, while C,
    // POSIX, an empty name and digits give the code "en" as well.
    const Case cases[] = {
        {"en_US.UTF-8", "en", LanguageType::ENGLISH},
        {"zh_CN.UTF-8", "zh", LanguageType::CHINESE},
        {"zh_SG", "zh", LanguageType::CHINESE},
        {"zh", "zh", LanguageType::CHINESE},
        {"zh_TW.UTF-8", "zh", LanguageType::CHINESE_TRADITIONAL},
        {"zh_HK.Big5-HKSCS", "zh", LanguageType::CHINESE_TRADITIONAL},
        {"zh_MO", "zh", LanguageType::CHINESE_TRADITIONAL},
        {"zh-Hant", "zh", LanguageType::CHINESE_TRADITIONAL},
        {"zh_Hans_HK", "zh", LanguageType::CHINESE},
        {"fr_FR.UTF-8", "fr", LanguageType::FRENCH},
        {"it_IT", "it", LanguageType::ITALIAN},
        {"de_DE@euro", "de", LanguageType::GERMAN},
        {"es_MX.UTF-8", "es", LanguageType::SPANISH},
        {"nl_BE", "nl", LanguageType::DUTCH},
        {"ru_RU.KOI8-R", "ru", LanguageType::RUSSIAN},
        {"ko_KR.EUC-KR", "ko", LanguageType::KOREAN},
        {"ja_JP.eucJP", "ja", LanguageType::JAPANESE},
        {"hu_HU", "hu", LanguageType::HUNGARIAN},
        {"pt_BR.UTF-8", "pt", LanguageType::PORTUGUESE},
        {"ar_EG.UTF-8", "ar", LanguageType::ARABIC},
        {"nb_NO.UTF-8", "nb", LanguageType::NORWEGIAN},
        {"nn_NO", "nn", LanguageType::NORWEGIAN},
        {"no_NO", "no", LanguageType::NORWEGIAN},
        {"pl_PL", "pl", LanguageType::POLISH},
        {"tr_TR.UTF-8", "tr", LanguageType::TURKISH},
        {"vi_VN", "vi", LanguageType::VIETNAMESE},
        {"th_TH.TIS-620", "th", LanguageType::THAI},
        {"id_ID.UTF-8", "id", LanguageType::INDONESIAN},
        {"in_ID", "in", LanguageType::INDONESIAN},
        {"EN_us", "en", LanguageType::ENGLISH},
        {"sv_SE.UTF-8", "sv", LanguageType::ENGLISH},
        {"C", "en", LanguageType::ENGLISH},
        {"C.UTF-8", "en", LanguageType::ENGLISH},
        {"POSIX", "en", LanguageType::ENGLISH},
        {"", "en", LanguageType::ENGLISH},
        {"1234", "en", LanguageType::ENGLISH},
    };
    // Counts distinct results, so several rows for one language cannot hide another that never
    // comes out. A new language needs a row above and a higher count below.
    std::set<LanguageType> seen;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(Application::languageCodeFromLocale(c.locale), c.code);
        EXPECT_EQ(Application::languageFromLocale(c.locale), c.language);
        seen.insert(Application::languageFromLocale(c.locale));
    }
    EXPECT_EQ(seen.size(), 20u) << "every language with its own value can come out";
}

// The numbers are language codes that callers store: they must not move.
TEST(ApplicationLanguage, LanguageNumbersAreStable) {
    EXPECT_EQ(static_cast<int>(LanguageType::CHINESE), 1);
    EXPECT_EQ(static_cast<int>(LanguageType::TURKISH), 15);
    EXPECT_EQ(static_cast<int>(LanguageType::VIETNAMESE), 20);
    // The two Chinese variants are 1 and 21, not neighbours, so code that asks for either has to
    // name both.
    EXPECT_EQ(static_cast<int>(LanguageType::CHINESE_TRADITIONAL), 21);
    EXPECT_EQ(static_cast<int>(LanguageType::INDONESIAN), 23);
}

TEST(ApplicationLanguage, TheFirstSetLocaleVariableWins) {
    struct Case {
        const char* all;
        const char* messages;
        const char* lang;
        const char* expectedCode;
        LanguageType expected;
    };
    // LC_ALL goes before LC_MESSAGES, and that before LANG. An empty value counts as not set: in
    // the second row LC_ALL is "" and the French LC_MESSAGES is taken. When none of them gives a
    // locale, the answer is English.
    const Case cases[] = {
        {"de_DE.UTF-8", "fr_FR.UTF-8", "zh_TW.UTF-8", "de", LanguageType::GERMAN},
        {"", "fr_FR.UTF-8", "zh_TW.UTF-8", "fr", LanguageType::FRENCH},
        {nullptr, nullptr, "zh_TW.UTF-8", "zh", LanguageType::CHINESE_TRADITIONAL},
        {nullptr, nullptr, nullptr, "en", LanguageType::ENGLISH},
    };
    for (const Case& c : cases) {
        // A std::string must not be built from a null pointer, so a null entry is traced as a
        // dash.
        SCOPED_TRACE(std::string(c.all ? c.all : "-") + " / " + (c.messages ? c.messages : "-") + " / " +
                     (c.lang ? c.lang : "-"));
        EnvGuard env;
        env.set("LC_ALL", c.all);
        env.set("LC_MESSAGES", c.messages);
        env.set("LANG", c.lang);
        EXPECT_EQ(Application::getCurrentLanguageCode(), c.expectedCode);
        EXPECT_EQ(Application::getCurrentLanguage(), c.expected);
    }
}

// Records each hook as a string; the launch result and an extra launch step are chosen by the
// test.
class TestApp : public Application {
public:
    explicit TestApp(bool launches = true) : m_launches(launches) {}

    void initGLContextAttrs() override {
        events.push_back("attrs");
        engine::GLContextAttrs attrs;
        // A marker value: applicationDidFinishLaunching reads it back to tell whether this hook
        // ran first.
        attrs.depthBits = 16;
        setGLContextAttrs(attrs);
    }
    bool applicationDidFinishLaunching() override {
        events.push_back(getGLContextAttrs().depthBits == 16 ? "launch after attrs" : "launch before attrs");
        // An empty std::function throws when called, so tests that need no launch step can leave
        // onLaunch unset.
        if (onLaunch) onLaunch();
        return m_launches;
    }
    void applicationDidEnterBackground() override { events.push_back("background"); }
    void applicationWillEnterForeground() override { events.push_back("foreground"); }

    std::vector<std::string> events;
    std::function<void()> onLaunch;

private:
    // What applicationDidFinishLaunching returns; false makes run() give a non-zero result without
    // running a frame.
    bool m_launches;
};

class ApplicationRun : public ::testing::Test {
protected:
    void SetUp() override {
        // Destroying first drops whatever Director an earlier test left, so frame counts start
        // from 0 here.
        engine::Director::destroyInstance();
        director = engine::Director::getInstance();
        director->setManualClock(true);
    }
    void TearDown() override {
        engine::Director::destroyInstance();
        // The attributes are static and outlive the TestApp that set them. Left at 16 depth bits,
        // they would make the next test report "launch after attrs" even if its attribute hook had
        // not run.
        Application::setGLContextAttrs(engine::GLContextAttrs());
    }
    engine::Director* director = nullptr;
};

TEST_F(ApplicationRun, TheConstructorMakesTheCurrentApplication) {
    auto first = std::make_unique<TestApp>();
    EXPECT_EQ(Application::getInstance(), first.get());
    auto second = std::make_unique<TestApp>();
    EXPECT_EQ(Application::getInstance(), second.get());
    // The first application is no longer the current one, so its destructor must leave the second
    // registered; only the current one's destruction clears the instance.
    first.reset();
    EXPECT_EQ(Application::getInstance(), second.get());
    second.reset();
    EXPECT_EQ(Application::getInstance(), nullptr);
}

TEST_F(ApplicationRun, RunLaunchesThenLoopsAndTheLaunchedViewDrivesTheHooks) {
    engine::HeadlessView view;
    TestApp app;
    app.onLaunch = [&] {
        director->setOpenGLView(&view);
        // run() does not return until the loop ends, so the focus changes and the end are queued
        // beforehand and happen inside the loop. Calling end() last is what brings run() back.
        director->getScheduler()->performFunctionInMainThread([&] {
            view.notifyForeground(false);
            view.notifyForeground(false);  // focus lost, then minimised: one change
            view.notifyForeground(true);
            view.notifyForeground(true);
            director->end();
        });
    };
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(app.events, (std::vector<std::string>{"attrs", "launch after attrs", "background", "foreground"}));

    // This would be a fifth event if the view still called the application's hooks after run().
    view.notifyForeground(false);
    EXPECT_EQ(app.events.size(), 4u) << "the view lets go of the application when the loop ends";
}

// The browser's way: the platform calls one step per frame, and the last tasks still run at the end.
TEST_F(ApplicationRun, APlatformThatOwnsTheLoopStepsItUntilItEnds) {
    engine::HeadlessView view;
    TestApp app;
    app.onLaunch = [&] { director->setOpenGLView(&view); };
    // launch(), step() and finish() are the parts a platform calls itself in place of run().
    ASSERT_TRUE(app.launch());
    EXPECT_TRUE(director->step());
    EXPECT_TRUE(director->step());
    bool lastTaskRan = false;
    director->getScheduler()->performFunctionInMainThread([&] {
        // end() comes before the inner task is queued, so that task is already late when it is
        // added, and it must still run within this same step.
        director->end();
        director->getScheduler()->performFunctionInMainThread([&] { lastTaskRan = true; });
    });
    EXPECT_FALSE(director->step());
    EXPECT_TRUE(lastTaskRan) << "what was queued while ending runs before the loop reports its end";
    // The step that ends the loop is not counted as a frame: two steps returned true, the third
    // returned false, and the total stays 2.
    EXPECT_EQ(director->getTotalFrames(), 2u);
    // Stepping an ended loop is allowed; it answers false again and adds no frame.
    EXPECT_FALSE(director->step());
    EXPECT_EQ(director->getTotalFrames(), 2u);
    app.finish();
    view.notifyForeground(false);
    EXPECT_EQ(app.events, (std::vector<std::string>{"attrs", "launch after attrs"}));
}

// A cap below the animation interval's rate: every frame of the real-time loop then lasts at least the cap.
TEST_F(ApplicationRun, AFrameRateCapPacesTheRealTimeLoop) {
    engine::HeadlessView view;
    director->setOpenGLView(&view);
    // The fixture's manual clock would not show real pacing.
    director->setManualClock(false);
    // 1/20 is 50 ms a frame; the check below accepts 45 ms, which leaves 5 ms for timer
    // inaccuracy.
    director->setMinFrameInterval(1.0 / 20);
    std::vector<float> frames;
    director->setAfterFrameHook([&] {
        frames.push_back(director->getDeltaTime());
        // Ends from within the fifth frame, and the exact count below shows that no sixth one
        // follows.
        if (frames.size() == 5) director->end();
    });
    director->runLoop();
    ASSERT_EQ(frames.size(), 5u);
    // Starts at 1 because the first delta does not measure the time since an earlier capped frame.
    for (size_t i = 1; i < frames.size(); ++i) EXPECT_GE(frames[i], 0.045f) << "frame " << i;
}

// Drawing only what changed, a loop with nothing to animate sleeps until the next timer or a task from
// another thread, and the time it slept still counts for the timers.
TEST_F(ApplicationRun, WithNothingToAnimateTheLoopSleepsUntilATimerOrATask) {
    engine::HeadlessView view;
    director->setOpenGLView(&view);
    director->setManualClock(false);
    director->setDrawOnlyChanges(true);
    // Only its address is used, as the timer's target; the value is not read.
    int target = 0;
    float waited = 0;
    unsigned long long framesBefore = 0;
    std::thread worker;
    director->getScheduler()->schedule(
        [&](float dt) {
            // dt covers the whole wait and not just one frame, which is how the test sees that
            // slept time is counted.
            waited = dt;
            framesBefore = director->getTotalFrames();
            // Nothing is scheduled now: only the task can end the sleep.
            worker = std::thread([this] {
                // Gives the loop time to go back to sleep, so that the task has a sleep to
                // interrupt.
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                // The worker only queues the call; end() itself runs on the loop's thread.
                engine::Scheduler::performFunctionInMainThread([this] { director->end(); });
            });
        },
        &target, 0.0f, 0, 0.4f, false, "once");
    director->runLoop();
    // A std::thread that is still joinable when destroyed terminates the process.
    worker.join();
    EXPECT_GE(waited, 0.4f) << "the timer came when it was due";
    EXPECT_LE(framesBefore, 4u) << "about 24 frames at 60 a second, had the loop not slept";
    EXPECT_LE(director->getTotalFrames(), framesBefore + 4);
}

TEST_F(ApplicationRun, ALaunchThatFailsRunsNoFrame) {
    TestApp app(false);
    EXPECT_NE(app.run(), 0);
    EXPECT_EQ(director->getTotalFrames(), 0u);
}

}  // namespace

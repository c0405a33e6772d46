#include <string>
#include <utility>

#include "EventsFixture.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/events/ListenerHandle.h"
#include "engine/events/Touch.h"

using namespace engine;

namespace {

// A button as the toolkit writes one: its touch listener lives in a handle it owns.
class HandleButton : public Node {
public:
    static HandleButton* create(Heard* heard, bool closeOnTap) {
        auto* button = new HandleButton();
        button->init();
        button->m_heard = heard;
        button->m_closeOnTap = closeOnTap;
        return autoreleased(button);
    }
    ~HandleButton() override { m_heard->push_back("button:destroyed"); }

    void onEnter() override {
        Node::onEnter();
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(true);
        listener->onTouchBegan = [this](Touch*, Event*) {
            m_heard->push_back("button:began");
            if (m_closeOnTap) removeFromParent();  // the last reference: the button and its handle die here
            return true;
        };
        listener->onTouchEnded = [this](Touch*, Event*) { m_heard->push_back("button:ended"); };
        touch = Director::getInstance()->getEventDispatcher()->addListener(listener, this);
    }
    void onExit() override {
        touch.reset();
        Node::onExit();
    }

    ListenerHandle touch;

private:
    Heard* m_heard = nullptr;
    bool m_closeOnTap = false;
};

}  // namespace

class ListenerHandles : public EventsTest {
protected:
    /// An unregistered one-by-one listener that records "name:began" and claims the touch.
    EventListenerTouchOneByOne* hearing(const std::string& name) {
        auto* l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [this, name](Touch*, Event*) {
            heard.push_back(name + ":began");
            return true;
        };
        return l;
    }
    Heard tapped() {
        heard.clear();
        tap();
        return heard;
    }
};

TEST_F(ListenerHandles, TheListenerIsHeardExactlyAsLongAsItsHandleHoldsIt) {
    Node* node = addNode(scene);
    const size_t before = dispatcher()->getEventListenerCount();

    ListenerHandle first = dispatcher()->addListener(hearing("a"), node);
    ASSERT_TRUE(first);
    EXPECT_EQ(tapped(), Heard{"a:began"});

    // Moved: the new owner keeps it, the emptied one takes nothing with it when it goes.
    ListenerHandle second;
    {
        ListenerHandle moved = std::move(first);
        EXPECT_FALSE(first);
        second = std::move(moved);
    }
    EXPECT_EQ(tapped(), Heard{"a:began"});

    // Reassigned: the old listener goes, the new one is heard.
    second = dispatcher()->addListener(hearing("b"), node);
    EXPECT_EQ(tapped(), Heard{"b:began"});
    EXPECT_EQ(dispatcher()->getEventListenerCount(), before + 1);

    second.reset();
    EXPECT_FALSE(second);
    EXPECT_TRUE(tapped().empty());
    { ListenerHandle scoped = dispatcher()->addListener(hearing("c"), node); }
    EXPECT_TRUE(tapped().empty());
    EXPECT_EQ(dispatcher()->getEventListenerCount(), before);
}

TEST_F(ListenerHandles, AHandleOutlivingItsNodeOrItsDispatcherLetsGoQuietly) {
    Node* node = addNode(scene);
    ListenerHandle handle = dispatcher()->addListener(hearing("gone"), node);
    director->mainLoop(1.0f / 60);  // the scene is now the node's only owner
    node->removeFromParent();
    EXPECT_FALSE(handle) << "the node's destruction ended the listener";
    handle.reset();
    EXPECT_TRUE(tapped().empty());

    // The dispatcher goes with the director; the handle must not reach it afterwards.
    ListenerHandle onScene = dispatcher()->addListener(hearing("scene"), scene);
    Director::destroyInstance();
    EXPECT_FALSE(onScene);
    onScene.reset();
}

TEST_F(ListenerHandles, AHandlerMayEndItsOwnListenerAndTheTouchStaysSwallowed) {
    listen(addNode(scene), "below");
    Node* dialog = addNode(scene);
    ListenerHandle handle;
    auto* l = hearing("dialog");
    l->setSwallowTouches(true);
    l->onTouchBegan = [this, &handle](Touch*, Event*) {
        heard.push_back("dialog:began");
        handle.reset();
        return true;
    };
    l->onTouchEnded = [this](Touch*, Event*) { heard.push_back("dialog:ended"); };
    handle = dispatcher()->addListener(l, dialog);

    EXPECT_EQ(tapped(), Heard{"dialog:began"});
    EXPECT_EQ(tapped(), (Heard{"below:began", "below:ended"}));
}

TEST_F(ListenerHandles, ANodeMayDestroyItselfAndItsHandleFromItsOwnHandler) {
    listen(addNode(scene), "below");
    scene->addChild(HandleButton::create(&heard, true));
    director->mainLoop(1.0f / 60);  // the scene is now the button's only owner
    const size_t withButton = dispatcher()->getEventListenerCount();

    EXPECT_EQ(tapped(), (Heard{"button:began", "button:destroyed"}));
    EXPECT_EQ(dispatcher()->getEventListenerCount(), withButton - 1);
    EXPECT_EQ(tapped(), (Heard{"below:began", "below:ended"}));
}

TEST_F(ListenerHandles, ANodeListensOnlyWhileOnTheStageAndAgainWhenItComesBack) {
    auto* button = HandleButton::create(&heard, false);
    RefPtr<HandleButton> keep(button);
    scene->addChild(button);
    EXPECT_EQ(tapped(), (Heard{"button:began", "button:ended"}));

    // Taken off mid-touch: the end of that touch is not heard off the stage.
    heard.clear();
    view()->handleTouchBegin(1, Vec2(0, 0));
    button->removeFromParentAndCleanup(false);
    EXPECT_FALSE(button->touch);
    view()->handleTouchEnd(1, Vec2(0, 0));
    EXPECT_EQ(heard, Heard{"button:began"});

    scene->addChild(button);
    EXPECT_EQ(tapped(), (Heard{"button:began", "button:ended"}));
}

/*
 * Checks who is called, and in what order, when a notification is posted, including when observers
 * change the list or release objects during the post. Listener objects append a line to g_calls
 * for each call they receive, and the tests compare that whole list. The centre is a shared
 * singleton, so the fixture clears g_calls before each test and resets the centre after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/base/string_object.h"
#include "platform/engine/resources/notification_center.h"

namespace {

using engine::NotificationCenter;
using engine::Ref;

std::vector<std::string> g_calls;

struct Listener : Ref {
    explicit Listener(std::string n) : name(std::move(n)) {}
    void onEvent(Ref* object) {
        auto* text = dynamic_cast<engine::String*>(object);
        // A post without an object, or with one that is not a String, is recorded as "null".
        g_calls.push_back(name + ":" + (text ? text->text() : "null"));
        // Runs after the call is recorded, so a listener that removes or releases itself here
        // still shows up in g_calls.
        if (action) action(this);
    }
    void listen(const std::string& event) {
        NotificationCenter::shared().addObserver(this, engine::bindMember(this, &Listener::onEvent), event);
    }
    std::string name;
    std::function<void(Listener*)> action;
};

class NotificationCenterTest : public ::testing::Test {
  protected:
    void SetUp() override { g_calls.clear(); }
    void TearDown() override {
        NotificationCenter::shared().reset();
        engine::ReleasePool::shared().drain();
    }
};

TEST_F(NotificationCenterTest, PostReachesObserversOfThatNameInOrder) {
    Listener a("a"), b("b"), c("c");
    a.listen("event_come_to_foreground");
    b.listen("other");
    c.listen("event_come_to_foreground");
    c.listen("event_come_to_foreground");  // once per (target, name)
    NotificationCenter::shared().post("event_come_to_foreground");
    NotificationCenter::shared().post("other", engine::String::create("name,value"));
    NotificationCenter::shared().post("nobody listens");
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:null", "c:null", "b:name,value"}));
    // Four listen calls leave three observers, because the repeated one for c was not added again.
    EXPECT_EQ(NotificationCenter::shared().observerCount(), 3u);
}

TEST_F(NotificationCenterTest, RemovalByTargetAndName) {
    Listener a("a"), b("b");
    a.listen("x");
    a.listen("y");
    b.listen("x");
    NotificationCenter::shared().removeObserver(&a, "x");
    // Removing a pair that was never added must change nothing: b still receives "x" below.
    NotificationCenter::shared().removeObserver(&b, "never added");
    NotificationCenter::shared().post("x");
    NotificationCenter::shared().post("y");
    NotificationCenter::shared().removeAllObservers(&a);
    NotificationCenter::shared().post("y");
    EXPECT_EQ(g_calls, (std::vector<std::string>{"b:null", "a:null"}));
}

TEST_F(NotificationCenterTest, ChangesDuringAPostAreSafe) {
    Listener first("first"), second("second"), third("third"), late("late");
    // The first removes itself and the third, and adds a late observer.
    first.action = [&](Listener* self) {
        NotificationCenter::shared().removeObserver(self, "x");
        NotificationCenter::shared().removeObserver(&third, "x");
        late.listen("x");
    };
    first.listen("x");
    second.listen("x");
    third.listen("x");
    NotificationCenter::shared().post("x");
    // The third was due after the second but is skipped, since it was removed before its turn. The
    // late one was added during this post and has to wait for the next.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"first:null", "second:null"}));
    g_calls.clear();
    NotificationCenter::shared().post("x");
    EXPECT_EQ(g_calls, (std::vector<std::string>{"second:null", "late:null"}));
}

TEST_F(NotificationCenterTest, TargetAndObjectLiveThroughTheCall) {
    auto* owner = new Listener("owner");
    engine::String* payload = engine::String::create("kept");
    // The new string is also held by the release pool. Retaining it and then draining leaves
    // exactly one reference, the test's own.
    payload->retain();
    engine::ReleasePool::shared().drain();
    // The observer drops the last outside reference to itself and to the payload mid-call.
    owner->action = [payload](Listener* self) {
        NotificationCenter::shared().removeAllObservers(self);
        // One reference is the test's and the other is held for the duration of the post. That
        // second one keeps payload readable after the release below.
        EXPECT_EQ(payload->referenceCount(), 2u);
        payload->release();
        // Gives up the reference from new. The observer entry is already gone, so only a hold
        // taken by the running post can keep self alive for the next checks.
        self->release();
        EXPECT_EQ(self->name, "owner");  // still alive until the call returns
        EXPECT_EQ(payload->text(), "kept");
    };
    owner->listen("x");
    NotificationCenter::shared().post("x", payload);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"owner:kept"}));
    EXPECT_EQ(NotificationCenter::shared().observerCount(), 0u);
}

}  // namespace

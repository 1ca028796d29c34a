// The touch dispatcher's contract: ascending priority with the last registered first among
// equals, live claiming and swallowing, claims-only moves and ends, standard handlers getting
// the unswallowed touches, registration changes deferred to the end of a dispatch, and engine
// objects kept alive while registered.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/director/director.h"
#include "platform/engine/input/touch.h"
#include "platform/engine/input/touch_dispatcher.h"
#include "platform/engine/nodes/layer.h"
#include "platform/engine/nodes/scene.h"

namespace engine {
namespace {

// A targeted handler that writes what it gets into a shared log.
struct Recorder : TargetedTouchDelegate {
    Recorder(std::string n, std::string* log, bool claims = false)
        : name(std::move(n)), log(log), claims(claims) {}
    bool touchBegan(Touch* t) override {
        *log += name + "b ";
        // The hook runs before claims is read, so it can decide whether this very touch is
        // claimed. Several tests below depend on that order.
        if (onBegan) onBegan(t);
        return claims;
    }
    void touchMoved(Touch*) override { *log += name + "m "; }
    void touchEnded(Touch*) override { *log += name + "e "; }
    void touchCancelled(Touch*) override { *log += name + "c "; }
    std::string name;
    std::string* log;
    bool claims;
    std::function<void(Touch*)> onBegan;
};

// A standard handler that writes the ids it gets.
struct SetRecorder : StandardTouchDelegate {
    explicit SetRecorder(std::string* log) : log(log) {}
    // Writes one entry for the whole call, with the ids run together: touches 0 and 1 beginning in
    // one call would give "Sb01 ". This shows how touches were grouped as well as which ones
    // arrived.
    void record(char phase, const std::vector<Touch*>& touches) {
        *log += std::string("S") + phase;
        for (Touch* t : touches) *log += std::to_string(t->id());
        *log += " ";
    }
    void touchesBegan(const std::vector<Touch*>& t) override { record('b', t); }
    void touchesMoved(const std::vector<Touch*>& t) override { record('m', t); }
    void touchesEnded(const std::vector<Touch*>& t) override { record('e', t); }
    void touchesCancelled(const std::vector<Touch*>& t) override { record('c', t); }
    std::string* log;
};

class TouchDispatcherTest : public ::testing::Test {
  protected:
    void TearDown() override {
        dispatcher.reset();
        // The director is shared by the whole process, so whatever a test leaves in it would reach
        // the next one.
        Director::shared().reset();
    }
    // One full touch: began, moved, ended.
    void tap(int id = 0) {
        // Each of the three calls is a dispatch of its own. A change that a handler makes during
        // the began is therefore already in force when the moved is delivered.
        dispatcher.beginTouch(id, Point(1, 1));
        dispatcher.moveTouch(id, Point(2, 2));
        dispatcher.endTouch(id, Point(3, 3));
    }
    TouchDispatcher dispatcher;
    std::string log;
};

// --- order ---------------------------------------------------------------------------------

struct OrderCase {
    const char* name;
    std::vector<std::pair<char, int>> registrations;  // (name, priority) in registration order
    std::string offered;                              // names in the order they are asked
};

class OfferOrder : public TouchDispatcherTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(OfferOrder, AscendingPriorityAndLastRegisteredFirstAmongEquals) {
    // The dispatcher is given the handlers' addresses. Held by value, the recorders would move
    // whenever the vector grew, and the registered addresses would no longer be right.
    std::vector<std::unique_ptr<Recorder>> handlers;
    for (auto [name, priority] : GetParam().registrations) {
        handlers.push_back(std::make_unique<Recorder>(std::string(1, name), &log));
        // Swallowing is on, but these recorders never claim, so the touch still goes round to all
        // of them and the full order can be seen.
        dispatcher.addTargetedDelegate(handlers.back().get(), priority, true);
    }
    dispatcher.beginTouch(0, Point());
    std::string offered;  // the first letter of each "<name>b " entry
    // With names of one letter an entry such as "ab " is exactly three characters long, so every
    // third character is a name. Longer names would break this step.
    for (size_t i = 0; i < log.size(); i += 3) offered += log[i];
    EXPECT_EQ(offered, GetParam().offered);
}

// In MixedPriorities, b and d share priority 0 and d was registered later, so they are asked as d,
// b. Then come c and a at priority 1, again with the later one first, which gives "dbca".
INSTANTIATE_TEST_SUITE_P(
    Cases, OfferOrder,
    ::testing::Values(
        OrderCase{"EqualPriorityOffersLastRegisteredFirst", {{'a', 0}, {'b', 0}, {'c', 0}}, "cba"},
        OrderCase{"LowerPriorityFirst", {{'a', 1}, {'b', 0}, {'c', -128}}, "cba"},
        OrderCase{"MixedPriorities", {{'a', 1}, {'b', 0}, {'c', 1}, {'d', 0}}, "dbca"},
        OrderCase{"NegativeBeforeZero", {{'a', 0}, {'b', -100000}, {'c', -127}, {'d', -127}}, "bdca"}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

TEST_F(TouchDispatcherTest, APriorityChangeSortsAsIfNewlyRegistered) {
    Recorder a("a", &log), b("b", &log), c("c", &log);
    dispatcher.addTargetedDelegate(&a, 0, false);
    dispatcher.addTargetedDelegate(&b, 0, false);
    dispatcher.addTargetedDelegate(&c, 5, false);
    // At this point the order is b, a, c. Setting an unchanged priority still moves a to the front
    // of its equals, so the call isn't free of effect even when the value stays the same.
    dispatcher.setPriority(&a, 0);  // same value: still goes in front of b
    dispatcher.setPriority(&c, -1);
    dispatcher.beginTouch(0, Point());
    EXPECT_EQ(log, "cb ab bb ");
    ASSERT_NE(dispatcher.findTargeted(&c), nullptr);
    EXPECT_EQ(dispatcher.findTargeted(&c)->priority, -1);
    // The lookup goes by address, and the address of something never registered gives null.
    EXPECT_EQ(dispatcher.findTargeted(&log), nullptr);
}

// --- claiming and swallowing ---------------------------------------------------------------------

struct ClaimCase {
    const char* name;
    // Claiming is the handler's answer to the began; swallowing is fixed at registration and has
    // an effect only together with a claim.
    bool aClaims, aSwallows, bClaims, bSwallows;  // a is asked before b
    std::string expected;
};

class Claiming : public TouchDispatcherTest, public ::testing::WithParamInterface<ClaimCase> {};

TEST_P(Claiming, MovesAndEndsGoToClaimersAndTheRestToStandardHandlers) {
    const ClaimCase& c = GetParam();
    Recorder a("a", &log, c.aClaims), b("b", &log, c.bClaims);
    SetRecorder all(&log);
    dispatcher.addStandardDelegate(&all, -1000);  // standard handlers come after targeted ones anyway
    // Registered before a, so that among equal priorities a is asked first.
    dispatcher.addTargetedDelegate(&b, 0, c.bSwallows);
    dispatcher.addTargetedDelegate(&a, 0, c.aSwallows);
    tap();
    EXPECT_EQ(log, c.expected);
    EXPECT_EQ(dispatcher.liveTouchCount(), 0u);
}

// Swallowing ends the offer at once: in the first case b never sees the touch. In
// LaterSwallowKeepsTouchFromStandard a claims without swallowing and b then swallows, so a keeps
// its moves and ends while the standard handler gets nothing. In NobodyClaims the swallow flags
// are set but unused, and the standard handler receives all three phases.
INSTANTIATE_TEST_SUITE_P(
    Cases, Claiming,
    ::testing::Values(ClaimCase{"SwallowingClaimStopsTheOffer", true, true, true, true, "ab am ae "},
                      ClaimCase{"ClaimWithoutSwallowLetsOthersClaim", true, false, true, false,
                                "ab bb Sb0 am bm Sm0 ae be Se0 "},
                      ClaimCase{"LaterSwallowKeepsTouchFromStandard", true, false, true, true,
                                "ab bb am bm ae be "},
                      ClaimCase{"DeclinedTouchGoesOn", false, true, true, true, "ab bb bm be "},
                      ClaimCase{"NobodyClaims", false, true, false, true, "ab bb Sb0 Sm0 Se0 "}),
    [](const ::testing::TestParamInfo<ClaimCase>& info) { return std::string(info.param.name); });

TEST_F(TouchDispatcherTest, EachHandlerSeesTheSideEffectsOfTheOnesAskedBefore) {
    bool taken = false;
    Recorder first("f", &log, true), second("s", &log, false);
    first.onBegan = [&](Touch*) { taken = true; };
    // Decides at the moment it is asked, after first has set taken, and so declines. If the
    // handlers were asked in another order, or their answers were settled beforehand, it would
    // claim and "sm se" would appear in the log.
    second.onBegan = [&](Touch*) { second.claims = !taken; };
    dispatcher.addTargetedDelegate(&second, 0, false);
    dispatcher.addTargetedDelegate(&first, 0, false);
    tap();
    EXPECT_EQ(log, "fb sb fm fe ");
}

TEST_F(TouchDispatcherTest, SeveralPointersAreClaimedOneByOne) {
    Recorder a("a", &log);
    // Claims pointer 0 and declines pointer 1, so one handler gives different answers within a
    // single call.
    a.onBegan = [&](Touch* t) { a.claims = t->id() == 0; };
    SetRecorder all(&log);
    dispatcher.addTargetedDelegate(&a, 0, true);
    dispatcher.addStandardDelegate(&all, 0);
    // The targeted handler is asked about each touch in turn, hence "ab ab". What it didn't
    // swallow then goes to the standard handler in one call, as "Sb1".
    dispatcher.beginTouches({{0, Point()}, {1, Point()}});
    dispatcher.moveTouches({{0, Point()}, {1, Point()}});
    dispatcher.endTouches({{1, Point()}});
    // A cancel follows the claim just as an end does: a alone hears of it. It also takes the touch
    // off the live list, which is why the count below is 0.
    dispatcher.cancelTouches({{0, Point()}});
    EXPECT_EQ(log, "ab ab Sb1 am Sm1 Se1 ac ");
    EXPECT_EQ(dispatcher.liveTouchCount(), 0u);
}

TEST_F(TouchDispatcherTest, MovesAndEndsOfUnknownTouchesAreIgnored) {
    Recorder a("a", &log, true);
    dispatcher.addTargetedDelegate(&a, 0, true);
    // Id 4 never began. The handler would claim if asked and would log any call, so an empty log
    // shows that nothing at all was delivered.
    dispatcher.moveTouch(4, Point());
    dispatcher.endTouch(4, Point());
    EXPECT_EQ(log, "");
}

// --- changes during a dispatch --------------------------------------------------------------------

struct ChangeCase {
    const char* name;
    // What the first handler asked does during the first began; handlers a (asked first), b, c
    // are registered, all claim without swallowing; d is a spare.
    std::function<void(TouchDispatcher&, Recorder& a, Recorder& b, Recorder& c, Recorder& d)> change;
    // The log of the tap in which the change is made. The second log, from a tap after it, shows
    // the order the change leaves behind.
    std::string firstTap;
    std::string secondTap;
};

class ChangesDuringDispatch : public TouchDispatcherTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangesDuringDispatch, TakeEffectWhenTheDispatchEnds) {
    Recorder a("a", &log, true), b("b", &log, true), c("c", &log, true), d("d", &log, true);
    dispatcher.addTargetedDelegate(&c, 0, false);
    dispatcher.addTargetedDelegate(&b, 0, false);
    dispatcher.addTargetedDelegate(&a, 0, false);
    bool once = true;
    a.onBegan = [&](Touch*) {
        // Applies the change during the first began only. The second tap then runs with the
        // registrations as they were left, instead of changing them again.
        if (once) GetParam().change(dispatcher, a, b, c, d);
        once = false;
    };
    tap(0);
    EXPECT_EQ(log, GetParam().firstTap);
    log.clear();
    tap(0);
    EXPECT_EQ(log, GetParam().secondTap);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChangesDuringDispatch,
    ::testing::Values(ChangeCase{"AnUnregisteredHandlerGetsNothingMore",
                                 [](TouchDispatcher& t, Recorder&, Recorder& b, Recorder&, Recorder&) {
                                     // Removal is the one change that acts at once: b was next in
                                     // line and is skipped in the began already in progress.
                                     // Calling it after removal could reach a handler that its
                                     // owner has since destroyed.
                                     t.removeDelegate(&b);
                                 },
                                 "ab cb am cm ae ce ", "ab cb am cm ae ce "},
                      ChangeCase{"AHandlerMayUnregisterItself",
                                 [](TouchDispatcher& t, Recorder& a, Recorder&, Recorder&, Recorder&) {
                                     // The handler's own call still finishes, and it even returns
                                     // a claim. That claim is dropped with the registration, so
                                     // neither "am" nor "ae" follows.
                                     t.removeDelegate(&a);
                                 },
                                 "ab bb cb bm cm be ce ", "bb cb bm cm be ce "},
                      ChangeCase{"ANewHandlerIsNotOfferedTheCurrentTouch",
                                 [](TouchDispatcher& t, Recorder&, Recorder&, Recorder&, Recorder& d) {
                                     // By the time of the moves d is registered and stands first,
                                     // yet it gets none of them: it wasn't asked about this touch
                                     // and so holds no claim on it. From the second tap on it
                                     // leads with "db".
                                     t.addTargetedDelegate(&d, -1, false);
                                 },
                                 "ab bb cb am bm cm ae be ce ", "db ab bb cb dm am bm cm de ae be ce "},
                      ChangeCase{"APriorityChangeWaits",
                                 [](TouchDispatcher& t, Recorder&, Recorder&, Recorder& c, Recorder&) {
                                     // The began under way keeps its order, so c is still asked
                                     // last. Its claim survives the re-sorting, and the moves then
                                     // run as c, a, b.
                                     t.setPriority(&c, -1);
                                 },
                                 // The moves already come after the began's dispatch.
                                 "ab bb cb cm am bm ce ae be ", "cb ab bb cm am bm ce ae be "},
                      ChangeCase{"AddedThenRemovedInTheSameDispatchIsGone",
                                 [](TouchDispatcher& t, Recorder&, Recorder&, Recorder&, Recorder& d) {
                                     // The addition is still waiting for the dispatch to end when
                                     // the removal comes, so the removal has to cancel waiting
                                     // additions too. Otherwise d would turn up in the second tap.
                                     t.addTargetedDelegate(&d, -1, false);
                                     t.removeDelegate(&d);
                                 },
                                 "ab bb cb am bm cm ae be ce ", "ab bb cb am bm cm ae be ce "},
                      ChangeCase{"RemovingEverybodyStopsTheDispatchAtOnce",
                                 [](TouchDispatcher& t, Recorder&, Recorder&, Recorder&, Recorder&) {
                                     // Not even a, which is in the middle of claiming, hears of
                                     // this touch again.
                                     t.removeAllDelegates();
                                 },
                                 "ab ", ""}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

// --- touches ---------------------------------------------------------------------------------------

TEST_F(TouchDispatcherTest, ATouchKeepsItsStartAndPreviousLocations) {
    struct Keeper : TargetedTouchDelegate {
        bool touchBegan(Touch* t) override {
            touch = t;
            return true;
        }
        // The same Touch object is passed for the whole life of a pointer and updated in place, so
        // a handler may recognise its touch by comparing pointers.
        void touchMoved(Touch* t) override { EXPECT_EQ(t, touch.get()); }
        // Held by a counted reference, since the dispatcher drops its own when the touch ends and
        // the test reads the object after that.
        RefPtr<Touch> touch;
    } keeper;
    dispatcher.addTargetedDelegate(&keeper, 0, true);
    dispatcher.beginTouch(0, Point(10, 10));
    dispatcher.moveTouch(0, Point(15, 12));
    dispatcher.moveTouch(0, Point(20, 30));
    Touch* t = keeper.touch.get();
    EXPECT_EQ(t->location(), Point(20, 30));
    EXPECT_EQ(t->previousLocation(), Point(15, 12));
    EXPECT_EQ(t->startLocation(), Point(10, 10));
    // The delta runs from the previous location, not from the start: (20 - 15, 30 - 12) = (5, 18).
    EXPECT_EQ(t->delta(), Point(5, 18));
    dispatcher.endTouch(0, Point(21, 31));
    EXPECT_EQ(t->location(), Point(21, 31));  // still valid: retained past its end
    EXPECT_EQ(dispatcher.liveTouch(0), nullptr);
}

TEST_F(TouchDispatcherTest, ABeganForAnIdStillDownReplacesTheStaleTouch) {
    Recorder a("a", &log, true);
    dispatcher.addTargetedDelegate(&a, 0, true);
    dispatcher.beginTouch(0, Point());
    Touch* stale = dispatcher.liveTouch(0);
    // The handler sees a second began, and the touch it replaces gets neither an end nor a cancel:
    // the log is "ab ab ae ". A handler that keeps state for each pointer must therefore cope with
    // two begans in a row.
    dispatcher.beginTouch(0, Point(5, 5));  // the host lost the end
    EXPECT_NE(dispatcher.liveTouch(0), nullptr);
    EXPECT_EQ(dispatcher.liveTouch(0)->location(), Point(5, 5));
    EXPECT_EQ(dispatcher.liveTouchCount(), 1u);
    dispatcher.endTouch(0, Point());
    EXPECT_EQ(log, "ab ab ae ");
    (void)stale;
}

// --- engine objects as handlers ----------------------------------------------------------------------

struct RefHandler : Ref, TargetedTouchDelegate {
    // Returns an object whose first reference belongs to the release pool. A caller that wants to
    // keep it past the next drain has to retain it.
    static RefHandler* make() {
        auto* h = new RefHandler();
        h->autorelease();
        return h;
    }
    ~RefHandler() override {
        if (destroyed) *destroyed = true;
    }
    // The steps have a fixed order: leave the dispatcher, let the hook drop the owner's reference,
    // then count what remains. The last two lines read members after both have let go, which works
    // only because the dispatcher holds the object during the call.
    bool touchBegan(Touch*) override {
        if (dispatcher) dispatcher->removeDelegate(this);
        if (onBegan) onBegan();
        if (countDuringCall) *countDuringCall = referenceCount();
        return false;
    }
    TouchDispatcher* dispatcher = nullptr;
    std::function<void()> onBegan;
    unsigned* countDuringCall = nullptr;
    bool* destroyed = nullptr;
};

TEST_F(TouchDispatcherTest, AnEngineObjectIsRetainedWhileRegisteredAndDuringEachCall) {
    bool destroyed = false;
    unsigned countDuringCall = 0;
    // Made with new instead of make(), so that no reference waits in the pool and the counts below
    // are exact.
    RefHandler* handler = new RefHandler();  // one reference, ours
    handler->destroyed = &destroyed;
    handler->countDuringCall = &countDuringCall;
    dispatcher.addTargetedDelegate(handler, 0, true);
    EXPECT_EQ(handler->referenceCount(), 2u);
    handler->dispatcher = &dispatcher;
    // Of the two references before the touch, ours goes here. The registration's own lasts until
    // the dispatch ends, and the one taken for the call makes two again, the number checked below.
    handler->onBegan = [&] { handler->release(); };  // unregisters itself, and we let go, inside the call
    dispatcher.beginTouch(0, Point());
    // Held by the registration until the dispatch ends, and by the call; gone once it ended.
    EXPECT_EQ(countDuringCall, 2u);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(dispatcher.targetedCount(), 0u);
    dispatcher.endTouch(0, Point());
}

TEST_F(TouchDispatcherTest, UnregisteringReleasesTheEngineObject) {
    RefPtr<RefHandler> handler = RefHandler::make();
    // Until the drain the pool and the RefPtr each hold a reference. Draining leaves the RefPtr's
    // alone, which gives the counts below a known start of 1.
    ReleasePool::shared().drain();
    EXPECT_EQ(handler->referenceCount(), 1u);
    dispatcher.addTargetedDelegate(handler.get(), 0, true);
    // The refusal must not retain the object again, or the single removal below would leave a
    // reference behind and the handler would never be destroyed.
    dispatcher.addTargetedDelegate(handler.get(), 3, true);  // twice: refused
    EXPECT_EQ(handler->referenceCount(), 2u);
    EXPECT_EQ(dispatcher.targetedCount(), 1u);
    dispatcher.removeDelegate(handler.get());
    EXPECT_EQ(handler->referenceCount(), 1u);
    dispatcher.removeDelegate(handler.get());  // unknown now: nothing
}

// --- layers ------------------------------------------------------------------------------------------

struct TouchLayer : Layer {
    bool touchBegan(Touch*) override {
        *log += name + " ";
        // Declines, so the touch travels on and the log shows every layer that was asked.
        return false;
    }
    std::string name;
    std::string* log = nullptr;
};

// Builds a layer that is ready for touches but not yet registered: with touch switched on,
// registration follows when the layer starts running inside a scene.
TouchLayer* touchLayer(const std::string& name, std::string* log, int priority = 0) {
    TouchLayer* layer = engine::create<TouchLayer>();
    layer->name = name;
    layer->log = log;
    layer->setTouchMode(TouchMode::OneByOne);
    layer->setTouchPriority(priority);
    layer->setTouchEnabled(true);
    return layer;
}

class LayerTouchTest : public ::testing::Test {
  protected:
    // These tests use the director's own dispatcher, so resetting the director is what clears
    // their layers and registrations.
    void TearDown() override { Director::shared().reset(); }
    TouchDispatcher& dispatcher() { return Director::shared().touchDispatcher(); }
    std::string log;
};

TEST_F(LayerTouchTest, ChildrenAreOfferedTouchesBeforeTheirHostAtEqualPriority) {
    Scene* scene = Scene::create();
    TouchLayer* host = touchLayer("host", &log);
    host->addChild(touchLayer("child", &log));
    host->childAt(0)->addChild(touchLayer("grandchild", &log));
    scene->addChild(host);
    scene->addChild(touchLayer("sibling", &log));
    // Starting the scene registers the layers from parent to child and then on to the next
    // sibling: host, child, grandchild, sibling. At equal priority the last registered is asked
    // first, which turns that order round, so a child is asked before the layer that holds it.
    Director::shared().runWithScene(scene);
    dispatcher().beginTouch(0, Point());
    EXPECT_EQ(log, "sibling grandchild child host ");
    dispatcher().endTouch(0, Point());
}

TEST_F(LayerTouchTest, ALayerRegistersOnlyWhileRunningAndFollowsItsSettings) {
    Scene* scene = Scene::create();
    // The scene runs while still empty, so that adding the layer later is the step that registers
    // it.
    Director::shared().runWithScene(scene);
    TouchLayer* layer = touchLayer("l", &log, 7);
    EXPECT_EQ(dispatcher().targetedCount(), 0u);  // not running
    scene->addChild(layer);
    ASSERT_NE(dispatcher().findTargeted(layer), nullptr);
    EXPECT_EQ(dispatcher().findTargeted(layer)->priority, 7);
    EXPECT_TRUE(dispatcher().findTargeted(layer)->swallows);
    // On a running layer a setter must reach the existing registration at once. Changing just the
    // layer's own field would leave the dispatcher with the old priority.
    layer->setTouchPriority(-3);
    layer->setSwallowsTouches(false);
    EXPECT_EQ(dispatcher().findTargeted(layer)->priority, -3);
    EXPECT_FALSE(dispatcher().findTargeted(layer)->swallows);
    // Changing the mode moves the layer from the targeted list to the standard one. It must leave
    // the first, or it would receive touches in both ways.
    layer->setTouchMode(TouchMode::AllAtOnce);
    EXPECT_EQ(dispatcher().findTargeted(layer), nullptr);
    EXPECT_NE(dispatcher().findStandard(layer), nullptr);
    layer->setTouchEnabled(false);
    EXPECT_EQ(dispatcher().standardCount(), 0u);
    // Switched on again first, so that the removal has a registration to take away and the zero
    // below means something.
    layer->setTouchEnabled(true);
    layer->removeFromParent();
    EXPECT_EQ(dispatcher().standardCount() + dispatcher().targetedCount(), 0u);
}

TEST_F(LayerTouchTest, ALayerMayRemoveItselfFromItsTouchHandler) {
    struct SelfRemover : Layer {
        bool touchBegan(Touch*) override {
            // The parent lets go of the layer here, in the middle of the layer's own call. The
            // next line still writes to a member, which relies on the dispatcher keeping the layer
            // alive until the call returns.
            removeFromParent();
            removed = true;
            // Claims the touch although the layer is no longer registered. The claim has no
            // effect, so the end sent later doesn't arrive.
            return true;
        }
        void touchEnded(Touch*) override { ended = true; }
        bool removed = false, ended = false;
    };
    Scene* scene = Scene::create();
    SelfRemover* layer = engine::create<SelfRemover>();
    layer->setTouchMode(TouchMode::OneByOne);
    layer->setTouchEnabled(true);
    scene->addChild(layer);
    Director::shared().runWithScene(scene);
    ReleasePool::shared().drain();  // only the scene and the dispatcher hold it now
    // Keeps the layer readable after it has left the scene, and serves as the one reference
    // expected at the end.
    RefPtr<SelfRemover> watch = layer;
    dispatcher().beginTouch(0, Point());
    EXPECT_TRUE(layer->removed);
    dispatcher().endTouch(0, Point());
    EXPECT_FALSE(layer->ended);  // unregistered on exit
    // Lets go of references still waiting in the pool, so that the count below would reveal one
    // the scene or the dispatcher had failed to release.
    ReleasePool::shared().drain();
    EXPECT_EQ(layer->referenceCount(), 1u);  // only `watch` left
}

}  // namespace
}  // namespace engine

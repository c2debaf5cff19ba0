#include "EngineFixture.h"

#include "engine/KeypadDispatcher.h"
#include "engine/Layer.h"
#include "engine/TouchDispatcher.h"

#include <algorithm>
#include <functional>
#include <new>
#include <string>

namespace engine::test {
namespace {

// A handler that writes "<name><phase>" for each call, claims when told to and may run a hook.
struct Probe : TouchDelegate {
    Probe(std::string n, std::string* j, bool c) : name(std::move(n)), journal(j), claims(c) {}
    bool onTouchBegan(Touch*) override
    {
        *journal += name + "b ";
        if (onBegan)
            onBegan();
        return claims;
    }
    void onTouchMoved(Touch*) override { *journal += name + "m "; }
    void onTouchEnded(Touch*) override
    {
        *journal += name + "e ";
        if (onEnded)
            onEnded();
    }
    void onTouchCancelled(Touch*) override { *journal += name + "c "; }

    std::string name;
    std::string* journal;
    bool claims;
    std::function<void()> onBegan;
    std::function<void()> onEnded;
};

TEST(TouchDispatcher, PriorityClaimAndSwallowing)
{
    struct Handler {
        const char* name;
        int priority;
        bool swallows;
        bool claims;
    };
    struct Case {
        const char* title;
        std::vector<Handler> handlers; // in registration order
        std::string expected;          // for began, moved, ended of one touch
    };
    const Case cases[] = {
        {"more negative first", {{"A", 0, false, false}, {"B", -10, false, false}}, "Bb Ab "},
        {"equal priorities in registration order", {{"A", 5, false, false}, {"B", 5, false, false}}, "Ab Bb "},
        {"a swallowing claim stops the search",
         {{"A", -1, true, true}, {"B", 0, true, true}}, "Ab Am Ae "},
        {"a claim without swallowing lets others claim too",
         {{"A", -1, false, true}, {"B", 0, false, true}}, "Ab Bb Am Bm Ae Be "},
        {"a swallowing handler that does not claim lets the touch through",
         {{"A", -1, true, false}, {"B", 0, true, true}}, "Ab Bb Bm Be "},
        {"only claimers see the rest", {{"A", 0, false, false}, {"B", 1, false, true}}, "Ab Bb Bm Be "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TouchDispatcher dispatcher;
        std::string journal;
        std::vector<std::unique_ptr<Probe>> probes;
        for (const Handler& h : c.handlers) {
            probes.push_back(std::make_unique<Probe>(h.name, &journal, h.claims));
            dispatcher.addTargetedDelegate(probes.back().get(), h.priority, h.swallows);
        }
        dispatcher.touchBegan(1, Vec2(1, 1));
        dispatcher.touchMoved(1, Vec2(2, 2));
        dispatcher.touchEnded(1, Vec2(2, 2));
        EXPECT_EQ(journal, c.expected);
    }
}

TEST(TouchDispatcher, TouchCarriesLocationsAndEachTouchIsClaimedOnItsOwn)
{
    TouchDispatcher dispatcher;
    std::string journal;
    struct Picky : Probe {
        using Probe::Probe;
        bool onTouchBegan(Touch* t) override { Probe::onTouchBegan(t); return t->getLocation().x < 100; }
        void onTouchMoved(Touch* t) override
        {
            Probe::onTouchMoved(t);
            previous = t->getPreviousLocation();
            now = t->getLocation();
        }
        Vec2 previous, now;
    } picky("P", &journal, false);
    dispatcher.addTargetedDelegate(&picky, 0, true);
    dispatcher.touchBegan(1, Vec2(10, 10));
    dispatcher.touchBegan(2, Vec2(500, 10)); // not claimed
    dispatcher.touchMoved(2, Vec2(510, 10));
    dispatcher.touchMoved(1, Vec2(20, 30));
    EXPECT_EQ(journal, "Pb Pb Pm ");
    EXPECT_EQ(picky.previous, Vec2(10, 10));
    EXPECT_EQ(picky.now, Vec2(20, 30));
    dispatcher.touchCancelled(1, Vec2(20, 30));
    EXPECT_EQ(journal, "Pb Pb Pm Pc ");
    dispatcher.touchEnded(1, Vec2(0, 0)); // already over
    EXPECT_EQ(journal, "Pb Pb Pm Pc ");
}

TEST(TouchDispatcher, RegistrationChangesDuringADispatchApplyAfterIt)
{
    TouchDispatcher dispatcher;
    std::string journal;
    Probe first("A", &journal, false), later("N", &journal, true), victim("V", &journal, true);
    dispatcher.addTargetedDelegate(&first, -1, false);
    dispatcher.addTargetedDelegate(&victim, 1, false);
    first.onBegan = [&] {
        dispatcher.addTargetedDelegate(&later, -100, false); // would be first; joins next time
        dispatcher.removeDelegate(&victim);                    // stops at once
    };
    dispatcher.touchBegan(1, Vec2());
    dispatcher.touchEnded(1, Vec2());
    EXPECT_EQ(journal, "Ab ");
    first.onBegan = nullptr;
    journal.clear();
    dispatcher.touchBegan(2, Vec2());
    EXPECT_EQ(journal, "Nb Ab ");
    EXPECT_EQ(dispatcher.getDelegateCount(), 2u);
}

TEST(TouchDispatcher, AHandlerMayRemoveItselfFromItsOwnCallback)
{
    TouchDispatcher dispatcher;
    std::string journal;
    auto self = std::make_unique<Probe>("S", &journal, true);
    Probe after("B", &journal, true);
    dispatcher.addTargetedDelegate(self.get(), 0, false);
    dispatcher.addTargetedDelegate(&after, 1, false);
    self->onEnded = [&] {
        dispatcher.removeDelegate(self.get());
        self.reset(); // the handler object is gone before the dispatch ends
    };
    dispatcher.touchBegan(1, Vec2());
    dispatcher.touchEnded(1, Vec2());
    EXPECT_EQ(journal, "Sb Bb Se Be ");
    EXPECT_EQ(dispatcher.getDelegateCount(), 1u);
}

TEST(TouchDispatcher, ASwallowedTouchStopsWhateverTheClaimerDoesToItsOwnRegistration)
{
    // A (priority -1, swallowing) claims touch 1 and, inside that touch-down, changes its own
    // registration; B (priority 0, swallowing) claims anything it sees. Touch 1 must stop at A; the
    // change shows from touch 2 on.
    struct Case {
        const char* title;
        std::function<void(TouchDispatcher&, Probe&)> change;
        std::string firstTouch;  // began, moved, ended of touch 1
        std::string secondTouch; // began of touch 2
    };
    const Case cases[] = {
        {"removes itself", [](TouchDispatcher& d, Probe& a) { d.removeDelegate(&a); }, "Ab ", "Bb "},
        {"removes and registers itself again",
         [](TouchDispatcher& d, Probe& a) {
             d.removeDelegate(&a);
             d.addTargetedDelegate(&a, -1, true);
         },
         "Ab Am Ae ", "Ab "},
        {"moves below the other", [](TouchDispatcher& d, Probe& a) { d.setPriority(&a, 10); }, "Ab Am Ae ", "Bb "},
        {"stops swallowing", [](TouchDispatcher& d, Probe& a) { d.addTargetedDelegate(&a, -1, false); },
         "Ab Am Ae ", "Ab Bb "},
        {"removes every handler", [](TouchDispatcher& d, Probe&) { d.removeAllDelegates(); }, "Ab ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TouchDispatcher dispatcher;
        std::string journal;
        Probe a("A", &journal, true), b("B", &journal, true);
        dispatcher.addTargetedDelegate(&a, -1, true);
        dispatcher.addTargetedDelegate(&b, 0, true);
        bool changed = false;
        a.onBegan = [&] {
            if (!changed)
                c.change(dispatcher, a);
            changed = true;
        };
        dispatcher.touchBegan(1, Vec2());
        dispatcher.touchMoved(1, Vec2(1, 0));
        dispatcher.touchEnded(1, Vec2(1, 0));
        EXPECT_EQ(journal, c.firstTouch);
        journal.clear();
        dispatcher.touchBegan(2, Vec2());
        EXPECT_EQ(journal, c.secondTouch);
    }
}

TEST(TouchDispatcher, EveryClaimerGetsTheEndAfterASwallowingChange)
{
    TouchDispatcher dispatcher;
    std::string journal;
    Probe a("A", &journal, true), b("B", &journal, true);
    dispatcher.addTargetedDelegate(&a, -1, false);
    dispatcher.addTargetedDelegate(&b, 0, false);
    dispatcher.touchBegan(1, Vec2());
    dispatcher.addTargetedDelegate(&a, -1, true); // A swallows from the next touch-down on
    dispatcher.touchMoved(1, Vec2(1, 1));
    dispatcher.touchEnded(1, Vec2(1, 1));
    EXPECT_EQ(journal, "Ab Bb Am Bm Ae Be ");
    journal.clear();
    dispatcher.touchBegan(2, Vec2());
    EXPECT_EQ(journal, "Ab ");
}

// A handler that writes "<name><phase><touch id>" for each call, claims the touches it is told to
// (every touch when the list is empty) and runs a hook after each call.
struct Finger : TouchDelegate {
    Finger(std::string n, std::string* j, std::vector<int> ids = {}) : name(std::move(n)), journal(j), takes(std::move(ids)) {}
    bool onTouchBegan(Touch* t) override
    {
        note('b', t);
        return takes.empty() || std::find(takes.begin(), takes.end(), t->getId()) != takes.end();
    }
    void onTouchMoved(Touch* t) override { note('m', t); }
    void onTouchEnded(Touch* t) override { note('e', t); }
    void onTouchCancelled(Touch* t) override { note('c', t); }
    void note(char phase, Touch* t)
    {
        *journal += name + phase + std::to_string(t->getId()) + " ";
        // A copy: the hook may destroy this handler, and itself with it.
        if (const auto run = hook)
            run(phase, t->getId());
    }

    std::string name;
    std::string* journal;
    std::vector<int> takes;
    std::function<void(char, int)> hook;
};

// Sends one event of a touch: 'b' down, 'm' moved, 'e' ended, 'c' cancelled.
void send(TouchDispatcher& dispatcher, char phase, int id)
{
    const Vec2 at(float(id), 1);
    switch (phase) {
    case 'b': dispatcher.touchBegan(id, at); break;
    case 'm': dispatcher.touchMoved(id, at); break;
    case 'e': dispatcher.touchEnded(id, at); break;
    default: dispatcher.touchCancelled(id, at); break;
    }
}

TEST(TouchDispatcher, ClaimsSurviveRegistrationChangesMadeInAnyPhase)
{
    // A (priority -1) and B (0) both claim touches 1 and 2 without swallowing. In one event of touch
    // 2 a callback of `who` changes the registration of `target`; touch 1, held by both, then moves
    // and ends, and touch 2 ends if it is still down.
    using Change = std::function<void(TouchDispatcher&, Finger& target, Finger& other)>;
    const Change again = [](TouchDispatcher& d, Finger& t, Finger&) {
        const int priority = d.getPriority(&t);
        d.removeDelegate(&t);
        d.addTargetedDelegate(&t, priority, false);
    };
    const Change sinks = [](TouchDispatcher& d, Finger& t, Finger&) { d.setPriority(&t, 10); };
    const Change againBelow = [](TouchDispatcher& d, Finger& t, Finger&) {
        d.removeDelegate(&t);
        d.addTargetedDelegate(&t, 10, false);
    };
    const Change againAbove = [](TouchDispatcher& d, Finger& t, Finger&) {
        d.removeDelegate(&t);
        d.addTargetedDelegate(&t, -5, false);
    };
    const Change rebuild = [](TouchDispatcher& d, Finger& t, Finger& o) {
        d.removeAllDelegates();
        d.addTargetedDelegate(&t, -1, false);
        d.addTargetedDelegate(&o, 0, false);
    };
    struct Case {
        const char* title;
        char phase; // the event of touch 2 in which the change is made
        bool byOther; // made by the other handler's callback rather than by the target's own
        bool targetIsB;
        Change change;
        std::string expected; // from that event on
    };
    const Case cases[] = {
        {"re-registers itself in a touch-down", 'b', false, false, again, "Ab2 Bb2 Am1 Bm1 Ae1 Be1 Ae2 Be2 "},
        {"re-registers itself in a move", 'm', false, false, again, "Am2 Bm2 Am1 Bm1 Ae1 Be1 Ae2 Be2 "},
        {"re-registers itself in an end", 'e', false, false, again, "Ae2 Be2 Am1 Bm1 Ae1 Be1 "},
        {"re-registers itself in a cancel", 'c', false, false, again, "Ac2 Bc2 Am1 Bm1 Ae1 Be1 "},
        {"moves below the other in an end", 'e', false, false, sinks, "Ae2 Be2 Bm1 Am1 Be1 Ae1 "},
        {"re-registers below the other in a move", 'm', false, false, againBelow,
         "Am2 Bm2 Bm1 Am1 Be1 Ae1 Be2 Ae2 "},
        {"re-registers the handler after it in an end", 'e', false, true, again, "Ae2 Be2 Am1 Bm1 Ae1 Be1 "},
        {"re-registers the handler after it above itself in a move", 'm', false, true, againAbove,
         "Am2 Bm2 Bm1 Am1 Be1 Ae1 Be2 Ae2 "},
        {"the later handler re-registers the earlier in an end", 'e', true, false, again,
         "Ae2 Be2 Am1 Bm1 Ae1 Be1 "},
        {"every handler removed and registered again in a move", 'm', false, false, rebuild,
         "Am2 Bm2 Am1 Bm1 Ae1 Be1 Ae2 Be2 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TouchDispatcher dispatcher;
        std::string journal;
        Finger a("A", &journal), b("B", &journal);
        dispatcher.addTargetedDelegate(&a, -1, false);
        dispatcher.addTargetedDelegate(&b, 0, false);
        Finger& who = c.byOther ? b : a;
        Finger& target = c.targetIsB ? b : a;
        Finger& other = c.targetIsB ? a : b;
        bool done = false;
        who.hook = [&](char phase, int id) {
            if (done || phase != c.phase || id != 2)
                return;
            done = true;
            c.change(dispatcher, target, other);
        };
        send(dispatcher, 'b', 1);
        if (c.phase != 'b')
            send(dispatcher, 'b', 2);
        journal.clear();
        send(dispatcher, c.phase, 2);
        send(dispatcher, 'm', 1);
        send(dispatcher, 'e', 1);
        send(dispatcher, 'e', 2);
        EXPECT_EQ(journal, c.expected);
        EXPECT_EQ(dispatcher.getActiveTouchCount(), 0u);
    }
}

TEST(TouchDispatcher, ARemovedHandlerGetsNothingMoreAndTheOthersKeepTheirTouches)
{
    // Two fingers held by two swallowing handlers: A has touch 1, B touch 2. A is removed for good
    // at some point; B's touch goes on as before and A hears nothing more, not even of new touches.
    struct Case {
        const char* title;
        char phase; // the event in which A is removed ('-' between events)
        int id;     // of that event's touch
        bool byB;   // removed from B's callback
        std::string expected;
    };
    const Case cases[] = {
        {"between events", '-', 0, false, "Bm2 Be2 Bb3 "},
        {"in its own move", 'm', 1, false, "Bm2 Am1 Be2 Bb3 "},
        {"in the other's move", 'm', 2, true, "Bm2 Be2 Bb3 "},
        {"in the other's touch-down of a third finger", 'b', 4, true, "Ab4 Bb4 Bm2 Be2 Bb3 "},
        {"in the other's end", 'e', 2, true, "Bm2 Am1 Be2 Bb3 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TouchDispatcher dispatcher;
        std::string journal;
        Finger a("A", &journal, {1});
        Finger b("B", &journal, {2, 3, 4});
        dispatcher.addTargetedDelegate(&a, -1, true);
        dispatcher.addTargetedDelegate(&b, 0, true);
        send(dispatcher, 'b', 1);
        send(dispatcher, 'b', 2);
        journal.clear();
        bool removed = false;
        const auto removeA = [&] {
            dispatcher.removeDelegate(&a);
            removed = true;
        };
        Finger& who = c.byB ? b : a;
        who.hook = [&](char phase, int id) {
            if (!removed && phase == c.phase && id == c.id)
                removeA();
        };
        if (c.phase == '-')
            removeA();
        if (c.phase == 'b')
            send(dispatcher, 'b', 4);
        send(dispatcher, 'm', 2);
        send(dispatcher, 'm', 1);
        send(dispatcher, 'e', 2);
        send(dispatcher, 'e', 1);
        b.hook = nullptr;
        send(dispatcher, 'b', 3);
        EXPECT_EQ(journal, c.expected);
        EXPECT_EQ(dispatcher.getDelegateCount(), 1u);
    }
}

TEST(TouchDispatcher, AHandlerGoneAfterItsRemovalDoesNotLendItsTouchesToANewOneAtItsAddress)
{
    // Removed inside a dispatch and then destroyed (a destructor removes again), a handler's touches
    // end with it, even when a new handler registers in the same dispatch under the same address.
    TouchDispatcher dispatcher;
    std::string journal;
    Finger a("A", &journal), b("B", &journal);
    dispatcher.addTargetedDelegate(&a, -1, false);
    dispatcher.addTargetedDelegate(&b, 0, false);
    send(dispatcher, 'b', 1);
    send(dispatcher, 'b', 2);
    b.hook = [&](char phase, int id) {
        if (phase != 'e' || id != 2)
            return;
        dispatcher.removeDelegate(&a); // leaves
        dispatcher.removeDelegate(&a); // and is destroyed
        dispatcher.addTargetedDelegate(&a, -1, false); // a new handler in the same place
    };
    journal.clear();
    send(dispatcher, 'e', 2);
    send(dispatcher, 'm', 1);
    send(dispatcher, 'e', 1);
    b.hook = nullptr;
    send(dispatcher, 'b', 3);
    EXPECT_EQ(journal, "Ae2 Be2 Bm1 Be1 Ab3 Bb3 ");
}

TEST(TouchDispatcher, AHandlerDestroyedWhileRegisteredIsNeverCalledAgain)
{
    // Destroyed without removing itself: between events, from inside its own call, and from inside
    // the dispatch in which a new handler then takes its address and registers (the new one must not
    // inherit the old one's touch).
    struct Case {
        const char* title;
        char phase; // the event of touch 2 in whose dispatch A is destroyed ('-' before it)
        bool reborn; // a new handler is made in A's place and registered in that dispatch
        std::string expected;
    };
    const Case cases[] = {
        {"between events", '-', false, "Bm2 Bm1 Be1 Bb3 "},
        {"in its own move", 'm', false, "Am2 Bm2 Bm1 Be1 Bb3 "},
        {"and a new handler takes its address", 'm', true, "Am2 Bm2 Bm1 Be1 Nb3 Bb3 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TouchDispatcher dispatcher;
        std::string journal;
        alignas(Finger) unsigned char place[sizeof(Finger)];
        Finger* a = new (place) Finger("A", &journal);
        Finger b("B", &journal);
        dispatcher.addTargetedDelegate(a, -1, false);
        dispatcher.addTargetedDelegate(&b, 0, false);
        send(dispatcher, 'b', 1);
        send(dispatcher, 'b', 2);
        journal.clear();
        bool alive = true;
        const auto destroyA = [&] {
            a->~Finger();
            alive = false;
            if (!c.reborn)
                return;
            a = new (place) Finger("N", &journal);
            alive = true;
            dispatcher.addTargetedDelegate(a, -1, false);
        };
        if (c.phase == '-')
            destroyA();
        else
            a->hook = [&](char phase, int id) {
                if (phase == c.phase && id == 2)
                    destroyA();
            };
        send(dispatcher, 'm', 2);
        send(dispatcher, 'm', 1);
        send(dispatcher, 'e', 1);
        b.takes = {3};
        send(dispatcher, 'b', 3);
        EXPECT_EQ(journal, c.expected);
        EXPECT_EQ(dispatcher.getDelegateCount(), c.reborn ? 2u : 1u);
        if (alive)
            a->~Finger();
    }
}

TEST(TouchDispatcher, AHandlerMayOutliveItsDispatcher)
{
    std::string journal;
    Finger a("A", &journal);
    {
        TouchDispatcher first;
        first.addTargetedDelegate(&a, 0, false);
        TouchDispatcher second;
        second.addTargetedDelegate(&a, 0, false);
        second.removeDelegate(&a);
    }
    TouchDispatcher third;
    third.addTargetedDelegate(&a, 0, false);
    send(third, 'b', 1);
    EXPECT_EQ(journal, "Ab1 ");
} // a is destroyed after every dispatcher it knew but the last

TEST(TouchDispatcher, SwitchedOffItStopsNewTouchesButFinishesTheClaimedOnes)
{
    // A swallowing handler holds touch 1 when the dispatcher is switched off.
    struct Case {
        const char* title;
        std::vector<std::pair<char, int>> whileOff;
        std::vector<std::pair<char, int>> afterOn;
        std::string expected;
    };
    const Case cases[] = {
        {"the held touch moves and ends", {{'m', 1}, {'e', 1}}, {}, "Am1 Ae1 "},
        {"the held touch is cancelled", {{'c', 1}}, {}, "Ac1 "},
        {"a new touch is dropped", {{'b', 2}, {'m', 2}, {'e', 2}}, {}, ""},
        {"a touch that came down while off stays unknown when back on", {{'b', 2}}, {{'m', 2}, {'e', 2}}, ""},
        {"the held touch ends after it is back on", {{'m', 1}}, {{'e', 1}, {'b', 3}}, "Am1 Ae1 Ab3 "},
        {"the held touch's id comes down again", {{'b', 1}}, {{'m', 1}}, "Ac1 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TouchDispatcher dispatcher;
        std::string journal;
        Finger a("A", &journal);
        dispatcher.addTargetedDelegate(&a, 0, true);
        send(dispatcher, 'b', 1);
        journal.clear();
        dispatcher.setDispatchEvents(false);
        for (const auto& [phase, id] : c.whileOff)
            send(dispatcher, phase, id);
        dispatcher.setDispatchEvents(true);
        for (const auto& [phase, id] : c.afterOn)
            send(dispatcher, phase, id);
        EXPECT_EQ(journal, c.expected);
    }
}

TEST(TouchDispatcher, AHandlerMayEndTheTouchItIsHandedFromInsideItsCall)
{
    // A test driver or a dialog may end a touch from inside a handler's call; the handlers after it
    // still get a valid touch for the call in progress and no stale claim is left behind.
    struct Case {
        const char* title;
        char phase;
        std::string expected;
    };
    const Case cases[] = {
        {"from a move", 'm', "Am1 Ae1 Be1 Ab3 Bb3 "},
        {"from a touch-down", 'b', "Ab1 Ab3 Bb3 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TouchDispatcher dispatcher;
        std::string journal;
        Finger a("A", &journal), b("B", &journal);
        dispatcher.addTargetedDelegate(&a, -1, false);
        dispatcher.addTargetedDelegate(&b, 0, false);
        if (c.phase != 'b')
            send(dispatcher, 'b', 1);
        journal.clear();
        a.hook = [&](char phase, int id) {
            if (phase == c.phase && id == 1)
                send(dispatcher, 'e', 1);
        };
        send(dispatcher, c.phase, 1);
        a.hook = nullptr;
        b.takes = {3};
        send(dispatcher, 'm', 1); // over: nobody hears of it
        send(dispatcher, 'b', 3);
        EXPECT_EQ(journal, c.expected);
        EXPECT_EQ(dispatcher.getActiveTouchCount(), 1u);
    }
}

TEST(KeypadDispatcher, RegistrationChangesDuringAKeyApplyAfterIt)
{
    // K1, K2 and K3 hear the back key in registration order; K1's call changes the registrations.
    struct Key : KeypadDelegate {
        Key(std::string n, std::string* j) : name(std::move(n)), journal(j) {}
        void keyBackClicked() override
        {
            *journal += name + " ";
            if (hook)
                hook();
        }
        std::string name;
        std::string* journal;
        std::function<void()> hook;
    };
    struct Case {
        const char* title;
        std::function<void(KeypadDispatcher&, Key& k1, Key& k2, Key& k4)> change;
        std::string thisKey;
        std::string nextKey;
    };
    const Case cases[] = {
        {"removes a later one", [](KeypadDispatcher& d, Key&, Key& k2, Key&) { d.removeDelegate(&k2); },
         "K1 K3 ", "K1 K3 "},
        {"removes and registers a later one again",
         [](KeypadDispatcher& d, Key&, Key& k2, Key&) {
             d.removeDelegate(&k2);
             d.addDelegate(&k2);
         },
         "K1 K2 K3 ", "K1 K3 K2 "},
        {"registers a new one", [](KeypadDispatcher& d, Key&, Key&, Key& k4) { d.addDelegate(&k4); },
         "K1 K2 K3 ", "K1 K2 K3 K4 "},
        {"registers a new one and removes it", [](KeypadDispatcher& d, Key&, Key&, Key& k4) {
             d.addDelegate(&k4);
             d.removeDelegate(&k4);
         },
         "K1 K2 K3 ", "K1 K2 K3 "},
        {"removes itself", [](KeypadDispatcher& d, Key& k1, Key&, Key&) { d.removeDelegate(&k1); },
         "K1 K2 K3 ", "K2 K3 "},
        {"removes every one", [](KeypadDispatcher& d, Key&, Key&, Key&) { d.removeAllDelegates(); }, "K1 ", ""},
        {"removes one that is then destroyed and one that takes its address",
         [](KeypadDispatcher& d, Key&, Key& k2, Key&) {
             d.removeDelegate(&k2);
             d.removeDelegate(&k2); // its destructor
             d.addDelegate(&k2);    // a new handler in the same place: a new registration
         },
         "K1 K3 ", "K1 K3 K2 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        KeypadDispatcher dispatcher;
        std::string journal;
        Key k1("K1", &journal), k2("K2", &journal), k3("K3", &journal), k4("K4", &journal);
        for (Key* k : {&k1, &k2, &k3})
            dispatcher.addDelegate(k);
        bool done = false;
        k1.hook = [&] {
            if (!done)
                c.change(dispatcher, k1, k2, k4);
            done = true;
        };
        dispatcher.dispatchBackKey();
        EXPECT_EQ(journal, c.thisKey);
        journal.clear();
        dispatcher.dispatchBackKey();
        EXPECT_EQ(journal, c.nextKey);
    }
}

class TouchLayer : public Layer {
public:
    static TouchLayer* create(std::string* journal, const char* name, int priority)
    {
        auto* layer = new TouchLayer();
        layer->init();
        layer->m_journal = journal;
        layer->m_label = name;
        layer->setTouchPriority(priority);
        layer->setTouchEnabled(true);
        layer->autorelease();
        return layer;
    }
    bool onTouchBegan(Touch*) override
    {
        *m_journal += m_label + "b ";
        if (onBegan)
            onBegan();
        return true;
    }
    void onTouchEnded(Touch*) override { *m_journal += m_label + "e "; }
    void keyBackClicked() override { *m_journal += m_label + "back "; }

    std::function<void()> onBegan;

private:
    std::string* m_journal = nullptr;
    std::string m_label;
};

using LayerInput = EngineTest;

TEST_F(LayerInput, LayersRegisterOnEnterAndLeaveOnExit)
{
    std::string journal;
    TouchLayer* bottom = TouchLayer::create(&journal, "low", 0);
    TouchLayer* top = TouchLayer::create(&journal, "dialog", -10002);
    top->setKeypadEnabled(true);
    director().dispatchTouchBegan(1, Vec2(5, 5));
    EXPECT_EQ(journal, ""); // not on the stage yet
    scene()->addChild(bottom);
    scene()->addChild(top);
    director().dispatchTouchBegan(2, Vec2(5, 5));
    director().dispatchBackKey();
    EXPECT_EQ(journal, "dialogb dialogback "); // the dialog swallows
    journal.clear();
    top->removeFromParent();
    director().dispatchTouchBegan(3, Vec2(5, 5));
    director().dispatchBackKey();
    EXPECT_EQ(journal, "lowb ");
}

TEST_F(LayerInput, ASwallowingLayerThatLeavesTheStageInItsTouchDownStillStopsTheTouch)
{
    std::string journal;
    TouchLayer* bottom = TouchLayer::create(&journal, "low", 0);
    TouchLayer* top = TouchLayer::create(&journal, "guide", -69999);
    scene()->addChild(bottom);
    scene()->addChild(top);
    top->onBegan = [top] {
        top->retain();
        top->autorelease(); // alive until the frame ends, as a closing popup keeps itself
        top->removeFromParent();
    };
    director().dispatchTouchBegan(1, Vec2(5, 5));
    director().dispatchTouchEnded(1, Vec2(5, 5));
    EXPECT_EQ(journal, "guideb ");
    director().dispatchTouchBegan(2, Vec2(5, 5));
    EXPECT_EQ(journal, "guideb lowb ");
}

TEST_F(LayerInput, ALayerKeepsItsTouchWhenItsPriorityOrSwallowingChangesMidTouch)
{
    struct Case {
        const char* title;
        std::function<void(TouchLayer*)> change;
        std::string expected; // touch 1 down, changed, up; then touch 2 down
    };
    const Case cases[] = {
        {"priority", [](TouchLayer* l) { l->setTouchPriority(5); }, "topb tope lowb "},
        {"swallowing", [](TouchLayer* l) { l->setSwallowsTouches(false); }, "topb tope topb lowb "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        director().getTouchDispatcher().removeAllDelegates();
        scene()->removeAllChildren();
        std::string journal;
        TouchLayer* low = TouchLayer::create(&journal, "low", 0);
        TouchLayer* top = TouchLayer::create(&journal, "top", -10);
        scene()->addChild(low);
        scene()->addChild(top);
        director().dispatchTouchBegan(1, Vec2(5, 5));
        c.change(top);
        director().dispatchTouchEnded(1, Vec2(5, 5));
        director().dispatchTouchBegan(2, Vec2(5, 5));
        EXPECT_EQ(journal, c.expected);
        director().dispatchTouchEnded(2, Vec2(5, 5));
    }
}

} // namespace
} // namespace engine::test

#include <gtest/gtest.h>

#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "engine/display/Quad.h"
#include "engine/display/Stage.h"

using namespace engine::display;

namespace {
constexpr float kPi = std::numbers::pi_v<float>;

void expectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3);
    EXPECT_NEAR(r.y, y, 1e-3);
    EXPECT_NEAR(r.width, w, 1e-3);
    EXPECT_NEAR(r.height, h, 1e-3);
}
}  // namespace

TEST(DisplayObject, BoundsFollowPivotMirrorAndRotation) {
    struct Case {
        const char* what;
        float px, py, sx, sy, rot;
        Rect expected;
    };
    // A 100 x 50 quad at (10, 20).
    const Case cases[] = {
        {"plain", 0, 0, 1, 1, 0, {10, 20, 100, 50}},
        {"pivot at centre", 50, 25, 1, 1, 0, {-40, -5, 100, 50}},
        {"mirrored x", 0, 0, -1, 1, 0, {-90, 20, 100, 50}},
        {"mirrored and scaled y", 0, 0, 1, -2, 0, {10, -80, 100, 100}},
        {"quarter turn", 0, 0, 1, 1, kPi / 2, {-40, 20, 50, 100}},
        {"quarter turn about the centre", 50, 25, 1, 1, kPi / 2, {-15, -30, 50, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto parent = makeSprite();
        auto q = std::make_shared<Quad>(100, 50);
        parent->addChild(q);
        q->setPosition(10, 20);
        q->setPivot(c.px, c.py);
        q->setScaleX(c.sx);
        q->setScaleY(c.sy);
        q->setRotation(c.rot);
        expectRect(q->bounds(parent.get()), c.expected.x, c.expected.y, c.expected.width, c.expected.height);
    }
}

TEST(DisplayObject, ContainerBoundsAndPointConversionAcrossLevels) {
    Stage stage(1024, 640);
    auto outer = makeSprite();
    auto inner = makeSprite();
    auto a = std::make_shared<Quad>(10, 10);
    auto b = std::make_shared<Quad>(10, 10);
    stage.addChild(outer);
    outer->addChild(inner);
    inner->addChild(a);
    inner->addChild(b);
    b->setPosition(30, 40);
    outer->setPosition(100, 200);
    inner->setScale(2);
    expectRect(inner->bounds(outer.get()), 0, 0, 80, 100);
    expectRect(inner->bounds(nullptr), 100, 200, 80, 100);
    // The bounds of a child in a sibling's space.
    expectRect(a->bounds(b.get()), -30, -40, 10, 10);
    Point g = b->localToGlobal({5, 5});
    EXPECT_NEAR(g.x, 100 + 2 * 35, 1e-3);
    EXPECT_NEAR(g.y, 200 + 2 * 45, 1e-3);
    Point l = b->globalToLocal(g);
    EXPECT_NEAR(l.x, 5, 1e-3);
    EXPECT_NEAR(l.y, 5, 1e-3);
    // An empty container has zero size at its origin.
    auto empty = makeSprite();
    outer->addChild(empty);
    empty->setPosition(7, 8);
    expectRect(empty->bounds(outer.get()), 7, 8, 0, 0);
}

TEST(DisplayObject, WidthAndHeightScaleAndZeroIsLegal) {
    auto q = std::make_shared<Quad>(100, 50);
    q->setWidth(200);
    EXPECT_FLOAT_EQ(q->scaleX(), 2);
    q->setHeight(0);
    EXPECT_FLOAT_EQ(q->height(), 0);
    q->setHeight(25);  // recovers from a zero scale
    EXPECT_FLOAT_EQ(q->height(), 25);
}

TEST(DisplayObjectContainer, ChildOrderOperations) {
    auto s = makeSprite();
    auto a = std::make_shared<Quad>(1, 1), b = std::make_shared<Quad>(1, 1), c = std::make_shared<Quad>(1, 1);
    a->setName("a"), b->setName("b"), c->setName("c");
    s->addChild(a);
    s->addChild(b);
    s->addChildAt(c, 0);  // c a b
    EXPECT_EQ(s->childIndex(c.get()), 0);
    EXPECT_EQ(s->childByName("b"), b);
    s->setChildIndex(c.get(), s->numChildren() - 1);  // to the top: a b c
    EXPECT_EQ(s->childAt(-1), c);
    s->setChildIndex(c.get(), s->numChildren() - 2);  // below the topmost: a c b
    EXPECT_EQ(s->childAt(1), c);
    s->setChildIndex(b.get(), 0);  // to the bottom: b a c
    EXPECT_EQ(s->childAt(0), b);
    s->addChild(b);  // re-adding moves it to the top
    EXPECT_EQ(s->childAt(-1), b);
    EXPECT_EQ(s->numChildren(), 3);
    EXPECT_TRUE(s->contains(a.get()));
    auto other = makeSprite();
    other->addChild(a);  // moves between parents
    EXPECT_FALSE(s->contains(a.get()));
    EXPECT_EQ(a->parent(), other.get());
    s->removeChildren(0, -1, true);
    EXPECT_EQ(s->numChildren(), 0);
    EXPECT_TRUE(b->isDisposed());
    EXPECT_EQ(b->parent(), nullptr);
    // A container cannot be added into its own subtree.
    other->addChild(s);
    s->addChild(other);
    EXPECT_EQ(other->parent(), nullptr);
}

TEST(DisplayObjectContainer, HitTestHonoursVisibleAndTouchableButNotAlpha) {
    Stage stage(100, 100);
    auto layer = makeSprite();
    auto bottom = std::make_shared<Quad>(50, 50);
    auto top = std::make_shared<Quad>(50, 50);
    stage.addChild(layer);
    layer->addChild(bottom);
    layer->addChild(top);
    EXPECT_EQ(stage.hitTest({10, 10}), top.get());
    top->setAlpha(0);  // transparent areas still take touches
    EXPECT_EQ(stage.hitTest({10, 10}), top.get());
    top->setVisible(false);
    EXPECT_EQ(stage.hitTest({10, 10}), bottom.get());
    top->setVisible(true);
    top->setTouchable(false);
    EXPECT_EQ(stage.hitTest({10, 10}), bottom.get());
    layer->setTouchable(false);  // an untouchable parent hides its children
    EXPECT_EQ(stage.hitTest({10, 10}), &stage);
    EXPECT_EQ(stage.hitTest({200, 10}), nullptr);
}

TEST(Events, BubbleAndSnapshotDuringDispatch) {
    auto root = makeSprite();
    auto child = makeSprite();
    auto leaf = std::make_shared<Quad>(1, 1);
    root->addChild(child);
    child->addChild(leaf);
    std::vector<std::string> order;
    EventDispatcher* target = nullptr;
    root->addEventListener("ping", [&](Event& e) {
        order.push_back("root");
        target = e.target();
        EXPECT_EQ(e.currentTarget(), root.get());
    });
    ListenerId second = 0;
    child->addEventListener("ping", [&](Event&) {
        order.push_back("child1");
        child->removeEventListener("ping", second);                                 // removed during the dispatch: not called
        child->addEventListener("ping", [&](Event&) { order.push_back("late"); });  // added: not called now
    });
    second = child->addEventListener("ping", [&](Event&) { order.push_back("child2"); });
    leaf->dispatchEventWith("ping", true, 42);
    EXPECT_EQ(order, (std::vector<std::string>{"child1", "root"}));
    EXPECT_EQ(target, leaf.get());
    order.clear();
    leaf->dispatchEventWith("ping", false);  // no bubbling: only the leaf, which has no listener
    EXPECT_TRUE(order.empty());
    child->dispatchEventWith("ping", true);
    EXPECT_EQ(order, (std::vector<std::string>{"child1", "late", "root"}));

    // Stopping propagation; data travels with the event; a plain dispatcher works too.
    child->removeEventListeners("ping");
    EXPECT_FALSE(child->hasEventListener("ping"));
    child->addEventListener("ping", [](Event& e) { e.stopPropagation(); });
    order.clear();
    leaf->dispatchEventWith("ping", true);
    EXPECT_TRUE(order.empty());
    EventDispatcher plain;
    int got = 0;
    plain.addEventListener("value", [&](Event& e) { got = std::any_cast<int>(e.data()); });
    plain.dispatchEventWith("value", false, 7);
    EXPECT_EQ(got, 7);
}

TEST(Events, ListenerMayDisposeAndReleaseItsOwner) {
    auto root = makeSprite();
    auto child = std::make_shared<Quad>(1, 1);
    root->addChild(child);
    bool rootSaw = false;
    root->addEventListener("bye", [&](Event&) { rootSaw = true; });
    child->addEventListener("bye", [&](Event&) {
        child->removeFromParent(true);
        child.reset();  // the last outside reference goes away during the dispatch
    });
    std::weak_ptr<Quad> weak = child;
    child->dispatchEventWith("bye", true);
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(rootSaw);  // the chain was fixed when the dispatch began
}

// Handles from subscribe(): each removes exactly its own listener, also from inside a
// dispatch (the removed one is not called later in it; one subscribed there waits for the
// next), and a handle kept past its dispatcher's end does nothing.
TEST(Events, SubscriptionsEndExactlyTheirListener) {
    auto sprite = makeSprite();
    std::vector<std::string> calls;
    auto record = [&](const char* name) { return [&calls, name](Event&) { calls.push_back(name); }; };
    Subscription first = sprite->subscribe("ping", record("first"));
    Subscription second, late;
    Subscription dropper = sprite->subscribe("ping", [&](Event&) {
        calls.push_back("dropper");
        second.reset();  // later in the order: not called any more
        if (!late.active()) late = sprite->subscribe("ping", record("late"));
    });
    second = sprite->subscribe("ping", record("second"));
    sprite->addEventListener("ping", record("plain"));
    Subscription other = sprite->subscribe("pong", record("pong"));
    first.reset();
    sprite->dispatchEventWith("ping");
    EXPECT_EQ(calls, (std::vector<std::string>{"dropper", "plain"}));
    EXPECT_FALSE(second.active());
    calls.clear();
    sprite->dispatchEventWith("ping");
    sprite->dispatchEventWith("pong");
    EXPECT_EQ(calls, (std::vector<std::string>{"dropper", "plain", "late", "pong"}));

    // Moving a handle moves the listener's end with it.
    calls.clear();
    Subscription moved = std::move(other);
    other.reset();
    sprite->dispatchEventWith("pong");
    moved = Subscription();
    sprite->dispatchEventWith("pong");
    EXPECT_EQ(calls, (std::vector<std::string>{"pong"}));

    // A listener may end its own subscription while it runs.
    Subscription self;
    int selfCalls = 0;
    self = sprite->subscribe("self", [&](Event&) {
        ++selfCalls;
        self.reset();
    });
    sprite->dispatchEventWith("self");
    sprite->dispatchEventWith("self");
    EXPECT_EQ(selfCalls, 1);

    // Outliving the dispatcher: the handles are dropped after it (ASan sees any touch).
    EXPECT_TRUE(late.active());
    sprite.reset();
    EXPECT_FALSE(late.active());
    late.reset();
}

TEST(Stage, AddedRemovedAndEnterFrameEvents) {
    Stage stage(100, 100);
    auto holder = makeSprite();
    auto leaf = std::make_shared<Quad>(1, 1);
    holder->addChild(leaf);
    int added = 0, removed = 0, frames = 0;
    double passed = 0;
    leaf->addEventListener(events::kAddedToStage, [&](Event&) { ++added; });
    leaf->addEventListener(events::kRemovedFromStage, [&](Event&) { ++removed; });
    leaf->addEventListener(events::kEnterFrame, [&](Event& e) {
        ++frames;
        passed += std::any_cast<double>(e.data());
    });
    stage.advanceTime(0.1);
    EXPECT_EQ(frames, 0);  // not on the stage yet
    stage.addChild(holder);
    EXPECT_EQ(added, 1);
    stage.advanceTime(0.1);
    stage.advanceTime(0.2);
    EXPECT_EQ(frames, 2);
    EXPECT_NEAR(passed, 0.3, 1e-9);
    holder->removeFromParent();
    EXPECT_EQ(removed, 1);
    stage.advanceTime(0.1);
    EXPECT_EQ(frames, 2);
}

// The stage keeps its enter-frame listeners in display order (parents before children,
// children bottom to top) as branches are added, moved, reparented and removed, and a
// frame reaches the objects that listened when it began.
TEST(Stage, EnterFrameFollowsTheDisplayOrderAsTheTreeChanges) {
    Stage stage(100, 100);
    auto a = makeSprite(), b = makeSprite(), a1 = makeSprite(), a2 = makeSprite(), loose = makeSprite();
    std::string order;
    std::map<DisplayObject*, ListenerId> ids;
    auto listen = [&](const SpritePtr& o, char name) {
        ids[o.get()] = o->addEventListener(events::kEnterFrame, [&order, name](Event&) { order += name; });
    };
    auto frame = [&] {
        order.clear();
        stage.advanceTime(0.1);
        return order;
    };
    // Listeners added before and after their branch joins the stage.
    listen(a1, '1');
    a->addChild(a1);
    a->addChild(a2);
    stage.addChild(a);
    stage.addChild(b);
    listen(a, 'a');
    listen(b, 'b');
    listen(a2, '2');
    EXPECT_EQ(frame(), "a12b");
    a->setChildIndex(a2.get(), 0);
    EXPECT_EQ(frame(), "a21b");
    stage.swapChildren(a.get(), b.get());
    EXPECT_EQ(frame(), "ba21");
    b->addChild(a1);  // reparented
    EXPECT_EQ(frame(), "b1a2");
    stage.addChild(b);  // moved to the top
    EXPECT_EQ(frame(), "a2b1");
    a->removeEventListener(ids[a.get()]);
    b->removeEventListeners(events::kEnterFrame);
    EXPECT_EQ(frame(), "21");
    a->removeFromParent();
    EXPECT_EQ(frame(), "1");
    a->addChild(b);
    stage.addChild(a);
    EXPECT_EQ(frame(), "21");
    listen(loose, 'x');  // never on the stage
    a1->dispose();
    EXPECT_EQ(frame(), "2");

    // During a frame: an object removed by an earlier listener gets no event, one added
    // gets its first event with the next frame, and listeners may dispose their object.
    listen(b, 'b');
    a2->addEventListener(events::kEnterFrame, [&](Event&) {
        if (stage.contains(b.get())) b->removeFromParent();
        stage.addChild(loose);
    });
    EXPECT_EQ(frame(), "2");
    EXPECT_EQ(frame(), "2x");
    a2->removeEventListeners();
    a2->addEventListener(events::kEnterFrame, [&](Event&) { loose->dispose(); });
    a->addChild(b);
    EXPECT_EQ(frame(), "b");
    EXPECT_EQ(frame(), "b");
    EXPECT_EQ(a->enterFrameListenersBelow(), 2);
    EXPECT_EQ(stage.enterFrameListenersBelow(), 2);
}

// Listener names are matched exactly, whatever their length; removal by a wrong name or
// of an unknown name removes nothing.
TEST(Events, ListenersMatchTheirNameExactly) {
    EventDispatcher d;
    int heard = 0;
    const std::string longName = "a name longer than the short-string buffer";
    const ListenerId id = d.addEventListener(longName, [&](Event&) { ++heard; });
    d.addEventListener("a", [&](Event&) { heard += 10; });
    d.removeEventListener("never used anywhere", id);
    d.removeEventListener("a", id);
    d.removeEventListeners("not a name either");
    EXPECT_TRUE(d.hasEventListener(longName));
    EXPECT_FALSE(d.hasEventListener("a name longer"));
    EXPECT_FALSE(d.hasEventListener(""));
    d.dispatchEventWith(longName);
    d.dispatchEventWith("a");
    d.dispatchEventWith("b");
    EXPECT_EQ(heard, 11);
    d.removeEventListener(longName, id);
    EXPECT_FALSE(d.hasEventListener(longName));
    EXPECT_TRUE(d.hasEventListener("a"));
}

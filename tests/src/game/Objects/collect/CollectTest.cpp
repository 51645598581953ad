// The collectibles on their own: atoms, puzzle pieces and fireflies in a droplet world
// with the sample pack's art, no running level.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "DropletFixture.h"
#include "Options.h"
#include "UIControls/panels/AtomsPanel.h"
#include "SamplePack.h"
#include "events/EventCallback.h"
#include "game/Objects/collect/HOPoint.h"
#include "game/Objects/collect/SmallLight.h"
#include "managers/EventStatisticManager.h"
#include "managers/PauseManager.h"

namespace tristate {
namespace {

using testing::DropletFixture;
using testing::SamplePack;

// Owns the atoms and publishes its pause manager and event bus through the static Options fields,
// which objects under test can reach. The destructor clears those fields again, so two of these
// worlds must not be alive at once.
struct CollectWorld : DropletFixture {
    SamplePack pack;
    PauseManager pauses;
    std::vector<std::string> busEvents;  // the atoms' events only

    std::shared_ptr<EventStatisticManager> bus = std::make_shared<EventStatisticManager>();
    CollectWorld() {
        Options::pauseManager = &pauses;
        // The pointer form of any_cast yields null when the first argument is no string, so other
        // kinds of events are ignored instead of throwing.
        bus->addDispatcherFunction(EventCallback([this](const EventArgs& a) {
            if (!a.empty())
                if (auto* s = std::any_cast<std::string>(&a[0]); s && *s == "collectAnyAtom") busEvents.push_back(*s);
        }));
        Options::eventStatisticManager = bus;
        // Centred at y 560 and 40 high, so the surface the droplet rests on is at y 540.
        floorBox(500, 560, 1000, 40);
    }
    ~CollectWorld() {
        // Atoms go while the pause manager and the bus are still published. Those that disposed
        // themselves during play are still in the list and get a second dispose call.
        for (auto& a : atoms) a->dispose();
        Options::pauseManager = nullptr;
        Options::eventStatisticManager.reset();
    }
    // The list keeps a reference to each atom, so play() can animate it and the destructor can
    // dispose it even if the test drops its own.
    std::shared_ptr<HOPoint> atom(const char* type, double x, double y) {
        atoms.push_back(BaseObject::create<HOPoint>(false, type, x, y, 40, 40));
        return atoms.back();
    }
    // Steps the world and the molecules' animations by hand (no display framework here).
    void play(int steps) {
        for (int i = 0; i < steps; ++i) {
            frame();
            for (auto& a : atoms)
                if (!a->disposed() && a->visual()) a->visual()->advanceTime(kInterval);
        }
    }
    std::vector<std::shared_ptr<HOPoint>> atoms;
};

TEST(Atoms, ThePlayerTakesAnAtomInAnyStateAndItFliesInThenGoes) {
    for (int state : {TermometrState::ICE, TermometrState::WATER, TermometrState::GAS}) {
        CollectWorld w;
        auto& droplet = w.make(300, 500);
        w.frames(20);
        droplet.termometr->toDefault();
        // Six ticks are enough to reach gas or ice from the default state; water is that default
        // and needs none.
        for (int i = 0; i < 6 && state != TermometrState::WATER; ++i)
            state == TermometrState::GAS ? droplet.termometr->addTick() : droplet.termometr->removeTick();
        // The far atom is the control, 500 units right of where the droplet starts. Were it taken,
        // its "H" would fill slot 0, which is checked to be empty below.
        auto far = w.atom("H", 800, 480);
        auto near = w.atom("O", 280, 480);
        w.play(2);
        EXPECT_TRUE(near->isEnd()) << state;
        EXPECT_FALSE(far->isEnd()) << state;
        EXPECT_FALSE(near->isAngryPick);
        EXPECT_TRUE(AtomsPanel::atomIsOn1);
        EXPECT_FALSE(AtomsPanel::atomIsOn0);
        EXPECT_EQ(w.busEvents, std::vector<std::string>{"collectAnyAtom"});
        // Out of the world at once; the molecule shrinks into the droplet and the atom
        // disposes itself when the current pass of its idle animation ends.
        EXPECT_EQ(near->body(), nullptr);
        EXPECT_FALSE(near->visualBg()->visible());
        // Holding the molecule separately lets its scale be read whatever the atom does with its
        // own reference.
        const auto molecule = near->visual();
        ASSERT_TRUE(molecule);
        // Rewinding keeps the atom from reaching the end of the pass, and so its disposal, before
        // the shrinking has been measured.
        molecule->state().getCurrent(0)->trackTime = 0;  // a full pass is left
        // Twelve steps of 1/48 s are 0.25 s, enough for the shrinking; the 60 that follow give the
        // animation pass time to end.
        w.play(12);
        EXPECT_NEAR(molecule->scaleX(), 0, 1e-6);
        w.play(60);
        EXPECT_TRUE(near->disposed());
        EXPECT_EQ(near->state(), HOPoint::DISPOSE);
        EXPECT_EQ(w.busEvents.size(), 1u);  // the ring's other balls take it only once
    }
}

TEST(Atoms, EnemiesSpoilAtomsAndDyingDropletsTakeNone) {
    CollectWorld w;
    auto atom = w.atom("H", 0, 0);
    auto& droplet = w.make(600, 300);
    droplet.doDie();
    atom->touchedBy(&droplet, false);
    EXPECT_FALSE(atom->isEnd());
    // An enemy's touch needs no droplet, hence the null pointer. The event is still sent, but the
    // panel's count stays at 0.
    atom->touchedBy(nullptr, true);  // an enemy, dying or not
    EXPECT_TRUE(atom->isEnd());
    EXPECT_TRUE(atom->isAngryPick);
    EXPECT_EQ(w.busEvents, std::vector<std::string>{"collectAnyAtom"});
    EXPECT_EQ(AtomsPanel::atomCount(), 0);  // no slot fills
}

TEST(Atoms, PanelSlotsFillInTheirOrderAndAtomsCreatedTakenCount) {
    // "O" goes to slot 1, the first "H" to slot 0 and a second "H" to slot 2. So H, H leaves the
    // middle slot empty, and H, O, H fills all three.
    struct Case {
        std::vector<const char*> types;
        int count;
        bool on0, on1, on2;
    } cases[] = {{{"H"}, 1, true, false, false},
                 {{"O"}, 1, false, true, false},
                 {{"H", "H"}, 2, true, false, true},
                 {{"H", "O", "H"}, 3, true, true, true}};
    for (const auto& c : cases) {
        // The slots are static and would otherwise carry over from the case before.
        AtomsPanel::resetStatics();
        std::vector<std::shared_ptr<HOPoint>> dead;
        for (const char* t : c.types) {
            // These atoms get no position and go straight to the disposed state, with no droplet
            // world around them. They must still count as taken, though they have no picture.
            dead.push_back(BaseObject::create<HOPoint>(true, t));
            dead.back()->changeState(HOPoint::DISPOSE);
            EXPECT_TRUE(dead.back()->isEnd());
            EXPECT_EQ(dead.back()->visual(), nullptr);
        }
        EXPECT_EQ(AtomsPanel::atomCount(), c.count);
        EXPECT_EQ(AtomsPanel::atomIsOn0, c.on0);
        EXPECT_EQ(AtomsPanel::atomIsOn1, c.on1);
        EXPECT_EQ(AtomsPanel::atomIsOn2, c.on2);
    }
}

TEST(Atoms, APauseHoldsTheFlyInAndTheResumeContinuesIt) {
    CollectWorld w;
    auto& droplet = w.make(300, 500);
    w.frames(20);
    auto atom = w.atom("H", 280, 480);
    w.play(2);
    ASSERT_TRUE(atom->isEnd());
    w.play(3);
    // Three steps after the take the shrinking is still under way. The 0.5 s advanced during the
    // pause would be enough to finish it, so an unchanged scale shows that it was held.
    const float held = atom->visual()->scaleX();
    w.pauses.pause();
    DropletFixture::advance(0.5);
    EXPECT_FLOAT_EQ(atom->visual()->scaleX(), held);
    w.pauses.resume();
    DropletFixture::advance(0.3);
    EXPECT_NEAR(atom->visual()->scaleX(), 0, 1e-6);
    (void)droplet;
}

TEST(Fireflies, AMovingFireflyRunsFromAToBAndBackWithItsSensor) {
    CollectWorld w;
    // The two offset pairs are relative to (500, 300): A is (460, 300) and B is (540, 290), with 1
    // s for each leg.
    auto light = std::make_shared<SmallLight>(500, 300, -40, 0, 40, -10, 1);
    ASSERT_TRUE(light->pathTween());
    ASSERT_TRUE(light->clip());
    struct Case {
        double at, x, y;
    } cases[] = {{0, 460, 300}, {0.5, 500, 295}, {1, 540, 290}, {1.5, 500, 295}, {2, 460, 300}, {3, 540, 290}};
    // The cases hold absolute times while advanceTime takes a step, so they must stay in ascending
    // order. At 1.5 s the firefly is halfway back, at 2 s on A, and at 3 s on B again.
    double now = 0;
    for (const auto& c : cases) {
        light->pathTween()->advanceTime(c.at - now);
        now = c.at;
        EXPECT_NEAR(light->clip()->x(), c.x, 1e-3) << c.at;
        EXPECT_NEAR(light->clip()->y(), c.y, 1e-3) << c.at;
        EXPECT_NEAR(light->body()->position().x, c.x, 1e-3) << c.at;
    }
    // A firefly without a time stays put.
    SmallLight still(100, 100, -40, 0, 40, 0, 0);
    EXPECT_FALSE(still.pathTween());
    light->dispose();
}

TEST(Fireflies, TheRingTakesAFireflyOnceAndOnlyWhilePlayRuns) {
    struct Case {
        const char* name;
        bool inGame, dies, taken;
    } cases[] = {{"in play", true, false, true}, {"after the end", false, false, false}, {"dying", true, true, false}};
    for (const auto& c : cases) {
        CollectWorld w;
        auto& droplet = w.make(300, 500);
        w.frames(20);
        // Dying and the play flag are set before the collectibles exist, so the very first contact
        // already meets them.
        if (c.dies) droplet.doDie();
        Options::inGame = c.inGame;
        auto light = std::make_shared<SmallLight>(300, 500);
        auto piece = std::make_shared<PuzzlePart>(260, 540, 80, 80, 1);
        w.frames(2);
        EXPECT_EQ(light->taken(), c.taken) << c.name;
        EXPECT_EQ(piece->taken(), c.taken) << c.name;
        // A taken firefly may have lost its body or merely left the world; both count as gone.
        EXPECT_EQ(light->body() && light->body()->world(), !c.taken) << c.name;
        if (!c.taken) {
            // Collectibles left untaken do not dispose themselves, so the test does it before the
            // world is destroyed.
            light->dispose();
            piece->dispose();
            continue;
        }
        // The fly-in ends in 0.2 s and the firefly is gone; so is the piece.
        w.frames(12);
        EXPECT_TRUE(light->disposed()) << c.name;
        EXPECT_EQ(light->index, -1);
        EXPECT_TRUE(piece->disposed()) << c.name;
    }
}

}  // namespace
}  // namespace tristate

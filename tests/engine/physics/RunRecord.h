#pragma once
// A recorded run of one scene, for tests that run it two ways and compare them to the bit:
// every mover's place, turn and speed every few steps, and every begin and end of an
// interaction by step. Within a step the ends come in the order of Chipmunk's set of pairs,
// which follows where the shapes lie in memory, so a step's events are kept as a set.
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Droplet.h"

namespace physics_test {

struct RunRecord {
    World world{{0, kGameGravity}};
    std::vector<std::shared_ptr<Body>> movers;
    std::map<const Shape*, int> names;
    std::vector<double> states;
    std::vector<std::string> events, stepEvents;
    bool slept = false;

    // The shape is named after those named before and given the callback type.
    void name(Shape* shape, const CbType& any) {
        shape->cbTypes().add(any);
        names[shape] = int(names.size());
    }
    // The movers' shapes are named as `name` does.
    void nameMovers(const CbType& any) {
        for (const auto& m : movers)
            for (const auto& s : m->shapes()) name(s.get(), any);
    }
    // A droplet joins the world; its centre and its balls are movers.
    void addDroplet(Vec2 at) {
        Droplet droplet(at);
        world.add(droplet.compound);
        movers.push_back(droplet.centre);
        for (auto& b : droplet.balls) movers.push_back(b);
    }

    // Records every begin and end between shapes of the type, the two names in the callback's
    // order (or the lower first: `lowFirst`); `also` hears each of them after the record.
    void listen(const CbType& any, bool lowFirst, std::function<void(const InteractionCallback&, int, int)> also = {}) {
        for (CbEvent e : {CbEvent::Begin, CbEvent::End})
            world.addListener(InteractionListener::make(
                e, InteractionType::Any, {any}, {any}, [this, lowFirst, also](const InteractionCallback& cb) {
                    const int a = names[cb.shape1], b = names[cb.shape2];
                    const int first = lowFirst ? std::min(a, b) : a, second = lowFirst ? std::max(a, b) : b;
                    stepEvents.push_back(std::to_string(int(cb.event)) + " " + std::to_string(first) + " " +
                                         std::to_string(second));
                    if (also) also(cb, a, b);
                }));
    }

    // The events heard since the last call, as a set under the label.
    void keepEvents(const std::string& label) {
        std::sort(stepEvents.begin(), stepEvents.end());
        for (const auto& e : stepEvents) events.push_back(label + ": " + e);
        stepEvents.clear();
    }

    // After each step: its events, whether anything sleeps, and every fifth step the movers' states.
    void endStep(int step) {
        keepEvents(std::to_string(step));
        for (const auto& m : movers) slept = slept || m->isSleeping();
        if (step % 5 == 0)
            for (const auto& m : movers)
                states.insert(states.end(), {m->position().x, m->position().y, m->rotation(), m->velocity().x, m->velocity().y,
                                             m->angularVel()});
    }
};

}  // namespace physics_test

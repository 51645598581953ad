/*
 * Builds a fixed skeleton document in memory, so benchmarks need no asset file and get the same
 * input on each run. One loop makes the bone, slot, attachment and timelines of each link, and the
 * document is put together afterwards.
 */
#pragma once
// The benchmark skeleton shared by the skeleton benchmarks.
#include <string>

#include <nlohmann/json.hpp>

namespace benchskeleton {

// A chain of 15 bones, a region on each and a mesh weighted on two, with a
// looping animation that turns, moves and scales every bone and fires an event.
inline nlohmann::json makeSkeleton() {
    using nlohmann::json;
    json doc;
    doc["skeleton"] = {{"spine", "3.8.99"}};
    json bones = json::array(), slots = json::array(), atts = json::object(), timelines = json::object();
    for (int i = 0; i < 15; ++i) {
        const std::string name = "b" + std::to_string(i);
        // Each bone starts 20 along its parent, at its tip, and turns 5 degrees more, so b14 is
        // turned 70 degrees in the setup pose.
        json b = {{"name", name}, {"length", 20}, {"x", i ? 20 : 0}, {"rotation", i ? 5 : 0}};
        // Parents come earlier in the array than their children, which the reader of this format
        // relies on.
        if (i) b["parent"] = "b" + std::to_string(i - 1);
        bones.push_back(b);
        slots.push_back({{"name", "s" + name}, {"bone", name}, {"attachment", "a"}});
        if (i == 7) {
            // Each vertex is a bone count followed by index, x, y and weight per bone. The first,
            // 2, 7, 0, 0, 0.5, 8, -20, 0, 0.5, is shared half and half by bones 7 and 8.
            atts["s" + name] = {{"a",
                                 {{"type", "mesh"},
                                  {"uvs", {0, 0, 1, 0, 1, 1, 0, 1}},
                                  {"triangles", {0, 1, 2, 2, 3, 0}},
                                  {"vertices", {2, 7, 0,  0,  0.5, 8, -20, 0, 0.5, 1,   7, 20,  0,  1,
                                                1, 7, 20, 20, 1,   2, 7,   0, 20,  0.5, 8, -20, 20, 0.5}}}}};
        } else {
            atts["s" + name] = {{"a", {{"width", 32}, {"height", 16}}}};
        }
        timelines[name] = {{"rotate",
                            {{{"time", 0}, {"angle", 0}},
                             {{"time", 0.5}, {"angle", 20}, {"curve", {0.25, 0, 0.75, 1}}},
                             {{"time", 1}, {"angle", 0}}}},
                           {"translate", {{{"time", 0}, {"x", 0}, {"y", 0}}, {{"time", 1}, {"x", 2}, {"y", 3}}}},
                           {"scale", {{{"time", 0}, {"x", 1}, {"y", 1}}, {{"time", 1}, {"x", 1.1}, {"y", 0.9}}}}};
    }
    doc["bones"] = bones;
    doc["slots"] = slots;
    doc["skins"] = {{"default", atts}};
    doc["events"] = {{"tick", json::object()}};
    // The event key lies mid-loop, while "other" poses b3 alone with a single key.
    doc["animations"] = {{"loop", {{"bones", timelines}, {"events", {{{"time", 0.5}, {"name", "tick"}}}}}},
                         {"other", {{"bones", {{"b3", {{"rotate", {{{"time", 0}, {"angle", 30}}}}}}}}}}};
    return doc;
}

}  // namespace benchskeleton

#pragma once
// The layer readers: each turns one named layer of the level document into the level's
// content, at once, in its constructor, and keeps what it read in document order. The
// objects of the level (webs, drop sources, geysers, seeds, flowers, fireflies, atoms,
// droplets) are built by their own classes; until a class exists its reader keeps the
// parsed placement and params, which is what that class will be constructed from.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/formats/Value.h"
#include "engine/physics/Body.h"
#include "game/Objects/sunshine/Sunshine.h"
#include "game/layers/LayerReader.h"

namespace tristate {

class SomeWaterBoy;
class AngryWaterBoy;
class SVGFormat;
class InTutorialObject;

// One element a reader took: its centre or corner, size, rotation, name and params.
struct PlacedElement {
    double x = 0, y = 0, width = 0, height = 0, rotation = 0;
    std::optional<std::string> name;
    engine::formats::Value params = engine::formats::Value::object();
};

// ---- simple readers ----------------------------------------------------------

class PuzzlePart;

// The puzzle pieces: one per element of the layer "Puzzles" whose "index" is at most 3,
// whose slot's part is still to win, and whose model is not empty.
class PuzzlesLayer {
public:
    PuzzlesLayer();
    ~PuzzlesLayer();
    void dispose();
    std::vector<std::shared_ptr<PuzzlePart>> parts;
};

class StickyObject;
class ToWaterObj;
class Spiderweb;
class FirstNPC;

// The sticky zones: one per rect of the layer "Sticky", with their listeners.
class StickyLayer {
public:
    StickyLayer();
    ~StickyLayer();
    void dispose();
    std::vector<std::unique_ptr<StickyObject>> someArr;
};

// The sun beams: one per path of the layer "Sun" (its first point, first and second edge
// lengths, pi plus the first edge's angle, param "withLens"), named after the path.
class SunshineLayer {
public:
    struct Beam {
        PlacedElement place;
        bool withLens = false;
    };
    SunshineLayer();
    ~SunshineLayer();
    // The beams, in layer order, every frame with the level's fixed step.
    void postUpdate(double timeStep);
    void dispose();
    std::vector<Beam> beams;
    std::vector<std::unique_ptr<Sunshine>> sunshines;
    int updates = 0;

private:
    Sunshine::DropletIndex droplets_;
};

// The webs: one per non-empty path of the layer "SpiderNet" (its rectangle), regrowing
// only with the param "needAutoUnDestroy" "1"; on the level's sensor layer.
class SpiderNetLayer {
public:
    SpiderNetLayer();
    ~SpiderNetLayer();
    void dispose();
    std::vector<std::shared_ptr<Spiderweb>> someArr;
};

class HeadSoundCollider;

// The spoken-hint zones: one per non-empty rect of the layer "HeadSound", by its param "id".
class SoundHeadLayer {
public:
    SoundHeadLayer();
    ~SoundHeadLayer();
    // Removes and disposes every zone of that voice line (each line is said once per attempt).
    void disposeHeadSoundCollider(const std::string& id);
    void dispose();
    std::vector<std::shared_ptr<HeadSoundCollider>> someArr;
};

class BigWaterItem;

// The drop sources: one per non-empty rectangle of the layer "BigWater"; they start
// spraying when the player's droplet has appeared.
class BigWaterLayer {
public:
    struct Source {
        PlacedElement place;
        double delay = 0.25, yPower = 400, xPower = 75;
    };
    BigWaterLayer();
    ~BigWaterLayer();
    void initAllBigWaterItem();
    void dispose();
    std::vector<Source> someArr;
    std::vector<std::unique_ptr<BigWaterItem>> items;
    bool started = false;
};

// The to-water zones: one per non-empty rect of the layer "ToWater".
class ToWaterLayer {
public:
    ToWaterLayer();
    ~ToWaterLayer();
    void dispose();
    std::vector<std::unique_ptr<ToWaterObj>> someArr;
};

// The insects: one per rect of the layer "Insect", at its centre, scared off to the
// point of the params "nextX" / "nextY" (the rect's own corner where missing) in
// "nextTime" seconds; their skeletons on the level's topmost layer.
class NPCLayer {
public:
    NPCLayer();
    ~NPCLayer();
    void dispose();
    std::vector<std::shared_ptr<FirstNPC>> someArr;
};

class GeyserObj;

// The geysers: one per rectangle of the layer "Geyser" (params "speed", default 1000, and
// "auto", default 0), armed at the end of the level's set-up.
class GeyserLayer {
public:
    struct Geyser {
        PlacedElement place;
        double speed = 1000, autoTime = 0;
    };
    GeyserLayer();
    ~GeyserLayer();
    void initAll();
    void dispose();
    std::vector<Geyser> someArr;
    std::vector<std::unique_ptr<GeyserObj>> geysers;
    bool started = false;
};

// The hanging droplets: one per rectangle of the layer "Droplet", at its centre, on
// the droplets' world layer; built before the player, so their ids come first.
class SomeWaterBoyLayer {
public:
    SomeWaterBoyLayer();
    ~SomeWaterBoyLayer() { dispose(); }
    void updateSomeWaterBoy();
    void dispose();
    std::vector<std::shared_ptr<SomeWaterBoy>> someArr;
};

// The enemy droplets: one per rectangle of the layer "AngryWater", at its centre,
// patrolling by the params "right" and "left" (seconds); built after the player.
class AngryWaterBoyLayer {
public:
    AngryWaterBoyLayer();
    ~AngryWaterBoyLayer() { dispose(); }
    void updateAngryWaterBoy();
    void dispose();
    std::vector<std::shared_ptr<AngryWaterBoy>> someArr;
};

// Static bodies in the world and in Options::magnetArr; the level removes them.
class MagnetBodyLayer {
public:
    MagnetBodyLayer();
    void dispose() {}
    int count = 0;
};

// ---- tutorial and hint steps -------------------------------------------------

// The level data of one step machine: per step layer "<prefix>" + n (n = 1, 2, ...
// up to the first missing one) its picture records, and per trigger rect (by the
// integer of its "step" param) its params and, when the rect is an event or on/off
// box, its rect model. The records and rect models are shared with the machine's
// steps; dispose() disposes every record and every rect model (a second dispose of
// either does nothing).
class StepLayerReader {
public:
    using Records = std::vector<std::shared_ptr<InTutorialObject>>;
    // Entry n - 1 is step n; an absent entry is a step layer without elements.
    std::vector<std::optional<Records>> stepObjectsArr;
    std::map<int, std::shared_ptr<RectModelNew>> triggersDic;
    // Every step read has params here: a step without a trigger element gets an empty
    // object (logged), so the step machines never read a missing entry.
    std::map<int, engine::formats::Value> triggersParamDic;
    double offsetX = 0, offsetY = 0;
    int triggerElements = 0;
    void dispose();

protected:
    void read(const std::string& stepPrefix, const std::string& triggerLabel);
};

class TutorialLayer : public StepLayerReader {
public:
    TutorialLayer() { read("TutorialStep", "TutorialTrigger"); }
};

class HintNewLayer : public StepLayerReader {
public:
    HintNewLayer();
    bool hasHints = false;
    bool hintButtonShown = false;
};

// ---- start, finish, fireflies, atoms -------------------------------------------

class StartSeed;
class CheckPoint;

class HeroStartLayer {
public:
    HeroStartLayer();
    ~HeroStartLayer();
    // Opens the seeds (their "complete" shows the droplet); without a seed that can
    // signal (none, or its flower skeleton missing) the droplet is shown at once.
    void start();
    // Releases the places and the seeds, last first.
    void dispose();
    // Takes a seed: its "complete" shows the droplet, its pictures go on the level's layers.
    void addSeed(std::shared_ptr<StartSeed> seed);
    std::vector<std::unique_ptr<RectModelNew>> someArr;  // one place
    std::vector<std::shared_ptr<StartSeed>> seeds;
    bool started = false;
    // How often the droplet was shown (once, however often a seed sends "complete").
    int heroShows() const { return heroShows_; }

private:
    void showHero();
    int heroShows_ = 0;
};

class CheckPointLayer {
public:
    CheckPointLayer();
    ~CheckPointLayer();
    // The end check, run by a flower each time it takes the droplet.
    void updateCheckPoint();
    // A flower's closing animation ended ("complete").
    void onFlowerComplete();
    void dispose();
    std::vector<std::shared_ptr<CheckPoint>> someArr;
    bool allCheckPointEnd = false;
    // A flower took the droplet while a main flower was left unreached: the level ends
    // lost when that flower has closed (no droplet is left to reach the others).
    bool droppedWithoutWin = false;
    int score = 0;
    // Main flowers whose element no body could stand on (left out by the reader).
    int mainLeftOut = 0;
    // In the normal mode: main flowers were left out and none is left, so the level
    // cannot be won as it was drawn.
    bool unwinnable = false;
};

class SmallLight;

// The fireflies of the firefly mode: one per element of the layer "SmallLight" with a
// non-empty model, numbered by list position.
class SmallLightLayer {
public:
    SmallLightLayer();
    // The fireflies a level document places: the elements of its layer "SmallLight"
    // whose model is not empty, as the reader takes them.
    static int count(const SVGFormat& document);
    ~SmallLightLayer();
    // The player's droplet took the firefly at that position: it leaves the list and is
    // counted; the last one of the target ends the level as a win 0.2 s later.
    void removeItem(int index);
    void dispose();
    std::vector<std::shared_ptr<SmallLight>> someArr;
};

class HOPoint;

// The atoms of the normal mode: one per rect of the layer "Atom", typed "H", "O", "H"
// by position; the positions the layer leaves empty get atoms created taken.
class HOPointLayer {
public:
    HOPointLayer();
    ~HOPointLayer();
    // The types of the atoms that ended without an enemy taking them, in layer order.
    std::vector<std::string> endHO() const;
    void dispose();
    std::vector<std::shared_ptr<HOPoint>> someArr;
};

}  // namespace tristate

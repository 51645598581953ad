/*
 * Builds a level's objects from the labelled layers of its drawing: constructors walk a layer,
 * turn its elements into places through the layers:: helpers and create the matching game object
 * or body. An element whose place is refused is logged and skipped, so the rest of the level still
 * loads. Some objects wait for a later call, such as HeroStartLayer::start, which leads through
 * the seed's signal to the droplet's appearance. Finish flowers and small lights also decide the
 * end of the level, through Options::isEnd and the win or lose window. Disposing empties the
 * lists, so a repeated dispose finds nothing left.
 */
#include "game/layers/LevelLayers.h"

#include <algorithm>
#include <cmath>

#include "Options.h"
#include "constants/GameModeType.h"
#include "engine/physics/Shape.h"
#include "engine/physics/World.h"
#include "engine/runtime/Log.h"
#include "game/Game.h"
#include "game/Objects/collect/HOPoint.h"
#include "game/Objects/collect/SmallLight.h"
#include "game/Objects/bigWater/BigWaterItem.h"
#include "game/Objects/geyser/GeyserObj.h"
#include "game/Objects/headSound/HeadSoundCollider.h"
#include "game/Objects/seed/CheckPoint.h"
#include "game/Objects/seed/StartSeed.h"
#include "game/Objects/sunshine/Sunshine.h"
#include "game/Objects/npc/FirstNPC.h"
#include "game/Objects/spiderweb/Spiderweb.h"
#include "game/Objects/sticky/StickyObject.h"
#include "game/hero/AngryWaterBoy.h"
#include "game/hero/SomeWaterBoy.h"
#include "game/hero/WaterBoy.h"
#include "managers/GameModeManager.h"
#include "managers/PuzzleManager.h"
#include "managers/touchManager/TouchManager.h"
#include "svgUtil/svgParser/SVGFormat.h"
#include "svgUtil/svgParser/SVGLayer.h"
#include "svgUtil/svgParser/graphic/SVGImage.h"
#include "svgUtil/svgParser/graphic/SVGRect.h"
#include "tutorial/InTutorialObject.h"

namespace tristate {

namespace {

using layers::asRect;

// A level without this layer simply yields no elements, so its reader ends up with an empty list.
template <class F>
void eachElement(const char* label, F&& f) {
    const SVGLayer* layer = layers::find(label);
    if (!layer) return;
    for (const auto& element : layer->paths) f(*element);
}

// Takes the numbers out of the model, because eachRectModel disposes it as soon as the callback
// returns.
PlacedElement fromModel(const RectModelNew& m, const SVGGraphic& e) {
    PlacedElement p;
    p.x = m.x, p.y = m.y, p.width = m.width, p.height = m.height, p.rotation = m.rotation;
    p.name = e.name;
    p.params = e.params;
    return p;
}

// With centre set, a corner at (100, 40) and a size of 20 x 10 give the place (110, 45). The
// rotation is not filled in, as a Corner has none.
PlacedElement fromCorner(const layers::Corner& c, const SVGGraphic& e, bool centre) {
    PlacedElement p;
    p.x = c.x + (centre ? c.width / 2 : 0), p.y = c.y + (centre ? c.height / 2 : 0);
    p.width = c.width, p.height = c.height;
    p.name = e.name;
    p.params = e.params;
    return p;
}

// Unlike fromCorner there is no shift to the middle: the place keeps the rectangle's own x and y,
// and its rotation.
PlacedElement fromPath(const RectModel& r, const SVGGraphic& e) {
    PlacedElement p;
    p.x = r.x, p.y = r.y, p.width = r.width, p.height = r.height, p.rotation = r.rotation;
    p.name = e.name;
    p.params = e.params;
    return p;
}

// Reads each rect or image with the placed-object model; skipEmpty drops empty models.
template <class F>
void eachRectModel(const char* label, bool skipEmpty, F&& f) {
    // The model is lent to f for the length of the call only, so f must not keep a reference to
    // it.
    eachElement(label, [&](const SVGGraphic& e) {
        const SVGRect* rect = asRect(e);
        if (!rect) return;
        auto m = RectModelNew::getRectModelNew(e.name.value_or(""));
        m->parseRect(*rect);
        if (!(skipEmpty && m->isEmpty())) f(*m, e);
        m->dispose();
    });
}

}  // namespace

// Builds the puzzle parts that may still be shown; a missing index reads as 0.
PuzzlesLayer::PuzzlesLayer() {
    eachElement("Puzzles", [&](const SVGGraphic& e) {
        auto m = layers::model(e);
        const double raw = layers::strictNumber(e.params, "index");
        // NaN is caught first because converting it to int is undefined; 2.9 becomes 2.
        const int index = std::isnan(raw) ? 0 : int(std::trunc(raw));
        // Without a puzzle manager each index counts as available.
        const bool available = !Options::puzzleManager || Options::puzzleManager->isAvailableIndex(index);
        // placeable stands last because it writes a log line: a part skipped for its index,
        // availability or emptiness stays silent.
        if (index <= 3 && available && !m->isEmpty() &&
            layers::placeable("PuzzlesLayer", "Puzzles", e, m->x, m->y, m->width, m->height, false))
            parts.push_back(PuzzlePart::make(m->x, m->y, m->width, m->height, index));
        m->dispose();
    });
}

PuzzlesLayer::~PuzzlesLayer() { dispose(); }

void PuzzlesLayer::dispose() {
    for (auto& p : parts) {
        p->removeFromParent();
        p->dispose();
    }
    parts.clear();
}

namespace {
// Disposes a reader's objects, last first, and empties the list.
template <class List>
void disposeLastFirst(List& list) {
    // Null entries are passed over, and the list is emptied afterwards so that the destructor's
    // own call to dispose does nothing more.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (*it) (*it)->dispose();
    list.clear();
}
}  // namespace

StickyLayer::StickyLayer() {
    // Empty models are let through here, so placeable, not a silent skip, judges them. It asks for
    // a positive width and height.
    eachRectModel("Sticky", false, [&](const RectModelNew& m, const SVGGraphic& e) {
        if (layers::placeable("StickyLayer", "Sticky", e, m.x, m.y, m.width, m.height, true))
            someArr.push_back(std::make_unique<StickyObject>(m, true));
    });
}

StickyLayer::~StickyLayer() { dispose(); }

void StickyLayer::dispose() { disposeLastFirst(someArr); }

// Keeps a Beam record beside each Sunshine, at the same index in both lists.
SunshineLayer::SunshineLayer() {
    eachElement("Sun", [&](const SVGGraphic& e) {
        auto r = layers::pathRectangle(e);
        if (!r || !layers::placeable("SunshineLayer", "Sun", e, r->x, r->y, r->width, r->height, false)) return;
        Beam b{fromPath(*r, e), layers::flag(e.params, "withLens")};
        // Turns the beam by half a turn, in radians: a drawn rotation of 0 is stored and passed on
        // as pi.
        b.place.rotation += M_PI;
        beams.push_back(std::move(b));
        // Taken after the push_back and used at once, since the next push_back may move the
        // records and leave the reference dangling.
        const Beam& s = beams.back();
        sunshines.push_back(
            std::make_unique<Sunshine>(s.place.x, s.place.y, s.place.width, s.place.height, s.place.rotation, s.withLens));
    });
}

SunshineLayer::~SunshineLayer() { dispose(); }

void SunshineLayer::postUpdate(double timeStep) {
    // The droplets are read once for all the beams.
    droplets_.collect();
    // Each beam works on the droplets gathered above, so collect must come before this loop.
    for (auto& beam : sunshines) beam->postUpdate(timeStep, droplets_);
    ++updates;
}

void SunshineLayer::dispose() {
    for (auto it = sunshines.rbegin(); it != sunshines.rend(); ++it) (*it)->dispose();
    sunshines.clear();
    beams.clear();
}

SpiderNetLayer::SpiderNetLayer() {
    eachElement("SpiderNet", [&](const SVGGraphic& e) {
        auto r = layers::pathRectangle(e);
        // An empty rectangle is dropped without a log line; one that is not empty must also have a
        // positive size and lie within the limits.
        if (!r || r->isEmpty() || !layers::placeable("SpiderNetLayer", "SpiderNet", e, r->x, r->y, r->width, r->height, true))
            return;
        someArr.push_back(Spiderweb::make(r->x, r->y, r->width, r->height, r->rotation, layers::text(e.params, "imgId"),
                                          layers::flag(e.params, "needAutoUnDestroy")));
        // The touch area reaches 25 units past the web on each side: a web at (100, 100) of 40 x
        // 60 gets (75, 75) with 90 x 110. The web's rotation is not passed. The last argument is
        // the web's index in someArr, so the order of that list must stay as built while the quads
        // are in use.
        TouchManager::addWebQuad(r->x - 25, r->y - 25, r->width + 50, r->height + 50, int(someArr.size()) - 1);
    });
}

SpiderNetLayer::~SpiderNetLayer() { dispose(); }

void SpiderNetLayer::dispose() { disposeLastFirst(someArr); }

SoundHeadLayer::SoundHeadLayer() {
    eachRectModel("HeadSound", true, [&](const RectModelNew& m, const SVGGraphic& e) {
        if (!layers::placeable("SoundHeadLayer", "HeadSound", e, m.x, m.y, m.width, m.height, true)) return;
        someArr.push_back(std::make_shared<HeadSoundCollider>(layers::text(e.params, "id").value_or(""), m.x, m.y, m.width,
                                                              m.height, m.rotation));
    });
}

SoundHeadLayer::~SoundHeadLayer() { dispose(); }

// Takes out each collider with this id, not just the first. The matches leave someArr before any
// is disposed, so the list is already complete if a dispose leads back here. gone also keeps them
// alive during the scan, which matters if id refers to a string inside one of them.
void SoundHeadLayer::disposeHeadSoundCollider(const std::string& id) {
    std::vector<std::shared_ptr<HeadSoundCollider>> gone;
    std::erase_if(someArr, [&](const std::shared_ptr<HeadSoundCollider>& z) {
        if (z->id() != id) return false;
        gone.push_back(z);
        return true;
    });
    for (auto& z : gone) z->dispose();
}

void SoundHeadLayer::dispose() { disposeLastFirst(someArr); }

BigWaterLayer::BigWaterLayer() {
    eachRectModel("BigWater", true, [&](const RectModelNew& m, const SVGGraphic& e) {
        if (!layers::placeable("BigWaterLayer", "BigWater", e, m.x, m.y, m.width, m.height, false)) return;
        // valueOrDefault also replaces a plain 0, so a delay of 0 in the drawing becomes 0.25,
        // just like a missing one.
        someArr.push_back({fromModel(m, e), layers::valueOrDefault(e.params, "delay", 0.25),
                           layers::valueOrDefault(e.params, "yPower", 400), layers::valueOrDefault(e.params, "xPower", 75)});
        const Source& s = someArr.back();
        items.push_back(std::make_unique<BigWaterItem>(s.delay, s.yPower, s.xPower, s.place.x, s.place.y, s.place.width,
                                                       s.place.height, s.place.rotation));
    });
}

BigWaterLayer::~BigWaterLayer() { dispose(); }

// The timers are started here, not while the layer is read. started is set but not tested, so
// calling this once is up to the caller.
void BigWaterLayer::initAllBigWaterItem() {
    started = true;
    for (auto& item : items) item->initTimerCreateDrop();
}

void BigWaterLayer::dispose() {
    // Items and their source records match by index, so both lists are emptied together.
    for (auto it = items.rbegin(); it != items.rend(); ++it) (*it)->dispose();
    items.clear();
    someArr.clear();
}

ToWaterLayer::ToWaterLayer() {
    eachRectModel("ToWater", true, [&](const RectModelNew& m, const SVGGraphic& e) {
        // A body needs an area, so a flat rect that passed the emptiness test is still refused
        // here, with a log line.
        if (!layers::placeable("ToWaterLayer", "ToWater", e, m.x, m.y, m.width, m.height, true)) return;
        someArr.push_back(std::make_unique<ToWaterObj>(m.x, m.y, m.width, m.height, m.rotation));
    });
}

ToWaterLayer::~ToWaterLayer() { dispose(); }

void ToWaterLayer::dispose() { disposeLastFirst(someArr); }

// Builds insects that have a second point to go to; without nextX and nextY that point falls on
// the insect's own centre.
NPCLayer::NPCLayer() {
    eachElement("Insect", [&](const SVGGraphic& e) {
        const SVGRect* rect = asRect(e);
        if (!rect) return;
        const auto c = layers::rectCorner(*rect);
        const Matrix& m = rect->allTransform();
        const double ownX = std::isnan(rect->x) ? 0 : rect->x, ownY = std::isnan(rect->y) ? 0 : rect->y;
        // nextX is written in the rect's own coordinates, like x, so it gets the same translation
        // and half width. With x 10, width 20, tx 100 and nextX 50, the insect stands at 120 and
        // its next point is 160. Without nextX the point is 10 + 100 + 10 = 120, its own place.
        const double nextX = layers::valueOrDefault(e.params, "nextX", ownX) + m.tx + c.width / 2;
        const double nextY = layers::valueOrDefault(e.params, "nextY", ownY) + m.ty + c.height / 2;
        // Both ends must lie in the world. The second is a bare point, so it is tested with no
        // size and without asking for an area.
        if (!layers::placeable("NPCLayer", "Insect", e, c.x, c.y, c.width, c.height, true) ||
            !layers::placeable("NPCLayer", "Insect", e, nextX, nextY, 0, 0, false))
            return;
        auto insect =
            BaseObject::create<FirstNPC>("firstNPC", c.x + c.width / 2, c.y + c.height / 2, c.width, c.height,
                                         engine::physics::Vec2{nextX, nextY}, layers::valueOrDefault(e.params, "nextTime", 0));
        // Must come before the push_back, which moves the pointer out of insect.
        if (auto* top = Game::someAll(); top && insect->visual) top->addChild(insect->visual);
        someArr.push_back(std::move(insect));
    });
}

NPCLayer::~NPCLayer() { dispose(); }

void NPCLayer::dispose() { disposeLastFirst(someArr); }

GeyserLayer::GeyserLayer() {
    eachRectModel("Geyser", false, [&](const RectModelNew& m, const SVGGraphic& e) {
        // No area is asked for, so a vent of zero width or height is accepted as long as its
        // numbers are finite and within the limit.
        if (!layers::placeable("GeyserLayer", "Geyser", e, m.x, m.y, m.width, m.height, false)) return;
        someArr.push_back(
            {fromModel(m, e), layers::valueOrDefault(e.params, "speed", 1000), layers::valueOrDefault(e.params, "auto", 0)});
        // Refers into someArr and is used before the next element is added, as growth of the list
        // could move the record.
        const Geyser& g = someArr.back();
        geysers.push_back(std::make_unique<GeyserObj>(
            GeyserObj::Vent{g.place.x, g.place.y, g.place.width, g.place.height, g.place.rotation}, g.speed, g.autoTime));
    });
}

GeyserLayer::~GeyserLayer() { dispose(); }

// Vents are created while the layer is read but initialised only here, from the last to the first.
void GeyserLayer::initAll() {
    started = true;
    for (auto it = geysers.rbegin(); it != geysers.rend(); ++it) (*it)->init();
}

void GeyserLayer::dispose() {
    for (auto it = geysers.rbegin(); it != geysers.rend(); ++it) (*it)->dispose();
    geysers.clear();
    someArr.clear();
}

namespace {
template <typename Droplet>
void addDroplet(std::vector<std::shared_ptr<Droplet>>& list, std::shared_ptr<Droplet> droplet) {
    // Without a droplet layer the droplet is still listed, so it is updated and disposed like the
    // others. addChild comes first because the next line moves the pointer away.
    if (auto* layer = Game::waterBoysLayer()) layer->addChild(droplet);
    list.push_back(std::move(droplet));
}

template <typename Droplet>
void disposeDroplets(std::vector<std::shared_ptr<Droplet>>& list) {
    // Each droplet is disposed while still attached to its parent and taken off afterwards; the
    // list then lets go of its references.
    for (auto& d : list) {
        d->dispose();
        d->removeFromParent();
    }
    list.clear();
}
}  // namespace

SomeWaterBoyLayer::SomeWaterBoyLayer() {
    eachElement("Droplet", [&](const SVGGraphic& e) {
        if (const SVGRect* rect = asRect(e)) {
            // The droplet starts at the middle of its rect. The size serves only the limit check,
            // so a rect of zero size can mark a start point.
            const PlacedElement c = fromCorner(layers::rectCorner(*rect), e, true);
            if (layers::placeable("SomeWaterBoyLayer", "Droplet", e, c.x, c.y, c.width, c.height, false))
                addDroplet(someArr, SomeWaterBoy::make({c.x, c.y}));
        }
    });
}

void SomeWaterBoyLayer::updateSomeWaterBoy() {
    // Passes each frame's update on to the droplets in the order in which they were drawn.
    for (const auto& d : someArr) d->updateWaterBoy();
}

void SomeWaterBoyLayer::dispose() { disposeDroplets(someArr); }

AngryWaterBoyLayer::AngryWaterBoyLayer() {
    eachElement("AngryWater", [&](const SVGGraphic& e) {
        const SVGRect* rect = asRect(e);
        if (!rect) return;
        // Used unchanged: a missing or non-numeric value reaches the droplet as NaN (0 there).
        auto raw = [&](const char* key) {
            // Only a real number is taken: the text "50" gives NaN here, whereas valueOrDefault
            // would read it as 50.
            auto it = e.params.find(key);
            return it != e.params.end() && it->is_number() ? it->get<double>() : std::nan("");
        };
        const PlacedElement c = fromCorner(layers::rectCorner(*rect), e, true);
        if (!layers::placeable("AngryWaterBoyLayer", "AngryWater", e, c.x, c.y, c.width, c.height, false)) return;
        addDroplet(someArr, AngryWaterBoy::make(c.x, c.y, raw("right"), raw("left")));
    });
}

void AngryWaterBoyLayer::updateAngryWaterBoy() {
    for (const auto& d : someArr) d->updateWaterBoy();
}

void AngryWaterBoyLayer::dispose() { disposeDroplets(someArr); }

MagnetBodyLayer::MagnetBodyLayer() {
    eachElement("MagnetBody", [&](const SVGGraphic& e) {
        auto r = layers::pathRectangle(e);
        // Without a physics space nothing can be built, and the element is skipped before
        // placeable could log it.
        if (!r || !Options::space ||
            !layers::placeable("MagnetBodyLayer", "MagnetBody", e, r->x, r->y, r->width, r->height, true))
            return;
        auto body = engine::physics::Body::make(engine::physics::BodyType::Static, {r->x, r->y});
        body->setRotation(r->rotation);
        // The rectangle begins at the body's origin instead of being centred on it, so the
        // rotation turns it about the corner at (r->x, r->y).
        body->addShape(engine::physics::Polygon::rect(0, 0, r->width, r->height));
        Options::space->add(body);
        // The body is handed to the space and to Options::magnetArr; this constructor itself keeps
        // just a count.
        Options::magnetArr.push_back(body);
        ++count;
    });
}

// ---- steps ------------------------------------------------------------------------

void StepLayerReader::read(const std::string& stepPrefix, const std::string& triggerLabel) {
    // Step layers are numbered from 1 and read up to the first gap: with steps 1 and 3 present but
    // not 2, only step 1 is read.
    for (int n = 1;; ++n) {
        const SVGLayer* layer = layers::find(stepPrefix + std::to_string(n));
        if (!layer) break;
        // One offset serves the whole reader: the last step layer with a transform sets it, and
        // layers without one leave it alone.
        if (layer->transform) offsetX = layer->transform->tx, offsetY = layer->transform->ty;
        if (layer->paths.empty()) {
            // An empty layer still takes its slot, so step n stays at index n - 1. A layer with
            // elements but no images gets an empty list instead of none.
            stepObjectsArr.emplace_back(std::nullopt);
            continue;
        }
        Records objects;
        for (std::size_t i = 0; i < layer->paths.size(); ++i) {
            const auto* image = dynamic_cast<const SVGImage*>(layer->paths[i].get());
            if (!image) continue;
            auto o = InTutorialObject::getInTutorialObject();
            // The index counts all elements of the layer, not just images: an image after one path
            // gets 1.
            o->i = int(i);
            const std::string picture = image->imgName.value_or("");
            // The picture name "animBase" marks an animation; the graphic's name then comes from
            // the params instead of the picture.
            if (picture == "animBase") {
                o->animId = layers::text(image->params, "animId");
                o->graphName = layers::text(image->params, "animName").value_or("");
            } else {
                o->graphName = picture;
            }
            // Only NaN is replaced by 0; an infinite value would pass through.
            auto finite = [](double v) { return std::isnan(v) ? 0 : v; };
            // The corner stays in the image's own coordinates and the full matrix is kept beside
            // it, so the translation must not be added here as rectCorner does.
            o->offset = {finite(image->x), finite(image->y)};
            o->size = {finite(image->width), finite(image->height)};
            const auto& m = image->allTransform();
            o->matrix = {m.a, m.b, m.c, m.d, m.tx, m.ty};
            objects.push_back(std::move(o));
        }
        stepObjectsArr.emplace_back(std::move(objects));
    }
    eachElement(triggerLabel.c_str(), [&](const SVGGraphic& e) {
        const SVGRect* rect = asRect(e);
        if (!rect) return;
        // Counts each trigger rect, even one whose area is refused below; HintNewLayer uses the
        // number to decide on its button.
        ++triggerElements;
        const auto stepText = layers::text(e.params, "step");
        // A missing step and a text that gives NaN both end up under key 0, which belongs to no
        // step layer, as those begin at 1.
        const double parsed = stepText ? Options::parseInt(*stepText) : 0;
        const int key = std::isnan(parsed) ? 0 : int(parsed);
        // Stored before the area is looked at, so a step keeps its params even if its place is
        // refused. When two triggers name the same step, the later params replace the earlier.
        triggersParamDic[key] = e.params;
        // Only these two kinds of trigger need a place in the level; others leave params and no
        // entry in triggersDic.
        if (layers::looseTruthy(e.params, "isEvent") || layers::looseTruthy(e.params, "isOnOff")) {
            auto m = RectModelNew::getRectModelNew(stepText.value_or(""));
            m->parseRect(*rect);
            // On success the map takes the model over, so it is disposed here only when refused.
            if (layers::placeable(stepPrefix, triggerLabel, e, m->x, m->y, m->width, m->height, false))
                triggersDic[key] = std::shared_ptr<RectModelNew>(std::move(m));
            else m->dispose();
        }
    });
    // A step layer without a trigger element has no params: the steps read keys of
    // every step's params, so give it an empty object instead of a missing entry.
    for (int n = 1; n <= int(stepObjectsArr.size()); ++n)
        if (!triggersParamDic.count(n)) {
            engine::logLine("[" + stepPrefix + "] step " + std::to_string(n) + " has no trigger element; its params are empty");
            triggersParamDic[n] = engine::formats::Value::object();
        }
}

void StepLayerReader::dispose() {
    // Slots of empty step layers hold no list and are passed over. All the lists are emptied, so a
    // second call has nothing to dispose.
    for (auto& step : stepObjectsArr)
        if (step)
            for (auto& record : *step)
                if (record) record->dispose();
    stepObjectsArr.clear();
    for (auto& [k, m] : triggersDic)
        if (m) m->dispose();
    triggersDic.clear();
    triggersParamDic.clear();
}

HintNewLayer::HintNewLayer() {
    // Has to run first: it counts the trigger elements that the button test below reads.
    read("HintStep", "HintTrigger");
    // True for a trigger layer without any rect too, whereas the button needs at least one rect
    // and the normal mode.
    hasHints = layers::find("HintTrigger") != nullptr;
    auto* modes = Game::gameModeManager().get();
    hintButtonShown = triggerElements > 0 && modes && modes->isNormalType();
}

// ---- start, finish, fireflies, atoms ------------------------------------------------

HeroStartLayer::HeroStartLayer() {
    // Prefers the start layer of the current mode and looks at its first element only; if that is
    // not a rect, the default place is used.
    const SVGLayer* layer = layers::findWithSuffix("HeroStart", GameModeType::nowLayerNameEnd());
    if (layer && !layer->paths.empty())
        if (const SVGRect* rect = asRect(*layer->paths.front())) {
            auto m = RectModelNew::getRectModelNew(rect->name.value_or(""));
            m->parseRect(*rect);
            // A start place where no droplet can stand counts as none: the default place.
            if (layers::placeable("HeroStartLayer", layer->label, *rect, m->x, m->y, m->width, m->height, false) &&
                std::isfinite(m->rotation)) {
                // The seed reads the model's numbers, so it is made before the next line moves the
                // model into the list.
                addSeed(std::make_shared<StartSeed>(m->x, m->y, m->rotation));
                someArr.push_back(std::move(m));
            } else {
                m->dispose();
            }
        }
    // The default place has no seed, so start() finds no one to wait for and shows the droplet at
    // once.
    if (someArr.empty()) someArr.push_back(RectModelNew::getRectModelNew("", 200, 200));
}

HeroStartLayer::~HeroStartLayer() { dispose(); }

namespace {
// The flower behind the floor, the seed and its lens flare over it.
template <class Seed>
void showSeedPictures(const Seed& seed) {
    // Within someAll(), visual3 is added before visual2. A picture that is missing, or whose layer
    // is, is passed over.
    for (auto& [visual, target] : {std::pair{seed.visual, Game::startSeedLayer()}, std::pair{seed.visual3, Game::someAll()},
                                   std::pair{seed.visual2, Game::someAll()}})
        if (visual && target) target->addChild(visual);
}
}  // namespace

void HeroStartLayer::addSeed(std::shared_ptr<StartSeed> seed) {
    if (!seed) return;
    // The callback holds this layer by a plain pointer, so a seed must not signal once the layer
    // is gone.
    seed->addEventListener("complete", EventCallback([this] { showHero(); }));
    showSeedPictures(*seed);
    seeds.push_back(std::move(seed));
}

void HeroStartLayer::start() {
    started = true;
    for (auto& seed : seeds) seed->changeState(StartSeed::START);
    // A seed whose flower skeleton is missing never signals: the droplet comes at once.
    bool signals = false;
    // A single seed with a picture is enough to wait for; its complete event then calls showHero.
    for (const auto& seed : seeds) signals = signals || seed->visual;
    if (!signals) showHero();
}

void HeroStartLayer::showHero() {
    // Several seeds may each signal, but the droplet is shown once. A call made before the droplet
    // exists is not counted, so a later signal can still show it.
    if (heroShows_ > 0 || !Options::waterBoy) return;
    ++heroShows_;
    Options::waterBoy->show();
}

void HeroStartLayer::dispose() {
    // Seeds go before the start models, each list from its end.
    for (auto it = seeds.rbegin(); it != seeds.rend(); ++it) (*it)->dispose();
    seeds.clear();
    for (auto it = someArr.rbegin(); it != someArr.rend(); ++it)
        if (*it) (*it)->dispose();
    someArr.clear();
}

CheckPointLayer::CheckPointLayer() {
    const SVGLayer* layer = layers::findWithSuffix("CheckPoint", GameModeType::nowLayerNameEnd());
    if (!layer) return;
    const auto* modes = Game::gameModeManager().get();
    // Small-light mode builds the flowers as not live, and only the normal mode shows them and
    // listens for their end. With no mode manager they are live but not shown.
    const bool live = !(modes && modes->isSmallLightType());
    const bool shown = modes && modes->isNormalType();
    for (const auto& e : layer->paths) {
        const SVGRect* rect = asRect(*e);
        if (!rect) continue;
        const auto c = layers::rectCorner(*rect);
        const bool main = !layers::flag(e->params, "notMain");
        // Only a live flower has to have an area; otherwise finite numbers within the limit are
        // enough.
        if (!layers::placeable("CheckPointLayer", layer->label, *e, c.x, c.y, c.width, c.height, live)) {
            // Remembers a refused flower that the win would have needed, for the test at the end
            // of this constructor.
            if (main && live) ++mainLeftOut;
            continue;
        }
        auto flower = BaseObject::create<CheckPoint>(e->name.value_or(""), c.x, c.y, c.width, c.height, main, live);
        if (shown) {
            showSeedPictures(*flower);
            flower->events.addEventListener("complete", EventCallback([this] { onFlowerComplete(); }));
        }
        someArr.push_back(std::move(flower));
    }
    // Set only in normal mode, when main flowers were refused and none is left. If one of two main
    // flowers is refused, the other still makes the level winnable.
    unwinnable =
        shown && mainLeftOut > 0 && std::none_of(someArr.begin(), someArr.end(), [](const auto& f) { return f->isMain(); });
}

CheckPointLayer::~CheckPointLayer() { dispose(); }

void CheckPointLayer::updateCheckPoint() {
    // Nothing changes once the level has ended, so the flags set by the deciding call stay for
    // onFlowerComplete to read.
    if (!Options::inGame || Options::isEnd) return;
    score = 0;
    allCheckPointEnd = true;
    for (const auto& f : someArr) {
        // Other flowers add to the score but never hold back the win. One finished main flower
        // beside an unfinished one gives score 1 and a lost level; beside an unfinished flower
        // that is not main, it wins.
        if (f->isEnd()) ++score;
        else if (f->isMain()) allCheckPointEnd = false;
    }
    // Every flower takes the one droplet out of the world: when main flowers are left,
    // nothing can reach them any more, so play stops here too and the level is lost.
    droppedWithoutWin = !allCheckPointEnd && score > 0;
    if (allCheckPointEnd || droppedWithoutWin) {
        if (droppedWithoutWin) engine::logLine("[CheckPointLayer] the droplet is gone with main flowers left: the level is lost");
        // Play stops here, but the window waits for the flower's complete event.
        Options::isEnd = true;
        Options::inGame = false;
        if (Game::inst()) Game::inst()->stop();
    }
}

void CheckPointLayer::onFlowerComplete() {
    // Relies on updateCheckPoint having set the flags. If neither is set, the event opens no
    // window.
    if (allCheckPointEnd) Game::initWinLoseWindow(true, "", true);
    else if (droppedWithoutWin) Game::initWinLoseWindow(false, "", true);
}

void CheckPointLayer::dispose() {
    for (auto& f : someArr) f->dispose();
    someArr.clear();
}

SmallLightLayer::SmallLightLayer() {
    auto* modes = Game::gameModeManager().get();
    // In other modes the list stays empty and the mode's counters are left alone.
    if (!modes || !modes->isSmallLightType()) return;
    eachElement("SmallLight", [&](const SVGGraphic& e) {
        auto m = layers::model(e);
        if (!m->isEmpty() && layers::placeable("SmallLightLayer", "SmallLight", e, m->x, m->y, m->width, m->height, false)) {
            const bool has = e.params.is_object();
            auto present = [&](const char* k) { return has && e.params.contains(k); };
            const double x1 = present("x1") ? layers::strictNumber(e.params, "x1") : 0;
            const double y1 = present("y1") ? layers::strictNumber(e.params, "y1") : 0;
            const double x2 = present("x2") ? layers::strictNumber(e.params, "x2") : 0;
            const double y2 = present("y2") ? layers::strictNumber(e.params, "y2") : 0;
            // A light whose four offsets are all 0 does not move, so its time is dropped even if
            // the drawing gives one.
            const bool still = x1 == 0 && y1 == 0 && x2 == 0 && y2 == 0;
            const double time = present("time") && !still ? layers::strictNumber(e.params, "time") : 0;
            someArr.push_back(std::make_shared<SmallLight>(m->x, m->y, x1, y1, x2, y2, std::isnan(time) ? 0 : time));
        }
        m->dispose();
    });
    // removeItem finds a light by this index, so it must equal the light's position in the list.
    for (std::size_t i = 0; i < someArr.size(); ++i) someArr[i]->index = int(i);
    // Only a limit of -1 is replaced, by the number of lights actually built; any other limit is
    // kept.
    if (modes->smallLightMaxCount() == -1) modes->setSmallLightMaxCount(int(someArr.size()));
}

SmallLightLayer::~SmallLightLayer() { dispose(); }

// Works on any document, without a running level or mode. It counts non-empty models but does not
// test their places, so the constructor may build fewer lights.
int SmallLightLayer::count(const SVGFormat& document) {
    const SVGLayer* layer = document.getLayerByName("SmallLight");
    if (!layer) return 0;
    int n = 0;
    for (const auto& element : layer->paths) {
        auto m = layers::model(*element);
        if (!m->isEmpty()) ++n;
        m->dispose();
    }
    return n;
}

void SmallLightLayer::removeItem(int index) {
    auto* modes = Game::gameModeManager().get();
    // An index outside the list is ignored and does not raise the count.
    if (!modes || index < 0 || index >= int(someArr.size())) return;
    someArr.erase(someArr.begin() + index);
    modes->setSmallLightCount(modes->smallLightCount() + 1);
    if (modes->smallLightCount() < modes->smallLightMaxCount()) {
        // The lights behind the gap have moved down by one: after removing index 1 of four, the
        // old 2 becomes 1 and the old 3 becomes 2.
        for (std::size_t i = 0; i < someArr.size(); ++i) someArr[i]->index = int(i);
    } else if (!Options::isEnd) {
        // Set before the delayed call, so another light taken in the meantime can't schedule a
        // second window.
        Options::isEnd = true;
        Game::levelDelayCall([] { Game::initWinLoseWindow(true, std::string(GameModeType::SMALL_LIGHT), true); }, 0.2);
    }
}

void SmallLightLayer::dispose() {
    for (auto& f : someArr) f->dispose();
    someArr.clear();
}

HOPointLayer::HOPointLayer() {
    auto* modes = Game::gameModeManager().get();
    // Atoms belong to the normal mode; in other modes not even the filler atoms are made.
    if (!modes || !modes->isNormalType()) return;
    static const char* kLetters[] = {"H", "O", "H"};
    if (const SVGLayer* layer = layers::find("Atom")) {
        for (std::size_t p = 0; p < layer->paths.size(); ++p) {
            const SVGRect* rect = asRect(*layer->paths[p]);
            if (!rect) continue;
            if (someArr.size() >= 3) {
                engine::logLine("[HOPointLayer] the atom layer has more than three elements; element " + std::to_string(p + 1) +
                                " is ignored");
                continue;
            }
            const auto c = layers::rectCorner(*rect);
            if (!layers::placeable("HOPointLayer", "Atom", *layer->paths[p], c.x, c.y, c.width, c.height, false)) continue;
            // The letter follows the number of atoms built so far, not the position in the
            // drawing: if the first element is refused, the second takes the first H.
            auto atom = BaseObject::create<HOPoint>(false, kLetters[someArr.size()], c.x, c.y, c.width, c.height);
            if (auto* target = Game::someAll()) {
                if (atom->visualBg()) target->addChild(atom->visualBg());
                if (atom->visual()) target->addChild(atom->visual());
            }
            someArr.push_back(std::move(atom));
        }
    }
    // A missing atom counts as collected: created taken, it fills its panel slot at once.
    while (someArr.size() < 3) {
        // Fills the remaining slots in order: with one atom drawn, an O and an H are added. These
        // get no place and no picture in someAll().
        auto atom = BaseObject::create<HOPoint>(true, kLetters[someArr.size()]);
        atom->changeState(HOPoint::DISPOSE);
        someArr.push_back(std::move(atom));
    }
}

HOPointLayer::~HOPointLayer() { dispose(); }

std::vector<std::string> HOPointLayer::endHO() const {
    std::vector<std::string> out;
    // Keeps the slot order and leaves out an atom that has ended with isAngryPick set.
    for (const auto& a : someArr)
        if (a->isEnd() && !a->isAngryPick) out.push_back(a->hoType());
    return out;
}

void HOPointLayer::dispose() {
    for (auto& a : someArr) a->dispose();
    someArr.clear();
}

}  // namespace tristate

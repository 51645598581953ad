/*
 * Queues the demo's files and then, once the caller has loaded them, builds the scene from
 * whatever was found. Children are added from back to front: ground, atlas pictures, skeleton and
 * sparks, then text. Whatever moves is also handed to the framework's juggler, which advances its
 * time, while the display list only gets it drawn. Each group of assets is looked up on its own,
 * so a missing one costs a log line and not the whole scene.
 */
#include "app/DemoScene.h"

#include <cmath>
#include <numbers>

#include "engine/display/MovieClip.h"
#include "engine/display/Shape.h"
#include "engine/display/TextField.h"
#include "engine/display/Tween.h"
#include "engine/particledisplay/ParticleDisplay.h"
#include "engine/runtime/Log.h"
#include "engine/skeleton/SkeletonJson.h"
#include "engine/skeletondisplay/AtlasRegions.h"
#include "engine/skeletondisplay/SkeletonDisplay.h"

namespace app {

namespace d = engine::display;

namespace {

// The animated droplet skeleton: idle on track 0, a jump layered on track 1 every
// three seconds. Its pictures are the "demoDrop/..." regions of the demo atlas.
bool addDemoSkeleton(d::Framework& fw, d::DisplayObjectContainer& root, const d::AssetQueue& queue, float x, float y) {
    // Every failure returns before anything is added to the root or the juggler, so no half-built
    // skeleton stays behind.
    auto doc = queue.getObject("demo_drop");
    if (!doc) {
        engine::logLine("[Demo] no skeleton 'demo_drop'");
        return false;
    }
    // The loader is given the address of regions, and the reader that of the loader, so both must
    // stay alive until read returns.
    engine::skeletondisplay::QueueRegionProvider regions(queue, "Demo");
    engine::skeleton::AtlasAttachmentLoader loader(&regions, "demoDrop");
    auto read = engine::skeleton::SkeletonJson(&loader).read(*doc, "demo_drop");
    if (!read.ok()) {
        engine::logLine("[Demo] skeleton 'demo_drop': " + read.error);
        return false;
    }
    auto mixes = std::make_shared<engine::skeleton::AnimationStateData>(read.data);
    mixes->setMixBothWays("idle", "jump", 0.15f);
    auto skeleton = std::make_shared<engine::skeletondisplay::SkeletonDisplay>(read.data, regions.atlas(), nullptr, mixes);
    skeleton->setName("demoSkeleton");
    skeleton->setPosition(x, y);
    skeleton->state().setAnimation(0, "idle", true);
    root.addChild(skeleton);
    fw.juggler().add(std::static_pointer_cast<d::Animatable>(skeleton));
    // The repeated call holds a weak pointer so that it does not keep the skeleton alive; once the
    // skeleton is gone or disposed, the call does nothing.
    std::weak_ptr<engine::skeletondisplay::SkeletonDisplay> weak = skeleton;
    fw.juggler().repeatCall(
        [weak] {
            if (auto s = weak.lock(); s && !s->isDisposed()) s->state().setAnimation(1, "jump", false);
        },
        3.0);
    return true;
}

// Sparks rising from the sun, drawn from the demo atlas's "dropGraphics/cloudbody".
bool addDemoSparks(d::Framework& fw, d::DisplayObjectContainer& root, const d::AssetQueue& queue, float x, float y) {
    auto config = engine::particledisplay::configFromXml(queue.getXml("demo_sparks"), "demo_sparks");
    if (!config.ok()) {
        engine::logLine("[Demo] " + config.error);
        return false;
    }
    auto atlas = queue.getTextureAtlas("Demo");
    // A missing atlas also ends as a null texture, so the single check below covers both cases.
    auto texture = atlas ? atlas->getTexture(config.config.textureName) : nullptr;
    if (!texture) {
        engine::logLine("[Demo] no particle texture '" + config.config.textureName + "'");
        return false;
    }
    auto sparks = std::make_shared<engine::particledisplay::ParticleDisplay>(config.config, texture, 1, atlas);
    sparks->setName("demoSparks");
    sparks->setPosition(x, y);
    sparks->start();
    root.addChild(sparks);
    fw.juggler().add(std::static_pointer_cast<d::Animatable>(sparks));
    return true;
}

}  // namespace

// Files queued without a name are looked up later by their file name without the extension, such
// as "Demo" or "demo_drop". Nothing can be looked up until the caller has run the queue.
void enqueueDemoAssets(d::AssetQueue& queue) {
    queue.enqueue("assets/img/demo/Demo.atf");
    queue.enqueue("assets/img/demo/Demo.xml");
    d::TextureOptions tiled;
    tiled.scale = 0.7f;
    // The ground fill spans the stage width, so its texture has to repeat across it.
    tiled.repeat = true;
    queue.enqueueWithName("assets/img/textures/demo_ground.atf", "DemoGround", tiled);
    queue.enqueue("assets/fonts/Gretoon.fnt");
    queue.enqueue("assets/animation/demo_drop.json");
    queue.enqueue("assets/animation/demo_sparks.pex");
}

// Lays everything out in fractions of the stage size, so the landscape and portrait stages share
// the same code.
bool buildDemoScene(d::Framework& fw, const d::AssetQueue& queue) {
    fw.createRoot();
    auto* root = dynamic_cast<d::DisplayObjectContainer*>(fw.root().get());
    // Also covers a null root: the scene needs a root that can hold children.
    if (!root) return false;
    const float w = fw.stage().stageWidth(), h = fw.stage().stageHeight();
    fw.stage().setColor(0x2a6bb3);
    bool any = false;

    // Rolling ground: one textured fill with curves, triangulated once here.
    if (auto ground = queue.getTexture("DemoGround")) {
        auto shape = std::make_shared<d::Shape>();
        shape->beginTextureFill(ground);
        // The top edge runs from 62% of the height on the left to 66% on the right, which is 396.8
        // to 422.4 on a 1024 x 640 stage; the lines then go round the bottom corners.
        shape->moveTo(0, h * 0.62f);
        shape->cubicCurveTo(w * 0.25f, h * 0.50f, w * 0.45f, h * 0.78f, w * 0.7f, h * 0.64f);
        shape->cubicCurveTo(w * 0.82f, h * 0.57f, w * 0.92f, h * 0.60f, w, h * 0.66f);
        shape->lineTo(w, h);
        shape->lineTo(0, h);
        // A pond cut into the ground (an inner contour of the same fill).
        shape->moveTo(w * 0.30f, h * 0.82f);
        shape->cubicCurveTo(w * 0.36f, h * 0.76f, w * 0.48f, h * 0.76f, w * 0.54f, h * 0.82f);
        shape->cubicCurveTo(w * 0.48f, h * 0.88f, w * 0.36f, h * 0.88f, w * 0.30f, h * 0.82f);
        // Ends the fill only after both contours, because the pond has to belong to the ground's
        // fill to cut a hole in it.
        shape->endFill();
        root->addChild(shape);
        any = true;
    } else {
        engine::logLine("[Demo] no texture 'DemoGround'");
    }

    auto atlas = queue.getTextureAtlas("Demo");
    if (atlas) {
        auto sun = std::make_shared<d::Image>(atlas->getTexture("sun"));
        // With the pivot in the centre, the ring and the sparks can reuse the sun's position and
        // stay concentric with it.
        sun->setPivot(sun->width() / 2, sun->height() / 2);
        sun->setPosition(w * 0.85f, h * 0.2f);
        root->addChild(sun);
        if (auto ringTex = atlas->getTexture("ring")) {
            auto ring = std::make_shared<d::Image>(ringTex);
            ring->setPivot(ring->width() / 2, ring->height() / 2);
            ring->setPosition(sun->x(), sun->y());
            root->addChild(ring);
            auto spin = d::Tween::create(ring, 4.0);
            // A full turn ends at the angle it started from, so the endless repeat shows no jump.
            spin->animate("rotation", 2 * std::numbers::pi).setRepeatCount(0);
            fw.juggler().add(spin);
        }
        auto drop = std::make_shared<d::Image>(atlas->getTexture("drop"));
        // The pivot is at the bottom centre, so the y position is the point where the drop stands.
        drop->setPivot(drop->width() / 2, drop->height());
        drop->setPosition(w * 0.22f, h * 0.58f);
        root->addChild(drop);
        auto bob = d::Tween::create(drop, 0.8, d::Transition::EaseInOutQuad);
        // Moves between 58% and 52% of the height, 371.2 and 332.8 on a 640 high stage; reversing
        // brings the drop back smoothly instead of snapping it down.
        bob->animate("y", static_cast<double>(h * 0.52f)).setRepeatCount(0).setReverse(true);
        fw.juggler().add(bob);
        // A tinted copy, mirrored.
        auto tinted = std::make_shared<d::Image>(atlas->getTexture("drop"));
        tinted->setColor(0xff9090);
        tinted->setPivot(tinted->width() / 2, tinted->height());
        tinted->setScale(0.6f);
        // Must follow setScale, which sets both axes and would undo the mirroring.
        tinted->setScaleX(-0.6f);
        tinted->setPosition(w * 0.62f, h * 0.66f);
        root->addChild(tinted);
        auto frames = atlas->getTextures("atom_");
        // A clip needs at least one frame, so an atlas without matching names adds none.
        if (!frames.empty()) {
            auto clip = std::make_shared<d::MovieClip>(frames, 4);
            clip->setPivot(clip->width() / 2, clip->height() / 2);
            clip->setPosition(w * 0.45f, h * 0.3f);
            root->addChild(clip);
            fw.juggler().add(std::static_pointer_cast<d::Animatable>(clip));
        }
        if (auto plateTex = atlas->getTexture("plate")) {
            auto plate = std::make_shared<d::Image>(plateTex);
            plate->setPivot(plate->width() / 2, 0);
            plate->setPosition(w / 2, h * 0.04f);
            root->addChild(plate);
        }
        // Skeleton and sparks draw from the same atlas image, so they join its batch.
        addDemoSkeleton(fw, *root, queue, w * 0.38f, h * 0.6f);
        // The results of both helpers are ignored: they log their own failures, and the atlas
        // alone is enough for the scene to count as built.
        addDemoSparks(fw, *root, queue, w * 0.85f, h * 0.2f);
        any = true;
    } else {
        engine::logLine("[Demo] no atlas 'Demo'");
    }

    // The font is found by name through a free function and not through the queue, so its file
    // must have been loaded before this.
    if (d::getBitmapFont("Gretoon")) {
        auto title = std::make_shared<d::TextField>(360, 90, "Tristate", "Gretoon", 48, 0x3a3020);
        // 180 is half the box width, which centres the title on the same point as the plate added
        // earlier, so it is drawn over the plate.
        title->setPivot(180, 0);
        title->setPosition(w / 2, h * 0.04f);
        root->addChild(title);
        auto caption = std::make_shared<d::TextField>(w * 0.8f, 40, "ice, water or gas", "Gretoon", 28, 0xffffff);
        caption->setPivot(w * 0.4f, 0);
        // The title box is 90 high, so an offset of 96 leaves a gap of 6 between the two boxes.
        caption->setPosition(w / 2, h * 0.04f + 96);
        root->addChild(caption);
        any = true;
    } else {
        engine::logLine("[Demo] no bitmap font 'Gretoon'");
    }
    return any;
}

}  // namespace app

#include "app/DemoScene.h"

#include <cmath>
#include <numbers>

#include "engine/display/MovieClip.h"
#include "engine/display/Shape.h"
#include "engine/display/TextField.h"
#include "engine/display/Tween.h"
#include "engine/runtime/Log.h"

namespace app {

namespace d = engine::display;

void enqueueDemoAssets(d::AssetQueue& queue) {
    queue.enqueue("assets/img/demo/Demo.atf");
    queue.enqueue("assets/img/demo/Demo.xml");
    d::TextureOptions tiled;
    tiled.scale = 0.7f;
    tiled.repeat = true;
    queue.enqueueWithName("assets/img/textures/demo_ground.atf", "DemoGround", tiled);
    queue.enqueue("assets/fonts/Gretoon.fnt");
}

bool buildDemoScene(d::Framework& fw, const d::AssetQueue& queue) {
    fw.createRoot();
    auto* root = dynamic_cast<d::DisplayObjectContainer*>(fw.root().get());
    if (!root) return false;
    const float w = fw.stage().stageWidth(), h = fw.stage().stageHeight();
    fw.stage().setColor(0x2a6bb3);
    bool any = false;

    // Rolling ground: one textured fill with curves, triangulated once here.
    if (auto ground = queue.getTexture("DemoGround")) {
        auto shape = std::make_shared<d::Shape>();
        shape->beginTextureFill(ground);
        shape->moveTo(0, h * 0.62f);
        shape->cubicCurveTo(w * 0.25f, h * 0.50f, w * 0.45f, h * 0.78f, w * 0.7f, h * 0.64f);
        shape->cubicCurveTo(w * 0.82f, h * 0.57f, w * 0.92f, h * 0.60f, w, h * 0.66f);
        shape->lineTo(w, h);
        shape->lineTo(0, h);
        // A pond cut into the ground (an inner contour of the same fill).
        shape->moveTo(w * 0.30f, h * 0.82f);
        shape->cubicCurveTo(w * 0.36f, h * 0.76f, w * 0.48f, h * 0.76f, w * 0.54f, h * 0.82f);
        shape->cubicCurveTo(w * 0.48f, h * 0.88f, w * 0.36f, h * 0.88f, w * 0.30f, h * 0.82f);
        shape->endFill();
        root->addChild(shape);
        any = true;
    } else {
        engine::logLine("[Demo] no texture 'DemoGround'");
    }

    auto atlas = queue.getTextureAtlas("Demo");
    if (atlas) {
        auto sun = std::make_shared<d::Image>(atlas->getTexture("sun"));
        sun->setPivot(sun->width() / 2, sun->height() / 2);
        sun->setPosition(w * 0.85f, h * 0.2f);
        root->addChild(sun);
        if (auto ringTex = atlas->getTexture("ring")) {
            auto ring = std::make_shared<d::Image>(ringTex);
            ring->setPivot(ring->width() / 2, ring->height() / 2);
            ring->setPosition(sun->x(), sun->y());
            root->addChild(ring);
            auto spin = d::Tween::create(ring, 4.0);
            spin->animate("rotation", 2 * std::numbers::pi).setRepeatCount(0);
            fw.juggler().add(spin);
        }
        auto drop = std::make_shared<d::Image>(atlas->getTexture("drop"));
        drop->setPivot(drop->width() / 2, drop->height());
        drop->setPosition(w * 0.22f, h * 0.58f);
        root->addChild(drop);
        auto bob = d::Tween::create(drop, 0.8, d::Transition::EaseInOutQuad);
        bob->animate("y", static_cast<double>(h * 0.52f)).setRepeatCount(0).setReverse(true);
        fw.juggler().add(bob);
        // A tinted copy, mirrored.
        auto tinted = std::make_shared<d::Image>(atlas->getTexture("drop"));
        tinted->setColor(0xff9090);
        tinted->setPivot(tinted->width() / 2, tinted->height());
        tinted->setScale(0.6f);
        tinted->setScaleX(-0.6f);
        tinted->setPosition(w * 0.62f, h * 0.66f);
        root->addChild(tinted);
        auto frames = atlas->getTextures("atom_");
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
        any = true;
    } else {
        engine::logLine("[Demo] no atlas 'Demo'");
    }

    if (d::getBitmapFont("Gretoon")) {
        auto title = std::make_shared<d::TextField>(360, 90, "Tristate", "Gretoon", 48, 0x3a3020);
        title->setPivot(180, 0);
        title->setPosition(w / 2, h * 0.04f);
        root->addChild(title);
        auto caption = std::make_shared<d::TextField>(w * 0.8f, 40, "ice, water or gas", "Gretoon", 28, 0xffffff);
        caption->setPivot(w * 0.4f, 0);
        caption->setPosition(w / 2, h * 0.04f + 96);
        root->addChild(caption);
        any = true;
    } else {
        engine::logLine("[Demo] no bitmap font 'Gretoon'");
    }
    return any;
}

}  // namespace app

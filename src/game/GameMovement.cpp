// The droplet's movement rules: the controls' events become runs, jumps and the way
// back to water on the droplet's bodies (swipe runs as capped velocity steps, the other
// paths as persistent forces), plus the brakes, pushes and the web throw that other
// objects use.
#include <algorithm>
#include <any>
#include <cmath>

#include "Options.h"
#include "events/ControlScheme.h"
#include "constants/TermometrState.h"
#include "engine/physics/Body.h"
#include "engine/physics/Shape.h"
#include "engine/runtime/Log.h"
#include "game/Game.h"
#include "game/collisions/CollisionWaterVs.h"
#include "game/hero/FaceHero.h"
#include "game/hero/HeroLevel.h"
#include "game/hero/WaterBoy.h"
#include "game/tiles/WaterTermometr.h"
#include "managers/EventStatisticManager.h"
#include "managers/touchManager/TouchManager.h"

namespace tristate {

namespace physics = engine::physics;

namespace {

// The tracker counts both for contact now (isCollision) and while canCollision is still set, which
// lets a jump or run start without contact at that instant. A missing tracker counts as no
// contact.
bool onTracker(const std::unique_ptr<CollisionWaterVs>& t) { return t && (t->isCollision || t->canCollision); }

// A droplet without a termometr is treated as liquid, so it gets the WATER rules.
int stateOf(const WaterBoy& d) { return d.termometr ? d.termometr->currentState() : TermometrState::WATER; }

void scheme(std::string& out) { out = Options::joystickID; }

// The hook may be unset, and then the sound is skipped silently.
void playSound(const std::string& name) {
    if (HeroLevel::playFx) HeroLevel::playFx(name);
}

}  // namespace

double Game::ballImpulseCoef(int state) { return HeroLevel::ballImpulseCoef(state); }
// The state's coefficient scales the constant: a coefficient of 1 gives 640 here and 1024 for the
// jump variant. doTurn and endBounceWeb use the results as speed caps, so they must stay positive.
double Game::ballImpulseLeftRightCoef(int state) { return ballImpulseCoef(state) * BALL_IMPULSE_L_R_COEF; }
double Game::ballImpulseJumpCoef(int state) { return ballImpulseCoef(state) * BALL_IMPULSE_JUMP_COEF; }

void Game::onJoystickListener(const std::string& type, const std::any& data) {
    WaterBoy* hero = Options::waterBoy;
    if (!hero || hero->isDisposed()) return;
    std::string id;
    scheme(id);
    // Set before the branches, so a "double" event also clears the move flag.
    hero->setIsMove(type == ControlScheme::RIGHT || type == ControlScheme::LEFT);
    if (type == ControlScheme::DOUBLE) {
        // The pointer form of any_cast yields null for another type instead of throwing, so data
        // without an angle falls back to 0.
        const double* angle = std::any_cast<double>(&data);
        if (id == "swipes") {
            // Swipes go through in every state and without contact, because doJoystickJump makes
            // those checks itself; the other schemes are filtered here.
            doJoystickJump(*hero, angle ? *angle : 0);
        } else if (hero->isCollision() && stateOf(*hero) == TermometrState::WATER) {
            const auto* text = std::any_cast<std::string>(&data);
            // Both button schemes must send "down"; any other text is ignored, so one press cannot
            // jump twice.
            if ((id != "buttons1" && id != "buttons") || (text && *text == "down")) doJoystickJump(*hero, angle ? *angle : 0);
        }
        return;
    }
    bool movingRight = false, movingLeft = false;
    if ((id == "buttons0" || id == "joystick" || id == "gyroscope") && hero->termometr) hero->termometr->toDefaultSpeed();
    if (id == "swipes" && data.has_value()) {
        waterBoyMove(type, *hero, ControlScheme::moveSpeedOf(data), false, true);
    } else {
        // A Move record carries its own impulse flag, while plain data always runs with the
        // impulse on. Empty data passes 0, which makes waterBoyMove use the factor stored in the
        // droplet.
        if (const auto* move = std::any_cast<ControlScheme::Move>(&data))
            waterBoyMove(type, *hero, move->speed, move->withImpulse, true);
        else waterBoyMove(type, *hero, data.has_value() ? ControlScheme::moveSpeedOf(data) : 0, true, true);
        movingRight = type == ControlScheme::RIGHT;
        movingLeft = type == ControlScheme::LEFT;
    }
    if (auto* face = hero->faceHero()) {
        face->needMovingLeft = movingLeft;
        face->needMovingRight = movingRight;
        if (!movingLeft && !movingRight && face->isNoNewIdle()) face->changeState();
    }
}

void Game::onToWater(const std::any& data) {
    WaterBoy* hero = Options::waterBoy;
    if (!hero || !hero->termometr) return;
    auto& t = *hero->termometr;
    // Inside an ice tile or a spider net the droplet keeps its state whatever the control sends.
    if (t.inIceTile != 0 || t.inSpiderNet) return;
    std::string id;
    scheme(id);
    const auto* text = std::any_cast<std::string>(&data);
    if (id == "gyroscope" || id == "buttons0" || (text && *text == "down")) t.toDefault();
}

void Game::doJoystickJump(WaterBoy& droplet, double angle) {
    if (droplet.collisionWaterVsSponge && droplet.collisionWaterVsSponge->isCollision) return;
    std::string id;
    scheme(id);
    const int state = stateOf(droplet);
    // Outside the swipe scheme the angle argument is ignored: the direction comes from the web's
    // aim or from waterWay().
    if (id != "swipes") {
        Options::isTurnDo = true;
        if (onTracker(droplet.collisionWaterVsSpiderNet)) {
            // On a web the throw follows the web's aim channel: its snapped launch angle,
            // at full pull while the liquid player is over the web.
            endBounceWeb({&droplet}, TouchManager::deltaWebY * 20, TouchManager::touchIterAngle);
            if (Options::eventStatisticManager) Options::eventStatisticManager->dispatchEventStatistic("webJump");
            return;
        }
        // Only the length of this vector is used, 150 for a big droplet and 600 otherwise; the
        // angle below replaces its direction.
        const physics::Vec2 dir = droplet.isBig() ? physics::Vec2{0, -JUMP_BIG_COEF} : physics::Vec2{0, -JUMP_COEF};
        // Degrees with y down, so negative angles point up. For "right", 600 at -50 becomes about
        // (386, -460).
        const double a = Options::mainJoystick && Options::mainJoystick->waterWay() == "left"    ? -130
                         : Options::mainJoystick && Options::mainJoystick->waterWay() == "right" ? -50
                                                                                                 : -90;
        const double len = std::hypot(dir.x, dir.y), rad = a * M_PI / 180;
        Options::applyVelocityToWaterBoy(&droplet, {len * std::cos(rad), len * std::sin(rad)});
        return;
    }
    // Both flags must be read before the loop below clears canCollision, or a jump that relies on
    // it alone would be rejected as a swipe in the air.
    const bool onWeb = onTracker(droplet.collisionWaterVsSpiderNet);
    const bool onFloor = onTracker(droplet.collisionWaterVsFloor);
    for (auto* tracker : {droplet.collisionWaterVsSpiderNet.get(), droplet.collisionWaterVsFloor.get()})
        if (tracker && tracker->canCollision) {
            // Using up canCollision stops a second upward swipe from jumping again in the air.
            // This happens before the direction and state checks, so a downward swipe uses it up
            // too.
            tracker->clearOutTween();
            tracker->canCollision = false;
        }
    double k = 1;
    if (onWeb && state == TermometrState::WATER) {
        k = droplet.collisionWaterVsSpiderNet->isCollision ? 1.2 : 1;
        if (Options::eventStatisticManager) Options::eventStatisticManager->dispatchEventStatistic("webJump");
    }
    // The angle runs counter-clockwise with y up, so 0 up to but excluding pi is the upper half.
    // Upward swipes get the web factor, downward ones half speed: 742.5 gives 891 from a touched
    // web and 371.25 downward.
    const bool up = angle < M_PI;
    const double speed = (up ? k : 0.5) * (droplet.isBig() ? JUMP_SWIPE_BIG_COEF : JUMP_SWIPE_COEF);
    if (state == TermometrState::WATER) {
        if (up && !(onFloor || onWeb)) return;  // an upward swipe in the air does nothing
        Options::isTurnDo = true;
        // Mirrors the angle into the y-down world: pi/2 becomes 3 pi/2, giving a velocity of (0,
        // -742.5) from the floor.
        const double a = 2 * M_PI - angle;
        const physics::Vec2 v{speed * std::cos(a), speed * std::sin(a)};
        const physics::Vec2 boost{v.x * 3.45, v.y * 3.45};
        // Assigned on each liquid jump, so a jump from the floor also resets the value left by a
        // web jump.
        if (droplet.termometr) droplet.termometr->needJumpWeb = onWeb;
        for (const auto& ball : droplet.ballBodyList) {
            bool sticky = false;
            // Only the first shape's "webJump" value matters; a ball without shapes or without
            // that value gets the plain velocity. A nonzero value gives 3.45 times the speed,
            // 742.5 becoming about 2562.
            if (!ball->shapes().empty())
                if (const int* count = ball->shapes().front()->userData().get<int>("webJump")) sticky = *count != 0;
            ball->setVelocity(sticky ? boost : v);
        }
        if (droplet.ballSensor) droplet.ballSensor->setVelocity(v);
        if (onWeb) playSound("Jump02");
        return;
    }
    // ICE or GAS: a downward swipe returns to water once the controls allow it.
    if (!up && droplet.termometr && Options::mainJoystick && Options::mainJoystick->canToWater &&
        droplet.termometr->inIceTile == 0 && !droplet.termometr->inSpiderNet)
        droplet.termometr->toDefault();
}

// step and cap must have the same sign. Speed against the step is dropped to zero first, so a
// reversal takes effect at once: with step 150 and cap 750, -200 becomes 150, 700 becomes 750, and
// 900 is brought down to 750. A zero step leaves the velocity as it is.
void Game::bodyMove(physics::Body& body, double step, double cap) {
    auto v = body.velocity();
    if (step > 0) v.x = std::min(std::max(v.x, 0.0) + step, cap);
    else if (step < 0) v.x = std::max(std::min(v.x, 0.0) + step, cap);
    body.setVelocity(v);
}

void Game::waterBoyMove(const std::string& type, WaterBoy& droplet, double speedCoef, bool withImpulse, bool isHero,
                        double stopCoef) {
    std::string id;
    scheme(id);
    // Enemy droplets take the force path even when the player uses swipes.
    const bool swipe = id == "swipes" && droplet.isHero();
    // Swipe runs leave no force behind, so there is nothing to withdraw when the swipe ends.
    if (swipe && type == ControlScheme::NONE) return;
    const int state = stateOf(droplet);
    const bool gas = state == TermometrState::GAS;
    const bool grounded = onTracker(droplet.collisionWaterVsFloor) || onTracker(droplet.collisionWaterVsSpiderNet);
    const bool canRun = swipe || grounded;
    // These describe the force the previous call added and must be read before the end of this
    // method overwrites them.
    const double p0 = droplet.progressLR, c0 = droplet.ballCoef, s0 = droplet.speedCoef;
    const bool wasMoving = p0 != 0;
    double f = s0;
    // A swipe's factor is used as given; others are shaped, so 1 becomes 0.825 squared, about
    // 0.68. Zero keeps the stored factor unshaped.
    if (speedCoef != 0) f = swipe ? speedCoef : std::pow(0.5 + 0.325 * speedCoef, 2);
    const double c = ballImpulseCoef(state);
    double p = 0;
    if ((type == ControlScheme::RIGHT || type == ControlScheme::LEFT) && (gas || canRun)) {
        // The sign is the direction. Only the swiping player can get here ungrounded and not as
        // gas, so the 0.65 applies to swipes in the air.
        p = (type == ControlScheme::RIGHT ? 1 : -1) * f * (grounded || gas ? 1 : 0.65);
        if (isHero) {
            Options::isTurnDo = true;
            Game* g = inst();
            if (g) {
                // The slide sound plays on a change of direction, not on repeated events of the
                // same run.
                if (state == TermometrState::ICE && g->moveType_ != type) playSound("Ice Slide");
                g->moveType_ = type;
            }
        }
    }
    if (swipe) {
        if (p == 0) return;
        const bool big = droplet.isBig();
        const double ballStep = (big ? RUN_SWIPE_BIG_VEC : RUN_SWIPE_VEC) * p * c;
        const double centreStep = (big ? RUN_SWIPE_BIG_VEC_SENSOR : RUN_SWIPE_VEC_SENSOR) * p * c;
        // The cap uses the small ball's constant for every body, so balls and sensor share one top
        // speed. With p and c at 1, a small ball reaches 750 in one step from rest, a big
        // droplet's ball in five.
        const double cap = RUN_SWIPE_VEC * p * c;
        if (droplet.ballSensor) bodyMove(*droplet.ballSensor, centreStep, cap);
        for (const auto& ball : droplet.ballBodyList) bodyMove(*ball, ballStep, cap);
        return;
    }
    // The force path: run forces stay on the bodies until the next call replaces them.
    auto apply = [&](physics::Body& body, double oldForce, double newForce) {
        if (wasMoving) {
            // Only this method's own earlier share is taken off, so forces added by others
            // survive.
            body.setForce({body.force().x - oldForce, body.force().y});
            // The old run is braked before the new one starts: with the default 0.25, 400 drops to
            // 100. Gas keeps its vertical speed.
            if (withImpulse) {
                auto v = body.velocity();
                v.x *= stopCoef;
                if (!gas) v.y *= stopCoef;
                body.setVelocity(v);
            }
        }
        if (p != 0) {
            if (withImpulse) {
                auto v = body.velocity();
                // The force's number also serves as a minimum speed: with 150, a velocity of 40
                // rises to 150 while 300 is kept.
                v.x = newForce > 0 ? std::max(newForce, v.x) : std::min(newForce, v.x);
                body.setVelocity(v);
            }
            body.setForce({body.force().x + newForce, body.force().y});
        }
    };
    if (droplet.ballSensor) apply(*droplet.ballSensor, RUN_VEC_SENSOR * p0 * c0, RUN_VEC_SENSOR * p * c);
    for (const auto& ball : droplet.ballBodyList) apply(*ball, RUN_VEC * p0 * c0, RUN_VEC * p * c);
    // The coefficient is stored because the state may change before the next call; subtracting
    // with the new state's coefficient would leave part of the old force on the body.
    droplet.ballCoef = c;
    droplet.speedCoef = speedCoef;
    droplet.progressLR = p;
}

// Scales velocities only, so a persistent run force keeps pushing afterwards. With the defaults
// (400, -200) becomes (100, -200).
void Game::stopHeroMove(WaterBoy& droplet, double stopCoefX, double stopCoefY) {
    if (!droplet.isHero()) return;
    if (droplet.ballSensor) {
        auto v = droplet.ballSensor->velocity();
        droplet.ballSensor->setVelocity({v.x * stopCoefX, v.y * stopCoefY});
    }
    for (const auto& ball : droplet.ballBodyList) {
        auto v = ball->velocity();
        ball->setVelocity({v.x * stopCoefX, stopCoefY != 1 ? v.y * stopCoefY : v.y});
    }
}

// Each component is limited only on the side it is pushed towards; a zero push takes the positive
// side. With ic 640, a velocity of -600 pushed by -100 stops at -640. ic must be positive.
void Game::bodyDoTurn(physics::Body& body, double cx, double cy, double ic) {
    auto v = body.velocity();
    v.x = cx < 0 ? std::max(v.x + cx, -ic) : std::min(v.x + cx, ic);
    v.y = cy < 0 ? std::max(v.y + cy, -ic) : std::min(v.y + cy, ic);
    body.setVelocity(v);
}

void Game::doTurn(WaterBoy& droplet, int state, double cx, double cy, double ic) {
    Options::isTurnDo = true;
    // Zero stands for the state's default cap, not for a cap of zero.
    if (ic == 0) ic = ballImpulseLeftRightCoef(state);
    for (const auto& ball : droplet.ballBodyList) bodyDoTurn(*ball, cx, cy, ic);
    if (droplet.ballSensor) bodyDoTurn(*droplet.ballSensor, cx, cy, ic);
}

void Game::endBounceWeb(const std::vector<WaterBoy*>& droplets, double pull, double angle) {
    engine::logLine("endBounceWeb");
    for (auto it = droplets.rbegin(); it != droplets.rend(); ++it) {
        WaterBoy* d = *it;
        // Requires real contact with the web; canCollision alone is not enough here.
        if (!d || !d->collisionWaterVsSpiderNet || !d->collisionWaterVsSpiderNet->isCollision) continue;
        d->setWebBounceMe(true);
        const int state = stateOf(*d);
        // The pull runs on a scale of 20: 0 still throws at 0.3 of the full strength, 10 at 0.65
        // and 20 at 1.
        const double k = 0.3 + 0.7 * pull / 20;
        const double ic = d->isBig() ? BALL_IMPULSE_JUMP_COEF * 0.2 : ballImpulseJumpCoef(state);
        // The minus sign throws the droplet opposite to the angle. At full pull with a coefficient
        // of 1, pi/2 gives a push of (0, -1024), which is upward and exactly at the cap.
        const double a = -k * ic;
        doTurn(*d, state, a * std::cos(angle), a * std::sin(angle), ic);
    }
}

// Replaces the whole velocity, so sideways motion is lost as well.
void Game::inGeyserVelocityMove(physics::Vec2& velocity, double coefY) { velocity = {0, coefY}; }

}  // namespace tristate

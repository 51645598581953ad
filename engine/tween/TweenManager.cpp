/*
 * Runs tweens as lists of steps that advance() drives from one clock. Creation calls and
 * Chain::start fill a TweenState and pass it to add(), which gives it a serial number and a weak
 * handle. Ending a tween merely marks it dead; compact() later removes it from the list and may
 * keep it as a spare for fresh(). That delay lets callbacks start and kill tweens while an advance
 * is walking over them.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/runtime/Log.h"

namespace engine::tween {
namespace detail {

// The raw pointer may be followed only while alive has not expired; the loops below check that
// before each target.
struct TargetRef {
    PropertyTarget* target = nullptr;
    std::weak_ptr<void> alive;
};

struct Step {
    std::vector<TargetRef> targets;
    PropertyValues to;
    PropertyValues from;
    double duration = 0;
    // Seconds already spent in this step; what a frame leaves over goes to the next step.
    double time = 0;
    std::optional<Ease> ease;
    std::function<void()> onComplete;
    std::vector<double> starts;  // per target, per property; NaN where unreadable
    bool begun = false;
};

struct TweenState {
    std::uint64_t serial = 0;  // changes when the manager reuses the state for another tween
    std::vector<Step> steps;
    std::vector<const void*> keys;  // targets and holder, for kills by target
    std::size_t current = 0;
    // Counts down to 0 as the tween waits, so it holds the time still to wait and not the original
    // delay.
    double delay = 0;
    bool begun = false;
    bool paused = false;
    bool dead = false;
    std::function<void()> onStart;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;
};

}  // namespace detail

namespace {

using detail::Step;
using detail::TweenState;

constexpr const char* kAlphaVisible = "alphaVisible";

// Pairs with writeProperty: the combined name is known only to these two functions, and targets
// see plain "alpha" and "visible".
bool readProperty(const PropertyTarget& t, const std::string& name, double& v) {
    if (name == kAlphaVisible) return t.getProperty("alpha", v);
    return t.getProperty(name, v);
}

void writeProperty(PropertyTarget& t, const std::string& name, double v) {
    if (name == kAlphaVisible) {
        t.setProperty("alpha", v);
        t.setProperty("visible", v > 0 ? 1.0 : 0.0);
        return;
    }
    t.setProperty(name, v);
}

// Reports through found because 0 is a valid start value; with duplicate names the first entry
// counts.
double lookup(const PropertyValues& values, const std::string& name, bool& found) {
    for (const auto& [n, v] : values)
        if (n == name) {
            found = true;
            return v;
        }
    found = false;
    return 0;
}

void beginStep(Step& s) {
    s.begun = true;
    s.time = 0;
    // Everything starts as NaN, the mark by which writeStep skips a property. Targets already gone
    // and properties that cannot be read simply keep it.
    s.starts.assign(s.targets.size() * s.to.size(), std::numeric_limits<double>::quiet_NaN());
    for (std::size_t i = 0; i < s.targets.size(); ++i) {
        auto& ref = s.targets[i];
        if (ref.alive.expired()) continue;
        for (std::size_t p = 0; p < s.to.size(); ++p) {
            const std::string& name = s.to[p].first;
            bool explicitStart = false;
            double start = lookup(s.from, name, explicitStart);
            // An explicit start value wins and the target is then not read at all. Entries in from
            // whose name is missing in to have no effect, as the loop runs over to.
            if (!explicitStart && !readProperty(*ref.target, name, start)) {
                logLine("[Tween] the target has no property \"" + name + "\"");
                continue;
            }
            // Row per target, column per property: with two properties, the first property of the
            // second target sits at 1 * 2 + 0 = 2. writeStep uses the same formula.
            s.starts[i * s.to.size() + p] = start;
        }
    }
}

void writeStep(Step& s, double eased, bool atEnd) {
    for (std::size_t i = 0; i < s.targets.size(); ++i) {
        auto& ref = s.targets[i];
        if (ref.alive.expired()) continue;
        for (std::size_t p = 0; p < s.to.size(); ++p) {
            const double start = s.starts[i * s.to.size() + p];
            if (std::isnan(start)) continue;
            const double end = s.to[p].second;
            // The last write uses the end value itself, since start + (end - start) can miss it by
            // a rounding error.
            writeProperty(*ref.target, s.to[p].first, atEnd ? end : start + (end - start) * eased);
        }
    }
}

// Null pointers are dropped, so a list of nothing but nulls yields a step that acts as a pause.
std::vector<detail::TargetRef> refsOf(const std::vector<PropertyTarget*>& targets) {
    std::vector<detail::TargetRef> refs;
    refs.reserve(targets.size());
    for (PropertyTarget* t : targets)
        if (t) refs.push_back({t, t->liveness()});
    return refs;
}

// Must run while the targets are alive, because tweenKey looks into the object. Afterwards the
// keys are only compared as addresses and never followed. Chains that move one target in several
// steps store its key once.
void addKeys(TweenState& state, const std::vector<detail::TargetRef>& refs) {
    for (const auto& r : refs) {
        const void* key = tweenKey(r.target);
        if (std::find(state.keys.begin(), state.keys.end(), key) == state.keys.end()) state.keys.push_back(key);
    }
}

// Ends a tween without callbacks, optionally writing the end values of its
// current and remaining steps in order.
void finishState(TweenState& t, bool applyEnd) {
    if (applyEnd) {
        for (std::size_t i = t.current; i < t.steps.size(); ++i) {
            Step& st = t.steps[i];
            // A step not yet reached has no start values, and writeStep needs that table to know
            // which properties to write. A delayed call has no steps, so nothing is written and
            // its function does not run.
            if (!st.begun) beginStep(st);
            writeStep(st, 1, true);
        }
    }
    t.dead = true;
}

// Takes the options shared by all kinds of tween and moves the callbacks out of vars. The values
// and the ease are left to the callers; a negative delay becomes 0.
void takeOptions(TweenState& state, TweenVars& vars) {
    state.delay = std::max(0.0, vars.delay);
    state.paused = vars.paused;
    state.onStart = std::move(vars.onStart);
    state.onUpdate = std::move(vars.onUpdate);
    state.onComplete = std::move(vars.onComplete);
}

}  // namespace

// --- TweenHandle ---------------------------------------------------------

std::shared_ptr<TweenState> TweenHandle::lock() const {
    auto s = state_.lock();
    return s && s->serial == serial_ ? s : nullptr;
}

bool TweenHandle::active() const {
    auto s = lock();
    return s && !s->dead;
}

bool TweenHandle::paused() const {
    auto s = lock();
    return s && !s->dead && s->paused;
}

void TweenHandle::pause() {
    if (auto s = lock()) s->paused = true;
}

void TweenHandle::resume() {
    if (auto s = lock()) s->paused = false;
}

void TweenHandle::stop(bool applyEnd) {
    auto s = lock();
    if (s && !s->dead) finishState(*s, applyEnd);
}

engine::runtime::Subscription TweenHandle::scoped() const {
    // The handle is weak and checks its tween itself, so it works after the manager is gone.
    return engine::runtime::Subscription([tween = *this]() mutable { tween.stop(); });
}

// --- Chain ---------------------------------------------------------------

Chain& Chain::to(PropertyTarget& target, double duration, PropertyValues values, std::optional<Ease> ease,
                 std::function<void()> onComplete) {
    return to(std::vector<PropertyTarget*>{&target}, duration, std::move(values), ease, std::move(onComplete));
}

// The targets are kept as raw pointers until start() takes their liveness tokens, so they must
// stay alive until then.
Chain& Chain::to(const std::vector<PropertyTarget*>& targets, double duration, PropertyValues values, std::optional<Ease> ease,
                 std::function<void()> onComplete) {
    steps_.push_back({targets, std::move(values), std::max(0.0, duration), ease, std::move(onComplete)});
    return *this;
}

Chain& Chain::wait(double seconds) {
    steps_.push_back({{}, {}, std::max(0.0, seconds), std::nullopt, {}});
    return *this;
}

Chain& Chain::call(std::function<void()> fn) {
    steps_.push_back({{}, {}, 0, std::nullopt, std::move(fn)});
    return *this;
}

TweenHandle Chain::start(TweenVars options) {
    auto state = manager_->fresh();
    // Of the options only the delay, the callbacks and the paused flag are used; to, from and ease
    // are not read, as each step brings its own end values and ease.
    takeOptions(*state, options);
    for (auto& plan : steps_) {
        Step s;
        s.targets = refsOf(plan.targets);
        s.to = std::move(plan.to);
        s.duration = plan.duration;
        s.ease = plan.ease;
        s.onComplete = std::move(plan.onComplete);
        addKeys(*state, s.targets);
        state->steps.push_back(std::move(s));
    }
    // The plans were moved from, so the chain is left empty and can be filled again.
    steps_.clear();
    return manager_->add(std::move(state));
}

// --- TweenManager --------------------------------------------------------

TweenManager::TweenManager() = default;
TweenManager::~TweenManager() = default;

TweenManager& TweenManager::shared() {
    static TweenManager instance;
    return instance;
}

void TweenManager::resetStatics() {
    auto& m = shared();
    m.killAll();
    // The order matters: compact() may move the killed tweens into the spare lists, so those are
    // emptied after it. serial_ is left running so that no number is handed out twice.
    m.compact();
    m.spare_.clear();
    m.spareOneStep_.clear();
    m.defaultEase_ = Ease::QuadOut;
    m.time_ = 0;
}

TweenHandle TweenManager::add(std::shared_ptr<TweenState> state) {
    // Counting starts at 1, so the 0 of a default-made handle belongs to no tween.
    state->serial = ++serial_;
    TweenHandle h{state, state->serial};
    tweens_.push_back(std::move(state));
    return h;
}

// Callbacks are not reset here because compact() cleared them before storing the spare.
// delayedCall relies on this, as it sets onComplete alone.
std::shared_ptr<TweenState> TweenManager::fresh(bool oneStep) {
    auto& spare = oneStep ? spareOneStep_ : spare_;
    if (spare.empty()) return std::make_shared<TweenState>();
    auto state = std::move(spare.back());
    spare.pop_back();
    // Cleared, the lists keep their room.
    if (!oneStep) state->steps.clear();
    state->keys.clear();
    state->current = 0;
    state->delay = 0;
    state->begun = state->paused = state->dead = false;
    return state;
}

std::shared_ptr<TweenState> TweenManager::oneTargetTween(PropertyTarget& target, double duration, std::optional<Ease> ease) {
    auto state = fresh(true);
    // A brand-new state arrives without steps and gets its one step here; a spare already has it.
    if (state->steps.size() != 1) {
        state->steps.clear();
        state->steps.emplace_back();
    }
    // Resets every field of the reused step except to, which the callers must fill, and starts,
    // which beginStep rebuilds.
    Step& s = state->steps.front();
    s.targets.clear();
    s.targets.push_back({&target, target.liveness()});
    s.from.clear();
    s.duration = std::max(0.0, duration);
    s.time = 0;
    s.ease = ease;
    s.onComplete = nullptr;
    s.begun = false;
    addKeys(*state, s.targets);
    return state;
}

TweenHandle TweenManager::to(PropertyTarget& target, double duration, TweenVars vars) {
    auto state = oneTargetTween(target, duration, vars.ease);
    Step& s = state->steps.front();
    s.to = std::move(vars.to);
    s.from = std::move(vars.from);
    takeOptions(*state, vars);
    return add(std::move(state));
}

TweenHandle TweenManager::to(PropertyTarget& target, double duration, std::string_view property, double end, TweenVars vars) {
    return toProperties(target, duration, {{property, end}}, std::move(vars));
}

TweenHandle TweenManager::toProperties(PropertyTarget& target, double duration,
                                       std::initializer_list<std::pair<std::string_view, double>> ends, TweenVars vars) {
    auto state = oneTargetTween(target, duration, vars.ease);
    Step& s = state->steps.front();
    s.to.resize(ends.size());  // the names are written into the texts the reused step keeps
    auto slot = s.to.begin();
    for (const auto& [property, end] : ends) {
        slot->first.assign(property);
        slot->second = end;
        ++slot;
    }
    s.from = std::move(vars.from);
    takeOptions(*state, vars);
    return add(std::move(state));
}

TweenHandle TweenManager::to(const std::vector<PropertyTarget*>& targets, double duration, TweenVars vars) {
    auto state = fresh();
    Step s;
    s.targets = refsOf(targets);
    s.to = std::move(vars.to);
    s.from = std::move(vars.from);
    s.duration = std::max(0.0, duration);
    s.ease = vars.ease;
    addKeys(*state, s.targets);
    state->steps.push_back(std::move(s));
    takeOptions(*state, vars);
    return add(std::move(state));
}

// A tween without steps: once the delay has passed, step() finds nothing to run and goes straight
// to onComplete, which is fn. A null holder is allowed, but then no kill by target can find the
// call.
TweenHandle TweenManager::delayedCall(const void* holder, double delay, std::function<void()> fn, bool paused) {
    auto state = fresh();
    if (holder) state->keys.push_back(holder);
    state->delay = std::max(0.0, delay);
    state->paused = paused;
    state->onComplete = std::move(fn);
    return add(std::move(state));
}

void TweenManager::finish(TweenState& t, bool applyEnd) { finishState(t, applyEnd); }

void TweenManager::killByKey(const void* key, bool applyEnd) {
    if (!key) return;
    for (auto& t : tweens_) {
        if (t->dead) continue;
        if (std::find(t->keys.begin(), t->keys.end(), key) != t->keys.end()) finish(*t, applyEnd);
    }
    // During an advance scratch_ still holds the tweens, so they could not be reused yet; the
    // compact() at the end of the advance collects them.
    if (!advancing_) compact();
}

void TweenManager::killTweensOf(const PropertyTarget* target, bool applyEnd) { killByKey(tweenKey(target), applyEnd); }

void TweenManager::killTweensOf(const void* holder, bool applyEnd) { killByKey(holder, applyEnd); }

void TweenManager::killTweensOfTargetsOf(const TweenHandle& tween, bool applyEnd) {
    auto state = tween.lock();
    if (!state) return;
    const std::vector<const void*> keys = state->keys;  // the kills below may end this tween too
    for (const void* key : keys) killByKey(key, applyEnd);
}

void TweenManager::killAll(bool applyEnd) {
    for (auto& t : tweens_)
        if (!t->dead) finish(*t, applyEnd);
    if (!advancing_) compact();
}

bool TweenManager::isTweening(const void* key) const {
    for (const auto& t : tweens_)
        if (!t->dead && std::find(t->keys.begin(), t->keys.end(), key) != t->keys.end()) return true;
    return false;
}

// Acts only on tweens listed now; one created later runs unless it is created paused.
void TweenManager::pauseAll() {
    for (auto& t : tweens_) t->paused = true;
}

// Also starts tweens that were created paused or paused through their own handle, as there is just
// one flag.
void TweenManager::resumeAll() {
    for (auto& t : tweens_) t->paused = false;
}

std::size_t TweenManager::count() const {
    return static_cast<std::size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return !t->dead; }));
}

// Closes gaps by moving live tweens forward without changing their order, which decides whose
// write lands last. From live, dead, live the third moves to index 1, kept ends at 2 and the tail
// is erased.
void TweenManager::compact() {
    constexpr std::size_t kMaxSpare = 64;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        auto& t = tweens_[i];
        if (!t->dead) {
            if (kept != i) tweens_[kept] = std::move(t);
            ++kept;
            continue;
        }
        // Reused only when nothing else holds it (no callback of it is running): its callbacks
        // go now, so what they captured is released as before.
        auto& spare = t->steps.size() == 1 && t->steps.front().targets.size() == 1 ? spareOneStep_ : spare_;
        // A dead tween that fails this test stays in the tail and is let go by the erase below.
        if (t.use_count() == 1 && spare.size() < kMaxSpare) {
            t->onStart = nullptr;
            t->onUpdate = nullptr;
            t->onComplete = nullptr;
            for (auto& step : t->steps) step.onComplete = nullptr;
            if (&spare == &spare_) t->steps.clear();
            spare.push_back(std::move(t));
        }
    }
    tweens_.erase(tweens_.begin() + static_cast<std::ptrdiff_t>(kept), tweens_.end());
}

void TweenManager::advance(double seconds) {
    if (advancing_) return;  // a callback advancing the clock again is ignored
    // Written as a negation so that NaN counts as 0 too. An advance by 0 still begins tweens that
    // have no delay left and writes their values.
    if (!(seconds > 0)) seconds = 0;
    time_ += seconds;
    advancing_ = true;
    // Walks a copy, because callbacks may add to tweens_ and move its storage. The copy also keeps
    // each state alive while its own callbacks run.
    scratch_.assign(tweens_.begin(), tweens_.end());
    for (auto& t : scratch_)
        if (!t->dead && !t->paused) step(*t, seconds);
    // Must come before compact(), which reuses only tweens with a single owner; with the copy
    // still held, none would qualify.
    scratch_.clear();
    advancing_ = false;
    compact();
}

void TweenManager::step(TweenState& t, double dt) {
    double remaining = dt;
    if (t.delay > 0) {
        if (remaining < t.delay) {
            t.delay -= remaining;
            return;
        }
        // Time beyond the delay is not lost: a delay of 0.2 and a frame of 0.5 leave 0.3 for the
        // first step.
        remaining -= t.delay;
        t.delay = 0;
    }
    if (!t.begun) {
        t.begun = true;
        if (t.onStart) {
            t.onStart();
            if (t.dead) return;
        }
    }
    // One frame may finish several steps. With steps of 0.1 and 0.4 and a frame of 0.3, the first
    // completes and the second gets 0.2, so it stands at progress 0.5, which QuadOut turns into
    // 0.75.
    while (t.current < t.steps.size()) {
        Step& s = t.steps[t.current];
        // Begun only when reached, so the start values include what the earlier steps wrote.
        if (!s.begun) beginStep(s);
        const double need = s.duration - s.time;
        // A step of zero length never enters this branch, which keeps the division by its duration
        // valid.
        if (remaining < need) {
            s.time += remaining;
            writeStep(s, applyEase(s.ease.value_or(defaultEase_), s.time / s.duration), false);
            if (t.onUpdate) t.onUpdate();
            return;
        }
        remaining -= need;
        s.time = s.duration;
        writeStep(s, 1, true);
        // Moved on before the callbacks, so a stop with applyEnd made from them writes only the
        // later steps.
        ++t.current;
        if (!s.targets.empty() && t.onUpdate) {
            t.onUpdate();
            if (t.dead) return;
        }
        if (s.onComplete) {
            s.onComplete();
            if (t.dead) return;
        }
        // The rest of the frame's time is dropped. If this was the last step, the tween completes
        // at the first advance after it is resumed.
        if (t.paused) return;  // paused from a step callback
    }
    // Marked dead first, so inside onComplete the tween counts as ended and a kill of its target
    // passes over it.
    t.dead = true;
    if (t.onComplete) t.onComplete();
}

}  // namespace engine::tween

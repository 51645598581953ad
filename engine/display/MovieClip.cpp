/*
 * Turns elapsed time into a frame index and shows that frame's texture through the image it
 * extends. Time left over within a frame carries into the next step: at 10 fps, 0.25 seconds from
 * frame 0 of three reaches frame 2 with 0.05 left.
 */
#include "engine/display/MovieClip.h"

#include <algorithm>

namespace engine::display {

MovieClip::MovieClip(std::vector<TexturePtr> frames, float fps)
    : Image(frames.empty() ? nullptr : frames.front()), frames_(std::move(frames)), fps_(fps > 0 ? fps : 12) {}

void MovieClip::setCurrentFrame(int frame) {
    if (frames_.empty()) return;
    current_ = std::clamp(frame, 0, numFrames() - 1);
    elapsedInFrame_ = 0;
    setTexture(frames_[static_cast<std::size_t>(current_)]);
}

void MovieClip::stop() {
    playing_ = false;
    setCurrentFrame(0);
}

void MovieClip::advanceTime(double seconds) {
    if (!playing_ || frames_.empty() || seconds <= 0) return;
    auto keep = weak_from_this().lock();  // a "complete" listener may release the clip
    const int last = numFrames() - 1;
    elapsedInFrame_ += seconds;
    // Guard against huge steps: at most a few cycles are walked frame by frame.
    int guard = numFrames() * 4 + 8;
    while (elapsedInFrame_ >= frameDuration() && guard-- > 0) {
        if (current_ == last) {
            elapsedInFrame_ -= frameDuration();
            dispatchEventWith(events::kComplete);
            // The listener may have paused, stopped or disposed the clip, and its choice of frame
            // must then stand.
            if (!playing_ || isDisposed()) return;
            if (!loop_) {
                // A full duration on the last frame keeps isPlaying() false for a non-looping
                // clip, even after play(), until it is rewound.
                elapsedInFrame_ = frameDuration();
                playing_ = false;
                return;
            }
            current_ = 0;
        } else {
            elapsedInFrame_ -= frameDuration();
            ++current_;
        }
        setTexture(frames_[static_cast<std::size_t>(current_)]);
    }
    // Once the guard is used up, the remaining time is dropped so that later steps don't have to
    // catch up.
    if (guard <= 0) elapsedInFrame_ = 0;
}

}  // namespace engine::display

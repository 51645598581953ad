/*
 * Works out a logical stage size, a view port and a scale from the remembered device size by the
 * named rule, passes the first two to the framework if there is one, and then stores the metrics.
 * The device size has to be set beforehand, because the view port and the newly computed scales
 * derive from it.
 */
#include "utils/ScreenMetrics.h"

#include <algorithm>
#include <cmath>

#include "engine/display/Framework.h"
#include "engine/runtime/Log.h"

namespace tristate {

void ScreenMetrics::setViewPort(std::string_view mode, double w, double h) {
    double W = deviceW_, H = deviceH_;
    // Rules that compute no k of their own keep the scale of the previous call.
    double stageW = 0, stageH = 0, k = statScale_;
    double vx = 0, vy = 0, vw = W, vh = H;
    auto* fw = framework_;
    double curW = fw ? static_cast<double>(fw->stage().stageWidth()) : w;
    double curH = fw ? static_cast<double>(fw->stage().stageHeight()) : h;
    if (mode == SMART_HEIGHT) {
        k = H / h;
        stageW = W / k;
        // W * (H / W) is H again, so the stage height comes out as h and only the width follows
        // the device: 1280 x 800 with h = 640 gives k = 1.25 and a 1024 x 640 stage.
        stageH = W * (H / W) / k;
    } else if (mode == STRATCH) {
        stageW = curW, stageH = curH;
    } else if (mode == LETTERBOX || mode == ZOOM) {
        // LetterBox scales by whole factors, Zoom by fractions too. For a 1024 x 640 design on a
        // 1600 x 1000 device, LetterBox gets m = 1 and a view port at (288, 180), while Zoom gets
        // 1.5625 and fills the device.
        double m = mode == LETTERBOX ? std::min(std::floor(W / w), std::floor(H / h)) : std::min(W / w, H / h);
        vw = w * m, vh = h * m, vx = (W - vw) * 0.5, vy = (H - vh) * 0.5;
        stageW = curW, stageH = curH;
    } else if (mode == SMART || mode == SMART_WIDTH) {
        // Smart takes the larger ratio, so neither stage side exceeds the design size: 1280 x 640
        // for a 1024 x 640 design gives k = 1.25 and a 1024 x 512 stage.
        k = (mode == SMART && !(W / w > H / h)) ? H / h : W / w;
        stageW = W / k, stageH = H / k;
    } else {
        if (!mode.empty()) engine::logLine("Scale mode '" + std::string(mode) + "' not found.");
        return;
    }
    if (fw) {
        fw->stage().setStageSize(static_cast<float>(stageW), static_cast<float>(stageH));
        fw->setViewPort({static_cast<float>(vx), static_cast<float>(vy), static_cast<float>(vw), static_cast<float>(vh)});
    }
    width_ = stageW;
    height_ = stageH;
    statScale_ = k;
    statScale2_ = k != 0 ? 1 / k : 1;
    scale_ = height_ / 720;
}

void ScreenMetrics::resetStatics() {
    NEED_WIDTH = 1024, NEED_HEIGHT = 640;
    width_ = height_ = 0;
    scale_ = statScale_ = statScale2_ = 1;
    deviceW_ = deviceH_ = 0;
    logText.clear();
}

}  // namespace tristate

/*
 * Holds an optional social service and shares the store page through it. init() has to run before
 * share(), which otherwise finds no service and just logs. A share goes straight to the composer
 * when logged in, or through an asynchronous login whose answer may arrive after the adapter is
 * gone.
 */
#include "managers/FBManager.h"

#include "engine/runtime/Log.h"

namespace tristate {
namespace {

const char* resultName(engine::services::SocialResult r) {
    using R = engine::services::SocialResult;
    switch (r) {
        case R::Unsupported: return "unsupported";
        case R::LoggedIn: return "login completed";
        case R::LoggedOut: return "logged out";
        case R::Cancelled: return "login cancelled";
        case R::Failed: return "login failed";
        case R::Shared: return "shared";
    }
    return "unknown";
}

}  // namespace

FBManager::FBManager(std::string applicationId, std::string storePage, ServiceFactory factory)
    : applicationId_(std::move(applicationId)), storePage_(std::move(storePage)), factory_(std::move(factory)) {}

FBManager::~FBManager() = default;

void FBManager::init() {
    try {
        // Held locally until it proves supported, so a missing or unsupported backend, or a
        // factory that throws, leaves service_ empty.
        auto candidate = factory_ ? factory_() : engine::services::createSocialService();
        if (!candidate || !candidate->supported()) return;
        service_ = std::move(candidate);
        if (service_->supportsLogin()) service_->init(applicationId_);
    } catch (...) {
        // The start-up goes on without the social network.
    }
}

void FBManager::share() {
    if (!service_) {
        engine::logLine("[FBManager] no social-network service; nothing to share");
        return;
    }
    if (service_->isLoggedIn()) {
        openComposer();
        return;
    }
    // The callback gets a weak pointer, as a strong one would keep the flag from expiring. The log
    // line needs no member and may precede the test; openComposer() uses this and must follow it.
    std::weak_ptr<bool> alive = alive_;
    service_->login(PERMISSIONS, [this, alive](engine::services::SocialResult result) {
        engine::logLine(std::string("[FBManager] ") + resultName(result));
        if (alive.expired()) return;
        if (result == engine::services::SocialResult::LoggedIn) openComposer();
    });
}

void FBManager::openComposer() {
    if (!service_) return;
    engine::services::SharePost post;
    post.serviceType = SERVICE_TYPE;
    post.text = SHARE_TEXT;
    post.imageWidth = post.imageHeight = SHARE_PICTURE_SIZE;
    post.link = storePage_;
    // The composer's answer (finished or cancelled) is heard and ignored.
    service_->share(post, [](engine::services::SocialResult) {});
}

}  // namespace tristate

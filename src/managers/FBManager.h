#pragma once
// The social-network adapter: prepares the network's login at start-up and
// offers a share of the store page (no screen offers it to the player).
// The application id and the store-page address are settings and are never
// logged. Without the service (every desktop build) init() leaves the adapter
// empty and share() only writes a line.
#include <functional>
#include <memory>
#include <string>

#include "engine/services/Social.h"

namespace tristate {

class FBManager {
public:
    using ServiceFactory = std::function<std::unique_ptr<engine::services::SocialService>()>;

    static constexpr const char* PERMISSIONS = "public_profile";
    static constexpr const char* SERVICE_TYPE = "FACEBOOK";
    static constexpr const char* SHARE_TEXT = "Hello facebook!";
    static constexpr int SHARE_PICTURE_SIZE = 100;

    // `factory` replaces the platform's backend (tests); null takes createSocialService().
    FBManager(std::string applicationId, std::string storePage, ServiceFactory factory = nullptr);
    ~FBManager();
    FBManager(const FBManager&) = delete;
    FBManager& operator=(const FBManager&) = delete;

    // Guarded (an error is ignored): keeps the service when it is supported and
    // initialises its login with the application id when it offers one.
    void init();

    // Logs in with "public_profile" when needed, then opens the composer with
    // "Hello facebook!", a white 100 x 100 picture and the store-page address.
    void share();

    engine::services::SocialService* service() const { return service_.get(); }

private:
    void openComposer();

    std::string applicationId_, storePage_;
    ServiceFactory factory_;
    std::unique_ptr<engine::services::SocialService> service_;
    // Expires with the adapter: a late login answer finds nothing to do.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tristate

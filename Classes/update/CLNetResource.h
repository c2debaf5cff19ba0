// CLNetResource: the resource-version check that the login scene runs before the player logs in.
// It sets the file search paths (writable folder first), asks the resource endpoint ("RESOURCE_URL"
// followed by the installed version) for newer packages, hands a usable reply to its
// ResourceManager2, which installs the packages on its worker thread, and then opens the "LogInURL"
// web view. A failed request shows the retry dialog (z 4000, tag 5000, on the scene manager's parent
// node); its button runs the check again. While asking it shows VersionLayer (z 2000, tag 2000);
// the screen goes as soon as the answer is in (a list to install, nothing newer, or a reply that
// does not parse), so that the login scene below shows; only a failed request keeps it, under the
// retry dialog. Each check first removes the staging folders that an install cut short by the
// process's end left in the writable folder.
//
// Owns the manager, which lives as long as this node; a request in flight keeps this node alive
// until its answer arrives. Frame-loop only.
#pragma once

#include "update/ResourceManager2.h"

#include "engine/Node.h"

#include <memory>
#include <string>

namespace engine {
class HttpClient;
class HttpResponse;
} // namespace engine

class CLNetResource : public engine::Node {
public:
    static constexpr int kVersionLayerTag = 2000;
    static constexpr int kVersionLayerZOrder = 2000;
    static constexpr int kRetryDialogTag = 5000;
    static constexpr int kRetryDialogZOrder = 4000;
    static constexpr const char* kRequestTag = "GET checkResourceRequest";
    static constexpr const char* kRetryButtonText = "重试";
    static constexpr const char* kRetryMessage = "更新版本失败请重试!";
    static constexpr size_t kMaxUrlChars = 511;

    static CLNetResource* create();
    // Adds the check screen.
    bool init() override;
    ~CLNetResource() override;

    // Search paths, version record, request.
    void checkResourceRequest();
    void onHttpRequestCompleted(engine::HttpClient* client, engine::HttpResponse* response);

    // The retry dialog's button: the check runs again on the next frame (the login scene's
    // VersionsUpdate when this node sits on it).
    void onRetry(engine::Node* sender);

    ResourceManager2* getResourceManager() const { return m_manager.get(); }
    const std::string& getRequestUrl() const { return m_requestUrl; }
    // How many answers to the check arrived (each handled by onHttpRequestCompleted).
    int getAnswerCount() const { return m_answers; }
    // The search paths that make downloaded files win over the built-in ones: the writable folder,
    // then the writable folder + "Resources".
    static std::vector<std::string> searchPathsFor(const std::string& writable);

protected:
    CLNetResource() = default;

private:
    void removeCheckScreen();
    void showRetryDialog();

    std::unique_ptr<ResourceManager2> m_manager;
    std::string m_requestUrl;
    int m_answers = 0;
};

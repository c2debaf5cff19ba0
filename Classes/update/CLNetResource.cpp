#include "update/CLNetResource.h"

#include "update/PackageInstaller.h"
#include "update/VersionLayer.h"

#include "app/CLSceneManager.h"
#include "app/CLTopLayerScene.h"
#include "Common/CLChangeString.h"
#include "Common/DlgLayerBtnA.h"
#include "data/JsonDataManager.h"
#include "data/JsonModeStyle.h"
#include "net/CLHostBridge.h"

#include "engine/FileUtils.h"
#include "engine/HttpClient.h"
#include "engine/HttpRequest.h"
#include "engine/HttpResponse.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/RefPtr.h"

#include <cstdio>

CLNetResource* CLNetResource::create()
{
    auto* node = new CLNetResource();
    return engine::finishCreate(node, node->init());
}

CLNetResource::~CLNetResource() = default;

bool CLNetResource::init()
{
    if (!engine::Node::init())
        return false;
    if (VersionLayer* screen = VersionLayer::create())
        addChild(screen, kVersionLayerZOrder, kVersionLayerTag);
    return true;
}

std::vector<std::string> CLNetResource::searchPathsFor(const std::string& writable)
{
    if (writable.empty())
        return {};
    return {writable, writable + "Resources"};
}

void CLNetResource::checkResourceRequest()
{
    // 1. The manager (a running update keeps the one it has).
    if (!m_manager || !m_manager->isWorking())
        m_manager = std::make_unique<ResourceManager2>();

    // 2. Downloaded files first, then the built-in ones.
    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setSearchPaths(searchPathsFor(files.getWritablePath()));
    for (const std::string& path : files.getSearchPaths())
        engine::logInfo("search path: %s", path.c_str());
    // What an install that was cut short (the process died) had staged goes now.
    PackageInstaller::removeLeftovers(files.getWritablePath());

    // 3. The installed version.
    Json::Value record;
    JsonDataManager::shardJDManager()->GetVersionsInfo(record);
    const int version = asIntModestyle(memberOf(record, "versions"));
    engine::logInfo("游戏现在小版本号是%i", version);

    // 4. The address: the endpoint followed by the version.
    const std::string endpoint = CLChangeString::sharedChangeString()->GetChangeString("RESOURCE_URL");
    char url[kMaxUrlChars + 1];
    std::snprintf(url, sizeof url, "%s%d", endpoint.c_str(), version);
    m_requestUrl = url;

    // 5. The request; the answer keeps this node alive until it comes.
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setRequestType(engine::HttpRequest::Type::Get);
    request->setUrl(m_requestUrl);
    request->setTag(kRequestTag);
    engine::RefPtr<CLNetResource> self(this);
    request->setResponseCallback([self](engine::HttpClient* client, engine::HttpResponse* response) {
        self->onHttpRequestCompleted(client, response);
    });
    engine::HttpClient::getInstance().send(request);
}

void CLNetResource::onHttpRequestCompleted(engine::HttpClient* /*client*/, engine::HttpResponse* response)
{
    ++m_answers;
    if (!response) {
        engine::logWarning("resource check: no response");
        return;
    }
    if (!getParent()) {
        // Replaced by a newer check while this answer travelled.
        engine::logInfo("resource check: the answer of %s comes too late", m_requestUrl.c_str());
        return;
    }
    if (!response->isSucceed()) {
        engine::logWarning("resource check: %s failed (HTTP %ld, %s)", m_requestUrl.c_str(),
                           response->getResponseCode(), response->getErrorBuffer().c_str());
        showRetryDialog();
        return;
    }
    const std::string& body = response->getResponseData();
    Json::Value reply;
    if (!parseJsonText(body, reply) || !reply.isObject()) {
        // The game goes on with what it has; asking again would only meet the same answer.
        engine::logWarning("resource check: the reply of %s does not parse; nothing is installed", m_requestUrl.c_str());
        removeCheckScreen();
        return;
    }
    const Json::Value& list = memberOf(reply, "resourceList");
    if (list.isNull()) {
        engine::logInfo("resource check: nothing newer");
        removeCheckScreen();
        return;
    }
    if (!m_manager)
        m_manager = std::make_unique<ResourceManager2>();
    m_manager->setResList(body);
    const double megabytes = m_manager->getNeedUpdateSize(body);
    engine::logInfo("resource check: %d package(s) to fetch, %.2f MB", m_manager->getNeedDownloadFileNum(), megabytes);
    // Packages already downloaded may still wait to be unpacked, so any listed package starts the
    // worker; it fetches only what is missing. The version moves on once everything is installed.
    if (!m_manager->getItems().empty())
        m_manager->update2();

    removeCheckScreen();
    CLHostBridge::sharedHostBridge()->openWebview(CLChangeString::sharedChangeString()->GetChangeString("LogInURL"));
}

void CLNetResource::removeCheckScreen()
{
    if (getChildByTag(kVersionLayerTag))
        removeChildByTag(kVersionLayerTag, true);
}

void CLNetResource::showRetryDialog()
{
    engine::Node* parent = CLSceneManager::sharedSceneManager()->getpParentNode();
    if (!parent)
        parent = getParent();
    if (!parent) {
        engine::logError("resource check: no node to show the retry dialog on");
        return;
    }
    if (parent->getChildByTag(kRetryDialogTag))
        parent->removeChildByTag(kRetryDialogTag, true);
    DlgLayerBtnA* dialog = DlgLayerBtnA::createBtn(kRetryButtonText, kRetryMessage);
    if (!dialog) {
        engine::logError("resource check: the retry dialog could not be made");
        return;
    }
    dialog->pOkBtn->setClickHandler<CLNetResource>(this, &CLNetResource::onRetry);
    parent->addChild(dialog, kRetryDialogZOrder, kRetryDialogTag);
}

void CLNetResource::onRetry(engine::Node* /*sender*/)
{
    // The retry replaces this node and the dialog whose button is being handled, so it waits for
    // the next frame.
    engine::RefPtr<CLNetResource> self(this);
    engine::MainThreadQueue::getInstance().post([self]() {
        if (auto* scene = dynamic_cast<CLTopLayerScene*>(self->getParent())) {
            scene->VersionsUpdate();
            return;
        }
        engine::Node* parent = CLSceneManager::sharedSceneManager()->getpParentNode();
        if (!parent)
            parent = self->getParent();
        if (parent && parent->getChildByTag(kRetryDialogTag))
            parent->removeChildByTag(kRetryDialogTag, true);
        self->checkResourceRequest();
    });
}

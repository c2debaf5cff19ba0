/*
 * Creates autoreleased responses, each tied to the request it answers.
 */
#include "engine/HttpResponse.h"

namespace engine {

HttpResponse* HttpResponse::create(HttpRequest* request)
{
    auto* response = new HttpResponse();
    response->m_request = request;
    response->autorelease();
    return response;
}

} // namespace engine

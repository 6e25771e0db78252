/*
 * Fetches a picture through the web client, decodes the body in the response handler and posts the
 * outcome to the main queue. A transport error, a status other than 200 and a decoding failure all
 * end in the same callback, with no picture and a text.
 */
#include "platform/images/picture_downloader.h"

#include "platform/images/picture_decoder.h"
#include "platform/net/main_queue_link.h"
#include "platform/net/url.h"
#include "platform/net/web_client.h"

PictureDownloader::PictureDownloader(Engine::MainQueue& queue, std::shared_ptr<WebClient> web, Limits limits)
    : _queue(queue), _link(MainQueueLink::Make(queue)), _web(std::move(web)), _limits(limits) {}

PictureDownloader::PictureDownloader(Engine::MainQueue& queue, std::shared_ptr<WebClient> web)
    : PictureDownloader(queue, std::move(web), Limits{}) {}

PictureDownloader::~PictureDownloader() {
    // Requests in flight share the link, so after this their answers are dropped and their
    // completed is not called.
    _link->Cut();
}

void PictureDownloader::Download(const std::string& url, Completed completed) {
    if (!Url::Parse(url)) {
        // Posted rather than called here, so completed does not run inside Download.
        _queue.Post([completed = std::move(completed)] {
            completed(nullptr, "only http and https pictures are loaded");
        });
        return;
    }
    WebRequest request;
    request.url = url;
    request.maxBytes = _limits.maxBytes;
    request.timeout = std::chrono::milliseconds(20000);
    // Copied, like the link, so that the response handler never touches this object, which may be
    // gone by then.
    const int maxSide = _limits.maxSide;
    _web->Send(std::move(request),
               [link = _link, maxSide, completed = std::move(completed)](WebResponse response) {
                   std::shared_ptr<const Picture> picture;
                   std::string error = response.error;
                   if (error.empty() && response.status != 200)
                       error = response.status >= 300 && response.status < 400
                                   ? "the picture has moved (redirects are not followed)"
                                   : "the server answered with status " + std::to_string(response.status);
                   if (error.empty()) {
                       auto decoded = PictureDecoder::Decode(response.body, maxSide);
                       picture = std::move(decoded.picture);
                       error = std::move(decoded.error);
                   }
                   link->Post([completed, picture, error] { completed(picture, error); });
               });
}

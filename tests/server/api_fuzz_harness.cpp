/*
 * Turns a string of bytes into an API request, runs it through the router in this process, without
 * a network, and judges the answer. The constructor builds storage, services and router on top of
 * each other and logs one player in, whose ticket is kept for later requests. Run splits the
 * input, tries the body on the JSON accessors first, then sets the target, calls the router and
 * passes its answer to the check. One database serves all inputs of a harness, so what an earlier
 * input stored can affect a later one.
 */
#include "tests/server/api_fuzz_harness.h"

#include <climits>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>

#include "server/api_request.h"
#include "server/api_router.h"
#include "server/json_body.h"
#include "server/metrics.h"
#include "services/accounts.h"
#include "services/server_services.h"
#include "services/service_error.h"
#include "services/storage/storage.h"
#include "services/storage/storage_factory.h"

namespace Tavrin::Testing {

// The services refer to the storage, and the router to the services and metrics, so the members
// are declared in the order in which they depend on each other.
struct ApiFuzzHarness::Impl {
    std::filesystem::path dir;
    std::unique_ptr<Services::Storage> storage;
    std::unique_ptr<Services::ServerServices> services;
    Server::Metrics metrics;
    std::unique_ptr<Server::ApiRouter> router;
    std::string ticket;
};

namespace {

// Every accessor over every field name the API reads: only ServiceError may come out.
void ProbeBody(const std::string& text, bool emptyIsObject) {
    // The outer try takes a body that is refused as a whole. The inner one, around each accessor,
    // lets the next accessor run after a refusal. Other exceptions pass through to Run, which
    // reports them.
    try {
        Server::JsonBody body(text, emptyIsObject);
        for (const char* name : {"deviceId", "statistics", "data", "permissions", "sequence", "playerId"}) {
            auto probe = [&](auto&& read) {
                try {
                    read();
                } catch (const Services::ServiceError&) {
                }
            };
            probe([&] { body.Text(name); });
            probe([&] { body.OptionalText(name); });
            probe([&] { body.OptionalInteger(name); });
            probe([&] { body.IntegerMap(name); });
            probe([&] { body.TextMap(name); });
            probe([&] { body.TextList(name); });
        }
    } catch (const Services::ServiceError&) {
    }
}

std::string CheckAnswer(const Server::ApiResponse& answer) {
    if (answer.status < 200 || answer.status > 599)
        return "status " + std::to_string(answer.status);
    // A 501 is let through as a deliberate answer; other codes from 500 up count as failures.
    if (answer.status >= 500 && answer.status != 501)
        return "server error " + std::to_string(answer.status) + ": " + answer.detail + " " + answer.body;
    // Other content types are fine for a success, such as a PNG picture, but an error has to be
    // JSON. Comparing the start allows a charset after the type.
    if (!answer.contentType.starts_with("application/json"))
        return answer.status >= 400 ? "an error that is not JSON" : "";
    // With false as the last argument a parse error gives a discarded value instead of an
    // exception.
    auto json = nlohmann::json::parse(answer.body, nullptr, false);
    if (json.is_discarded())
        return "an answer that is not JSON: " + answer.body;
    if (answer.status < 400)
        return "";
    // The object test must come first, as looking up a key in an array or a number throws. On an
    // object a missing key is added as null, so is_string then fails and the body is reported.
    if (!json.is_object() || !json["error"].is_string() || !json["errorMessage"].is_string() ||
        json["errorMessage"].get<std::string>().empty() || json["error"] != answer.error)
        return "an error body without its code and message: " + answer.body;
    return "";
}

}  // namespace

ApiFuzzHarness::ApiFuzzHarness(const std::string& database) : _impl(std::make_unique<Impl>()) {
    std::random_device random;
    _impl->dir = std::filesystem::temp_directory_path() / ("tavrin-fuzz-" + std::to_string(random()));
    std::filesystem::create_directories(_impl->dir);
    auto config = Services::ServiceConfig::ForTests();
    // The inputs share one address and one account, so normal limits would soon answer in place of
    // the routes under test.
    config.attemptsPerAddress = INT_MAX;
    config.failuresPerAccount = INT_MAX;
    _impl->storage = Services::StorageFactory::Open(database, _impl->dir, 2);
    _impl->services = std::make_unique<Services::ServerServices>(*_impl->storage, config, _impl->dir);
    _impl->router = std::make_unique<Server::ApiRouter>(*_impl->services, _impl->metrics);
    _impl->ticket = _impl->services->GetAccounts()
                        .LoginWithDevice("fuzz-device-secret-0123456789", "Fuzz", "fuzz")
                        .ticket;
}

ApiFuzzHarness::~ApiFuzzHarness() {
    // Taken down in the reverse order of construction, so nothing outlives what it refers to, and
    // the storage is gone before its folder is deleted. The error_code form keeps a failed
    // deletion from throwing out of the destructor.
    _impl->router.reset();
    _impl->services.reset();
    _impl->storage.reset();
    std::error_code ec;
    std::filesystem::remove_all(_impl->dir, ec);
}

std::string ApiFuzzHarness::Run(const std::uint8_t* data, std::size_t size) {
    // An empty input has no flag byte to read, and size - 1 below would wrap around.
    if (size == 0)
        return "";
    // Eight entries, so the three low bits always give a valid index. Flags of 0x09 mean index 1,
    // POST, and bit 3, the valid ticket.
    static const char* const methods[] = {"GET", "POST", "PUT", "DELETE", "HEAD", "OPTIONS", "", "post"};
    std::uint8_t flags = data[0];
    std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    auto newline = rest.find('\n');
    Server::ApiRequest request;
    request.method = methods[flags & 7];
    request.remoteAddress = "fuzz";
    // Bit 3 wins when both ticket bits are set. The forged ticket is made of the input's own first
    // bytes, fewer than 43 if the input is short.
    if (flags & 8)
        request.authorization = "Bearer " + _impl->ticket;
    else if (flags & 16)
        request.authorization = "Bearer " + rest.substr(0, 43);
    // Without a newline the body is empty and the whole rest becomes the target.
    request.body = newline == std::string::npos ? "" : rest.substr(newline + 1);
    std::string target = rest.substr(0, newline);
    try {
        ProbeBody(request.body, (flags & 32) != 0);
        Server::ApiResponse answer;
        // Refusing a malformed target is a proper outcome, and there is no answer to check. The
        // body has been probed by then, whatever the target is.
        if (!request.SetTarget(target))
            return "";
        answer = _impl->router->Handle(request);
        return CheckAnswer(answer);
    } catch (const std::exception& error) {
        return std::string("thrown out of the parsers or the router: ") + error.what();
    } catch (...) {
        return "thrown out of the parsers or the router";
    }
}

}  // namespace Tavrin::Testing

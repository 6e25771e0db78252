#include "server/request_log.h"

#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>
#include <nlohmann/json.hpp>

#include "server/api_request.h"
#include "server/api_response.h"

namespace Tavrin::Server {

RequestLog::RequestLog(bool enabled) : _enabled(enabled) {
    _logger =
        std::make_shared<spdlog::logger>("tavrin-server", std::make_shared<spdlog::sinks::stdout_sink_mt>());
    _logger->set_pattern("%v");
}

RequestLog::~RequestLog() = default;

void RequestLog::Write(const ApiRequest& request, const ApiResponse& response, double seconds) const {
    if (!_enabled && response.status < 500)
        return;
    nlohmann::ordered_json line{
        {"time", std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count()},
        {"method", request.method},
        {"path", request.path.size() > 200 ? request.path.substr(0, 200) : request.path},
        {"status", response.status},
        {"ms", static_cast<double>(static_cast<long long>(seconds * 1e5)) / 100.0},
        {"in", request.body.size()},
        {"out", response.body.size()},
        {"remote", request.remoteAddress}};
    if (!response.error.empty())
        line["error"] = response.error;
    if (!response.detail.empty())
        line["detail"] = response.detail;
    _logger->info(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void RequestLog::Note(const std::string& line) const {
    if (_enabled)
        _logger->info(nlohmann::ordered_json{{"note", line}}.dump(-1, ' ', false,
                                                                  nlohmann::json::error_handler_t::replace));
}

}  // namespace Tavrin::Server

/*
 * Counts answered requests in separate atomics and prints them on demand. A request goes into at
 * most one bucket, and Render adds the buckets up, since the format wants each to include the
 * smaller ones. No lock joins the counters, so a rendering during traffic may see a request in one
 * and not yet in another.
 */
#include "server/metrics.h"

#include <sstream>

namespace Tavrin::Server {

void Metrics::CountRequest(int status, double seconds) {
    ++_requests;
    if (status >= 500)
        ++_serverErrors;
    else if (status >= 400)
        ++_clientErrors;
    // 0.003 s counts under 0.005 alone. Above 5 s no bucket matches, and the request shows only in
    // +Inf.
    for (std::size_t i = 0; i < BUCKETS.size(); ++i) {
        if (seconds <= BUCKETS[i]) {
            ++_buckets[i];
            break;
        }
    }
    // Whole microseconds are kept: 0.0012345 s adds 1234.
    _microsecondsTotal += static_cast<std::uint64_t>(seconds * 1e6);
}

std::string Metrics::Render() const {
    std::ostringstream out;
    // Read once, so that the total, +Inf and the count agree within one rendering.
    std::uint64_t requests = _requests;
    out << "# HELP tavrin_http_requests_total HTTP requests answered.\n"
        << "# TYPE tavrin_http_requests_total counter\n"
        << "tavrin_http_requests_total " << requests << "\n"
        << "# HELP tavrin_http_errors_total HTTP requests answered with an error status.\n"
        << "# TYPE tavrin_http_errors_total counter\n"
        << "tavrin_http_errors_total{class=\"client\"} " << _clientErrors << "\n"
        << "tavrin_http_errors_total{class=\"server\"} " << _serverErrors << "\n"
        << "# HELP tavrin_http_request_duration_seconds Time to answer a request.\n"
        << "# TYPE tavrin_http_request_duration_seconds histogram\n";
    std::uint64_t cumulative = 0;
    for (std::size_t i = 0; i < BUCKETS.size(); ++i) {
        cumulative += _buckets[i];
        out << "tavrin_http_request_duration_seconds_bucket{le=\"" << BUCKETS[i] << "\"} " << cumulative
            << "\n";
    }
    out << "tavrin_http_request_duration_seconds_bucket{le=\"+Inf\"} " << requests << "\n"
        << "tavrin_http_request_duration_seconds_sum " << static_cast<double>(_microsecondsTotal) / 1e6
        << "\n"
        << "tavrin_http_request_duration_seconds_count " << requests << "\n"
        << "# HELP tavrin_http_open_connections Connections open now.\n"
        << "# TYPE tavrin_http_open_connections gauge\n"
        << "tavrin_http_open_connections " << _openConnections << "\n";
    return out.str();
}

}  // namespace Tavrin::Server

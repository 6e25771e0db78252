#include "server/write_turn.h"

#include <boost/asio/post.hpp>

namespace Tavrin::Server {

namespace {

// Turns a write may wait while reads keep coming: bounds the latency it adds under load.
constexpr int MAX_DEFERRED = 6;

}  // namespace

boost::asio::execution_context::id WriteTurn::id;

WriteTurn::WriteTurn(boost::asio::execution_context& context)
    : service(context), _context(static_cast<boost::asio::io_context&>(context)) {}

void WriteTurn::shutdown() {
    _waiting.clear();
    _flushing.clear();
}

void WriteTurn::Want(std::shared_ptr<Writer> writer) {
    _waiting.push_back(std::move(writer));
    if (!_posted)
        Post();
}

void WriteTurn::Post() {
    _posted = true;
    _readsAtPost = _reads;
    boost::asio::post(_context, [this] { Run(); });
}

void WriteTurn::Run() {
    // Reads handled since the post mean the loop is busy: the writes wait for what those reads
    // were followed by, a turn at a time.
    if (_reads != _readsAtPost && _deferred < MAX_DEFERRED) {
        ++_deferred;
        return Post();
    }
    _deferred = 0;
    _posted = false;
    _flushing.swap(_waiting);
    for (auto& writer : _flushing)
        writer->Flush();
    _flushing.clear();
}

}  // namespace Tavrin::Server

#pragma once
// The writes of one event loop's connections, held until the loop has handled the reads that
// were ready: a connection that is given frames asks for a write here instead of writing at once,
// so that under load every frame a socket is given in those turns leaves in one write, while an
// idle loop writes after the turn it is in. A service of the io_context, used on its thread only.

#include <boost/asio/io_context.hpp>
#include <cstdint>
#include <memory>
#include <vector>

namespace Tavrin::Server {

class WriteTurn : public boost::asio::execution_context::service {
  public:
    class Writer {
      public:
        virtual ~Writer() = default;
        virtual void Flush() = 0;
    };

    using key_type = WriteTurn;
    static boost::asio::execution_context::id id;

    explicit WriteTurn(boost::asio::execution_context& context);

    // The writer flushes once the reads ready now (and at most a few turns after) are handled.
    void Want(std::shared_ptr<Writer> writer);
    // A read completed on this loop.
    void Heard() { ++_reads; }

  private:
    void shutdown() override;
    void Post();
    void Run();

    boost::asio::io_context& _context;
    std::vector<std::shared_ptr<Writer>> _waiting;
    std::vector<std::shared_ptr<Writer>> _flushing;
    std::uint64_t _reads = 0;
    std::uint64_t _readsAtPost = 0;
    int _deferred = 0;
    bool _posted = false;
};

}  // namespace Tavrin::Server

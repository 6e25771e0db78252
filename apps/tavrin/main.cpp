#include "apps/tavrin/client.h"
#include "apps/tavrin/client_options.h"
#include "apps/tavrin/tour.h"
#include "table_view/art/shared_caches.h"

int main(int argc, char** argv) {
    ClientOptions options;
    if (auto exitCode = ParseClientOptions(argc, argv, options))
        return *exitCode;
    const int code = options.tour.empty() ? RunClient(options) : RunTour(options);
    // The font caches of the table's painter would otherwise show up as leaks at exit.
    Tavrin::Art::ReleaseSharedCaches();
    return code;
}

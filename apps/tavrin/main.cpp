#include "apps/tavrin/client.h"
#include "apps/tavrin/client_options.h"

int main(int argc, char** argv) {
    ClientOptions options;
    if (auto exitCode = ParseClientOptions(argc, argv, options))
        return *exitCode;
    return RunClient(options);
}

#pragma once
// `tavrin --tour DIR`: runs the client against a server of its own in a throwaway folder, opens
// every panel of the game in turn with sample data and writes one PNG per panel into DIR.

struct ClientOptions;

// 0 when every picture was written.
int RunTour(const ClientOptions& options);

#pragma once
// The client's way into the table: the scene "Main" with the table view over the table engine,
// the resource manager with its pictures, and the id of the table kind to open.

#include <string>

#include "platform/engine/fwd.h"

struct TableEntryOptions {
    bool autoPlay = false;
    // Window pixels per logical pixel; 0 in a headless run, which has no pictures.
    float pictureScale = 0;
};

void SetUpTableEntry(Engine::World& world, const TableEntryOptions& options);
// The table kind with this id, or the first one for an empty id; empty (with a log line) when
// there is no such kind.
std::string TableKindToOpen(Engine::World& world, const std::string& id);
// Opens the single-player table of the first table kind.
void OpenFirstSinglePlayerTable(Engine::World& world);
// Opens the online table of that kind (the first kind for an empty id): the table scene then
// finds or makes a room of it on the online room service.
void OpenOnlineTable(Engine::World& world, const std::string& roomInfoId = "");

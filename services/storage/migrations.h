#pragma once
// The versioned schema of the server's database. Each migration only adds (tables, columns,
// indexes), never drops or rewrites data; a database at an older version is brought forward at
// start, and one written by a newer server is refused rather than guessed at.

#include <string>
#include <vector>

namespace Tavrin::Services {

class Storage;

class Migrations {
  public:
    struct Step {
        int version;
        std::vector<std::string> statements;
    };

    static const std::vector<Step>& All();
    static int LatestVersion();
    // Applies what is missing; returns the version the database is at afterwards.
    static int Apply(Storage& storage);
};

}  // namespace Tavrin::Services

#pragma once
// The versioned schema of the server's database. Each migration adds (tables, columns, indexes)
// or rebuilds a table in a better shape with every row it held, never drops data; a database at
// an older version is brought forward at start, and one written by a newer server is refused
// rather than guessed at.

#include <string>
#include <vector>

namespace Tavrin::Services {

class Storage;

class Migrations {
  public:
    struct Step {
        int version;
        std::vector<std::string> statements;
        // Run after `statements` on SQLite only, for shapes only it has.
        std::vector<std::string> sqliteStatements = {};
    };

    static const std::vector<Step>& All();
    static int LatestVersion();
    // Applies what is missing; returns the version the database is at afterwards.
    static int Apply(Storage& storage);
};

}  // namespace Tavrin::Services

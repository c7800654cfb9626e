#pragma once

#include <QString>

class Database;

// A generated plant, copied row by row into the test's databases: on the server, values its columns cannot hold
// are left out, as its own checks would refuse them.
void copyPlant(const QString& generated, Database& shared);

#pragma once

#include <QString>

// Makes sure the catalogue at path holds exactly `titles` titles (each with two songs and one web site):
// an existing file with that many is kept, anything else is built anew. Returns false on a failure.
bool prepareBenchCatalogue(const QString &path, int titles);

#pragma once

#include <QString>

// The releases of Kanvoro List, newest first, one block each, lines joined by CR LF.
QString versionHistoryText();

// Work-set files in quorvik-extract: read as an input, a work set gives its main pane's text;
// --save-set writes the cleaned address list as a work set that the program opens.
#pragma once

#include "Inputs.h"

#include <QStringList>

// The input's bytes replaced by the main pane's text of the work set they hold, as UTF-8; bytes
// that are not a work set give the reason as the input's error.
Input workSetText(Input input);

// Writes the work set of a main pane cleaned into these addresses; false, with the reason on
// standard error, when the file cannot be written.
bool saveCleanedWorkSet(const QByteArray& nativePath, const QStringList& addresses);

// Work-set files in quorvik-extract, through the work set's archive shared with the program.
#include "WorkSetFiles.h"

#include "main/WorkSet.h"
#include "platform/TextFile.h"

#include <QFile>

#include <cstdio>

// Turns a work set's bytes into its main pane's text, and writes a cleaned address list as a work
// set, with any failure to write reported on standard error.
Input workSetText(Input input)
{
    const WorkSetReading reading = readWorkSet(input.bytes);
    // The bytes may point into the mapping, so it is released only after the reading, and the
    // bytes are replaced right after.
    input.mapping.reset();
    input.bytes = reading.ok() ? reading.set.mainContent.toUtf8() : QByteArray();
    if (!reading.ok())
        input.error = QStringLiteral("not a work set (%1)").arg(reading.error);
    return input;
}

bool saveCleanedWorkSet(const QByteArray& nativePath, const QStringList& addresses)
{
    const QString reason = platform::writeFileBytes(nativePath, archiveWorkSet(cleanedWorkSet(addresses)));
    if (reason.isEmpty())
        return true;
    std::fprintf(stderr, "quorvik-extract: cannot write %s: %s\n", nativePath.constData(),
                 reason.toLocal8Bit().constData());
    return false;
}

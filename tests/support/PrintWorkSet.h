// Shows work sets as text in test failure messages.
#pragma once

#include "core/worksets/WorkSet.h"

#include <ostream>

// Writes the fields in a fixed order between bars, so that two sets in a failed comparison can be
// matched position by position. A set without a sender shows (none), which keeps it apart from an
// empty sender.
inline void PrintTo(const WorkSet& set, std::ostream* out)
{
    *out << "{" << set.mainContent.toStdString() << "|" << set.mainContentArrayOfEmails.join(',').toStdString() << "|"
         << set.mainContentIsDirty << "|" << set.removeContent.toStdString() << "|"
         << set.removeContentArrayOfEmails.join(',').toStdString() << "|" << set.removeContentIsDirty << "|"
         << set.subject.toStdString() << "|" << set.message.toStdString() << "|" << set.batchEmailNumbers << "|"
         << set.toField.toStdString() << "|" << set.whichField << "|"
         << (set.fromEmail ? set.fromEmail->toStdString() : "(none)") << "}";
}

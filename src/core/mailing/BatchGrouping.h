// Grouping an address list into batches: the batch size read from a pop-up title, and the batch
// texts, each address followed by a comma. Pure logic on QtCore, shared by the main window's
// command and quorvik-extract.
#pragma once

#include <QString>
#include <QStringList>

// The whole-number value of a text: leading blanks and a sign allowed, then the digits up to the
// first other character; 0 when there are none. Values beyond int's range are clamped to it.
int wholeNumberValue(QStringView text);

// The addresses in batches of batchSize (at least 1), in list order: every batch holds batchSize
// addresses except the last, which holds the rest. Each batch is one text in which every address
// is followed by a comma, without spaces. An empty list gives no batch.
QStringList groupedEmails(const QStringList& addresses, int batchSize);

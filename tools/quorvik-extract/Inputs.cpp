// Reading the inputs of quorvik-extract.
#include "Inputs.h"

#include <QFile>

#include <cstdio>

Input readInput(const QString& path)
{
    Input input{path, {}, {}};
    QFile file(path);
    const bool opened = path.isEmpty() ? file.open(stdin, QIODevice::ReadOnly)
                                       : file.open(QIODevice::ReadOnly);
    if (!opened) {
        input.error = file.errorString();
        return input;
    }
    // A regular file is read in one go into a buffer of its size; a pipe until its end.
    const qint64 size = file.isSequential() ? 0 : file.size();
    if (size > 0) {
        input.bytes.resize(size);
        const qint64 got = file.read(input.bytes.data(), size);
        if (got < 0) {
            input.error = file.errorString();
            return input;
        }
        input.bytes.truncate(got);
    }
    const QByteArray rest = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        input.error = file.errorString();
        return input;
    }
    input.bytes += rest;
    return input;
}

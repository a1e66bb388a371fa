#pragma once

// File helpers for the tests of the stores that keep their data in files.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace brimla::test {

// The file's bytes; empty when it cannot be read.
inline QByteArray read_file(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

// Writes the bytes as the file; a failure ends the test run.
inline void write_file(const QString &path, const QByteArray &text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    f.write(text);
}

} // namespace brimla::test

/*
 * Logs a warning the first time a deprecated function is called from a given place. A process-wide
 * set under a mutex remembers the places, so a call in a loop logs once; the set is never emptied.
 */
#include "core/platform/deprecated.h"

#include "core/util/logger.h"

#include <QMutex>
#include <QSet>

namespace brimla {

void warn_deprecated(const char *name, const char *file, int first_line, const QString &description,
                     const std::source_location &caller)
{
    static QMutex mutex;
    static QSet<QString> seen;
    // The column is not part of the key, so two calls of the same function on one line count as
    // one place.
    const QString place = QStringLiteral("%1:%2:%3:%4")
                              .arg(QString::fromUtf8(name), QString::fromUtf8(caller.file_name()))
                              .arg(caller.line())
                              .arg(QString::fromUtf8(caller.function_name()));
    {
        // Checking and inserting under one lock lets just one of several simultaneous callers go
        // on to log; the lock is released before the message is built.
        QMutexLocker lock(&mutex);
        if (seen.contains(place))
            return;
        seen.insert(place);
    }
    // The bare name of the calling function, without return type and parameters.
    QString caller_name = QString::fromUtf8(caller.function_name());
    caller_name = caller_name.left(caller_name.indexOf(QLatin1Char('(')) < 0 ? caller_name.size()
                                                                            : caller_name.indexOf(QLatin1Char('(')));
    // "void brimla::Page::draw(int)" has been cut to "void brimla::Page::draw" and now becomes
    // "brimla::Page::draw". Without a blank, lastIndexOf gives -1 and the whole text stays.
    caller_name = caller_name.mid(caller_name.lastIndexOf(QLatin1Char(' ')) + 1);
    QString message = QString::asprintf("Call to deprecated function %s in %s line %d.Called from %s line %d by %s().",
                                        name, file, first_line + 1, caller.file_name(), int(caller.line()),
                                        qPrintable(caller_name));
    if (!description.isEmpty())
        message += QLatin1Char(' ') + description;
    log_warning("{}", message);
}

} // namespace brimla

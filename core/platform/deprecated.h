#pragma once

#include <QList>
#include <QString>

#include <algorithm>
#include <source_location>

namespace brimla {

// Called first by a deprecated operation: the first call from each calling place
// (file, line and calling function) logs "Call to deprecated function %s in %s
// line %d.Called from %s line %d by %s()." (warning), followed by the
// description when there is one.
void warn_deprecated(const char *name, const char *file, int first_line, const QString &description = QString(),
                     const std::source_location &caller = std::source_location::current());

// A list with clear and a (deprecated) iteration in either direction.
template <typename T>
class SafeList : public QList<T>
{
public:
    using QList<T>::QList;

    void clear() { QList<T>::clear(); }
    QList<T> iterate(bool reverse = false, const std::source_location &caller = std::source_location::current()) const
    {
        warn_deprecated("iterate", __FILE__, __LINE__ - 2, QString(), caller);
        QList<T> copy(*this);
        if (reverse)
            std::reverse(copy.begin(), copy.end());
        return copy;
    }
};

} // namespace brimla

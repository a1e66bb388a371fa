/*
 * Packs a dotted version and an architecture number into one numeric code, answering empty text
 * when the version cannot be read.
 */
#include "core/crash/version.h"

#include "core/util/logger.h"

#include <QRegularExpression>
#include <QStringList>

namespace brimla {

QString get_version_code(int architecture, const QString &version)
{
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    QString joined;
    for (const QString &part : version.split(QLatin1Char('.'))) {
        if (!digits.match(part).hasMatch()) {
            log_error("Version: Cannot derive a version code from '{}'", version);
            return QString();
        }
        // Longer parts keep their digits: "1.12.3" joins to "011203", which with architecture 1
        // gives 901120301.
        joined += part.size() < 2 ? part.rightJustified(2, QLatin1Char('0')) : part;
    }
    // Fails when the joined digits exceed 64 bits.
    bool ok = false;
    const qlonglong n = joined.toLongLong(&ok);
    if (!ok) {
        log_error("Version: Cannot derive a version code from '{}'", version);
        return QString();
    }
    return QString::number(900000000LL + n * 100 + architecture);
}

} // namespace brimla

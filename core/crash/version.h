#pragma once

#include <QString>

namespace brimla {

// The application's version text.
inline const QString VERSION = QStringLiteral("0.7.0");

// The text of 900000000 + N * 100 + architecture, where N is the number written
// by the version's dot-separated parts, each as (at least) two decimal digits
// ("0.7.0" gives "000700", N = 700). A version with a part that is not a whole
// number answers the empty text (logged).
QString get_version_code(int architecture, const QString &version = VERSION);

} // namespace brimla

#pragma once

#include "uix/color/color_sequence.h"

namespace brimla {

// The dashboard's colour sequence: a key that holds a live source (the source itself, one of its
// channels, or a combination with it) is always green (hex 00C000) and uses up no colour of the
// rotation; every other key gets the rotation's colour. A name is never live, whatever its text.
class DashboardColorSequence : public ColorSequence {
    Q_OBJECT

public:
    static inline const QString LIVE_COLOR = QStringLiteral("00C000");

    explicit DashboardColorSequence(QObject* parent = nullptr) : ColorSequence(parent) {}

    Rgba get_color(const ColorKey& key) override;
};

} // namespace brimla

#pragma once

#include "uix/color/color_sequence.h"

namespace brimla {

// The dashboard's colour sequence: live data ("live_<event device id>", the text of a live
// source) is always green (hex 00C000) and uses up no colour of the rotation; every other
// key gets the rotation's colour.
class DashboardColorSequence : public ColorSequence {
    Q_OBJECT

public:
    static inline const QString LIVE_COLOR = QStringLiteral("00C000");

    explicit DashboardColorSequence(QObject* parent = nullptr) : ColorSequence(parent) {}

    using ColorSequence::get_color;
    Rgba get_color(const QString& key) override;
};

} // namespace brimla

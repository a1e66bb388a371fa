#pragma once

#include <QStringList>
#include <QtGlobal>

namespace brimla::testing {

// Collects every warning, critical and fatal message (QML warnings included) while it lives; the
// messages still reach the previous handler.
class WarningCatcher {
public:
    WarningCatcher();
    ~WarningCatcher();
    WarningCatcher(const WarningCatcher&) = delete;
    WarningCatcher& operator=(const WarningCatcher&) = delete;

    QStringList warnings() const;
    void clear();

private:
    QtMessageHandler m_previous;
};

} // namespace brimla::testing

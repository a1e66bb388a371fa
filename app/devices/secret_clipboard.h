#pragma once

#include "core/timing/clock.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace brimla {

// Copies a secret (a device's streaming key) to the clipboard and takes it back out
// `clear_delay` seconds later, on the toolkit clock, unless the clipboard holds something
// else by then (what the user copied since is left alone).
class SecretClipboard : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double clear_delay MEMBER m_clear_delay NOTIFY clear_delay_changed)
public:
    static constexpr double CLEAR_DELAY = 30.0;

    explicit SecretClipboard(QObject *parent = nullptr);
    ~SecretClipboard() override;

    Q_INVOKABLE void copy(const QString &secret);
    // The text with every character shown as a bullet.
    Q_INVOKABLE static QString masked(const QString &secret);

signals:
    void clear_delay_changed();

private:
    void clear_if_unchanged();

    double m_clear_delay = CLEAR_DELAY;
    QString m_copied;
    Clock *m_clock = nullptr;
    Clock::Id m_pending = 0;
};

} // namespace brimla

/*
 * Places a secret on the system clipboard and schedules a callback that empties it later if the
 * text is still the same.
 */
#include "app/devices/secret_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace brimla {

SecretClipboard::SecretClipboard(QObject *parent) : QObject(parent) {}

SecretClipboard::~SecretClipboard()
{
    if (m_clock && m_pending)
        m_clock->cancel(m_pending);
}

void SecretClipboard::copy(const QString &secret)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    clipboard->setText(secret);
    m_copied = secret;
    // Only the latest copy keeps a callback, so copying again restarts the full delay.
    if (m_clock && m_pending)
        m_clock->cancel(m_pending);
    m_clock = Clock::default_clock();
    m_pending = m_clock->schedule(m_clear_delay, this, [this] {
        // Zero means nothing is scheduled, so an id that has fired is not cancelled later.
        m_pending = 0;
        clear_if_unchanged();
    });
}

QString SecretClipboard::masked(const QString &secret)
{
    return QString(secret.size(), QChar(0x2022));
}

void SecretClipboard::clear_if_unchanged()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (clipboard && !m_copied.isEmpty() && clipboard->text() == m_copied)
        clipboard->clear();
    m_copied.clear();
}

} // namespace brimla

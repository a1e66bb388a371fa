#pragma once

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brimla {

// The loading state every paged list controller shows its list: `loading` is null before the
// first read, true while a page is asked for and false after each answer; `loading_error` is
// set by a failed read and cleared when the next read starts.
class PagedListState : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QVariant loading READ loading NOTIFY loading_changed)
    Q_PROPERTY(bool loading_error READ loading_error NOTIFY loading_error_changed)

public:
    using QObject::QObject;

    QVariant loading() const { return m_loading ? QVariant(*m_loading) : QVariant(); }
    bool loading_error() const { return m_loading_error; }
    // A read has been answered and nothing is being read now.
    bool has_loaded() const { return m_loading && !*m_loading; }
    bool is_loading() const { return m_loading && *m_loading; }

signals:
    void loading_changed();
    void loading_error_changed();

protected:
    void set_loading(bool loading);
    void set_loading_error(bool error);

private:
    std::optional<bool> m_loading;
    bool m_loading_error = false;
};

} // namespace brimla

#pragma once

#include <QQuickItem>
#include <QString>
#include <QVariantMap>

class QQmlEngine;

namespace brimla {

// Makes a QML type of Brimla.Dashboard (a page, a row panel, a frame) through the engine, with
// initial properties; the component is compiled once per engine and kept on it. Nullptr (with
// the reason logged) when the engine lacks the type.
QQuickItem *create_dashboard_item(QQmlEngine *engine, const QString &type, const QVariantMap &properties = {});

// A cell of a row or the content of a frame: holds one child item (a gauge host) and keeps it
// the size of the cell.
class FillItem : public QQuickItem
{
    Q_OBJECT

public:
    explicit FillItem(QQuickItem *parent = nullptr) : QQuickItem(parent) {}
    void set_content(QQuickItem *content);
    QQuickItem *content() const { return m_content; }

protected:
    void geometryChange(const QRectF &new_geometry, const QRectF &old_geometry) override;

private:
    QQuickItem *m_content = nullptr;
};

} // namespace brimla

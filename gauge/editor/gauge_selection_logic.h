#pragma once

#include "gauge/editor/base_gauge_customization_view.h"

#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace brimla {

// The rules of GaugeSelectionView, the "Gauge Type" tab: one row per gauge type, by display
// name in text order, less `hidden_gauges`; at most one row selected, the one whose type key is
// the section's "gauge". Choosing a row of another type stores its key, replaces the editor's
// tabs after "Gauge Type" with the type's (`extended_screen_builders`), and in every case moves
// the editor on (`config_updated`).
class GaugeSelectionLogic : public brimla::BaseGaugeCustomizationView
{
    Q_OBJECT
    QML_ELEMENT
    // Display name to type key (the registry's table, set at construction).
    Q_PROPERTY(QVariantMap available_gauges READ available_gauges WRITE set_available_gauges NOTIFY available_gauges_changed)
    Q_PROPERTY(QStringList hidden_gauges READ hidden_gauges WRITE set_hidden_gauges NOTIFY hidden_gauges_changed)
    Q_PROPERTY(QString current_gauge READ current_gauge WRITE set_current_gauge NOTIFY current_gauge_changed)
    // One map per row: "index", "name", "selected".
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rows_changed)

public:
    explicit GaugeSelectionLogic(QQuickItem *parent = nullptr);

    // The names every new tab leaves out (the dashboard sets ["Video"] once, for all tabs).
    static void set_default_hidden_gauges(const QStringList &names);
    static QStringList default_hidden_gauges();

    QVariantMap available_gauges() const { return m_available_gauges; }
    void set_available_gauges(const QVariantMap &gauges);
    QStringList hidden_gauges() const { return m_hidden_gauges; }
    void set_hidden_gauges(const QStringList &names);
    QString current_gauge() const;
    void set_current_gauge(const QString &type_key);
    QVariantList rows() const { return m_rows; }
    int selected_index() const { return m_selected_index; }

    // The check box of a row.
    Q_INVOKABLE void gauge_selected(int index);

    ScreenBuilders get_extended_screen_builders() const override;
    bool is_configuration_valid() const override { return !current_gauge().isEmpty(); }

signals:
    void available_gauges_changed();
    void hidden_gauges_changed();
    void current_gauge_changed();
    void rows_changed();

protected:
    void on_gauge_config() override;

private:
    void rebuild_rows();
    QString type_of(const QString &display_name) const;

    QVariantMap m_available_gauges;
    QStringList m_hidden_gauges;
    QVariantList m_rows;
    int m_selected_index = -1;
};

} // namespace brimla

#pragma once

#include "core/util/ordered_map.h"
#include "dashboard/pages/analysis_page.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QQmlEngine;

namespace brimla {

// Turns a layout type text into a page. Pages are QML types of Brimla.Dashboard made through
// the engine ("flowgauge": FlowGaugeView, "Grouped Layout"; "freeform": FreeformView,
// "Freeform Layout").
class AnalysisViewFactory : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static inline const QString DEFAULT_VIEW_TYPE = QStringLiteral("flowgauge");

    using Constructor = std::function<BaseConfigurableAnalysisPage *(QQmlEngine *, const QVariantMap &)>;
    struct ViewType
    {
        Constructor create;
        QString title;
    };

    explicit AnalysisViewFactory(QObject *parent = nullptr) : QObject(parent) {}

    static OrderedMap<QString, ViewType> get_view_mapping();
    static BaseConfigurableAnalysisPage *create_flowgauge_view(QQmlEngine *engine, const QVariantMap &properties = {});
    static BaseConfigurableAnalysisPage *create_freeform_view(QQmlEngine *engine, const QVariantMap &properties = {});
    // Type text to title, in the sorted order of the type texts.
    static QMap<QString, QString> get_types_titles();
    Q_INVOKABLE QVariantMap types_titles() const;
    // The aspect-ratio texts in order, and the name a text is shown with (the text itself for
    // one that names no ratio).
    Q_INVOKABLE QStringList aspect_ratio_texts() const;
    Q_INVOKABLE QString aspect_ratio_display_name(const QString &text) const;
    // A new page of the type with its preset_config; nothing for a type not in the table.
    static BaseConfigurableAnalysisPage *create_view_for_type(QQmlEngine *engine, const QString &type,
                                                              const QVariant &preset_config = QVariant());
    // A new page for a page configuration (a stored page, a default page or a preset's data):
    // nothing, with the reason in `error` and logged, when the configuration fails
    // validate_page_config; the page is built from its own deep copy.
    static BaseConfigurableAnalysisPage *create_view_for_config(QQmlEngine *engine, const QVariant &config,
                                                                QString *error = nullptr);
};

} // namespace brimla

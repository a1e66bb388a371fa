/*
 * Builds dashboard pages from a layout type text or from a whole page configuration. A
 * configuration is validated first, its type text then selects a constructor from the mapping, and
 * the constructor has the QML engine create the item, which is handed back only if it really is a
 * configurable page. The preset is set after the item exists, not passed among its creation
 * properties. The remaining methods turn the same mapping and the aspect ratios into texts that
 * QML can show.
 */
#include "dashboard/pages/analysis_view_factory.h"

#include "core/util/logger.h"
#include "dashboard/pages/page_config.h"
#include "dashboard/pages/page_items.h"

namespace brimla {

namespace {

BaseConfigurableAnalysisPage *make_page(QQmlEngine *engine, const QString &type, const QVariantMap &properties)
{
    QQuickItem *item = create_dashboard_item(engine, type, properties);
    auto *page = qobject_cast<BaseConfigurableAnalysisPage *>(item);
    // The cast also gives null when no item was created, and deleting null does nothing; an item
    // of another type is destroyed here so that it does not leak.
    if (!page)
        delete item;
    return page;
}

} // namespace

OrderedMap<QString, AnalysisViewFactory::ViewType> AnalysisViewFactory::get_view_mapping()
{
    OrderedMap<QString, ViewType> mapping;
    mapping.insert(page_config::FLOWGAUGE, {&AnalysisViewFactory::create_flowgauge_view, QStringLiteral("Grouped Layout")});
    mapping.insert(page_config::FREEFORM, {&AnalysisViewFactory::create_freeform_view, QStringLiteral("Freeform Layout")});
    return mapping;
}

BaseConfigurableAnalysisPage *AnalysisViewFactory::create_flowgauge_view(QQmlEngine *engine, const QVariantMap &properties)
{
    return make_page(engine, QStringLiteral("FlowGaugeView"), properties);
}

BaseConfigurableAnalysisPage *AnalysisViewFactory::create_freeform_view(QQmlEngine *engine, const QVariantMap &properties)
{
    return make_page(engine, QStringLiteral("FreeformView"), properties);
}

QMap<QString, QString> AnalysisViewFactory::get_types_titles()
{
    QMap<QString, QString> titles; // sorted by type text
    const auto mapping = get_view_mapping();
    for (const QString &type : mapping.keys())
        titles.insert(type, mapping.value(type).title);
    return titles;
}

QVariantMap AnalysisViewFactory::types_titles() const
{
    QVariantMap out;
    const QMap<QString, QString> titles = get_types_titles();
    for (auto it = titles.cbegin(); it != titles.cend(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

QStringList AnalysisViewFactory::aspect_ratio_texts() const
{
    QStringList texts;
    for (AspectRatio ratio : aspect_ratios())
        texts << aspect_ratio_string(ratio);
    return texts;
}

QString AnalysisViewFactory::aspect_ratio_display_name(const QString &text) const
{
    const auto ratio = page_aspect_ratio(text);
    // The namespace prefix is needed: inside this method the plain name finds the member, which
    // hides the free function.
    return ratio ? brimla::aspect_ratio_display_name(*ratio) : text;
}

BaseConfigurableAnalysisPage *AnalysisViewFactory::create_view_for_type(QQmlEngine *engine, const QString &type,
                                                                        const QVariant &preset_config)
{
    const auto mapping = get_view_mapping();
    // Tested before the lookup because a missing type has no constructor to call, and calling an
    // empty std::function throws.
    if (!mapping.contains(type))
        return nullptr;
    BaseConfigurableAnalysisPage *page = mapping.value(type).create(engine, {});
    // Without a usable preset the property stays unset, and the page falls back to its stored map.
    if (page && preset_config.isValid() && !is_json_null(preset_config))
        page->set_preset_config(preset_config);
    return page;
}

BaseConfigurableAnalysisPage *AnalysisViewFactory::create_view_for_config(QQmlEngine *engine, const QVariant &config,
                                                                          QString *error)
{
    const PageConfigCheck check = validate_page_config(config);
    if (!check) {
        log_error("AnalysisViewFactory: page configuration refused: {}", check.error);
        if (error)
            *error = check.error;
        return nullptr;
    }
    const ConfigMap map = *as_config_map(config);
    // A null result from here leaves `error` untouched, since only a failed validation writes it.
    return create_view_for_type(engine, map.value(page_config::DASH_TYPE).toString(), QVariant::fromValue(map.deep_copy()));
}

} // namespace brimla
